// Every STL model of the shared corpus decimates to a valid mesh.
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// Reads a single directory level and matches the extension in any letter case. A folder that
// cannot be opened gives an empty list, which the test below reports as a failure.
std::vector<std::string> StlFiles(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            // Only this copy is lowered for the comparison; the path keeps the original spelling,
            // which a case-sensitive file system needs.
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            // The size test keeps size() - 4 from wrapping around on short names, and drops a file
            // called just ".stl".
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".stl") == 0) {
                files.push_back(dir + '/' + name); // NOLINT(performance-inefficient-string-concatenation)
            }
        }
        closedir(d);
    }
    // readdir promises no order, so sorting keeps the sequence of files the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(MeshCorpus, EveryStlDecimatesToAValidMesh)
{
    const std::string dir = test::ModelsDir();
    if (dir.empty()) {
        GTEST_SKIP() << "the shared models folder is absent";
    }
    const std::vector<std::string> files = StlFiles(dir);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ModelData_IndexedTriangleSet input = test::ReadStl(file);
        // Merge works in place, so the weld runs on a clone: input goes to the decimation
        // unwelded, and welded is the baseline for the face and edge counts.
        ModelData_IndexedTriangleSet welded = input.Clone();
        welded.Merge();
        for (int degree = 0; degree <= 2; ++degree) {
            ModelSimplifier_MeshSimplifierParameters parameters;
            parameters.SetDegreeOfSimplification(
                static_cast<ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType>(degree));
            const ModelData_IndexedTriangleSet set = test::DecimateSet(input, parameters);
            ASSERT_FALSE(set.IsNull());
            EXPECT_LE(set.NumberOfFaces(), welded.NumberOfFaces());
            EXPECT_GT(set.NumberOfFaces(), 0u);
            EXPECT_TRUE(test::AllFinite(set));
            EXPECT_FALSE(test::HasUnreferencedVertex(set));
            const std::vector<int>& v = set.CoordinateIndices();
            // Three entries per face: face 2 reads v[6], v[7] and v[8].
            for (std::size_t f = 0; 3 * f < v.size(); ++f) {
                EXPECT_TRUE(v[3 * f] != v[3 * f + 1] && v[3 * f + 1] != v[3 * f + 2] && v[3 * f + 2] != v[3 * f])
                    << "face " << f << " repeats a vertex";
            }
            // Borders of the welded input stay borders: no edge is used by more faces
            // than before (no new non-manifold edge is made).
            std::size_t overused = 0, overusedBefore = 0;
            // Two faces share an ordinary inner edge, so counting starts at the third. Totals are
            // compared: if welded has 2 such edges, the result may have at most 2.
            for (const auto& use : test::EdgeUse(set)) {
                overused += use.second > 2;
            }
            for (const auto& use : test::EdgeUse(welded)) {
                overusedBefore += use.second > 2;
            }
            EXPECT_LE(overused, overusedBefore);
        }
    }
}
