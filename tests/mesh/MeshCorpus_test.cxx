// Every STL model of the shared corpus decimates to a valid mesh; CAD models meshed by
// BRepMesh keep their fans and seams.
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <VornaBRepOracles.hxx>

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <limits>
#include <map>
#include <set>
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
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    const std::vector<std::string> files = StlFiles(dir);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ModelData_IndexedTriangleSet input = test::ReadStl(file);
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
            for (std::size_t f = 0; 3 * f < v.size(); ++f) {
                EXPECT_TRUE(v[3 * f] != v[3 * f + 1] && v[3 * f + 1] != v[3 * f + 2] && v[3 * f + 2] != v[3 * f])
                    << "face " << f << " repeats a vertex";
            }
            // Borders of the welded input stay borders: no edge is used by more faces
            // than before (no new non-manifold edge is made).
            std::size_t overused = 0, overusedBefore = 0;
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

// CAD models meshed by BRepMesh: with ForceSimplification, the open sheets of the
// refrigerator (pinched where sheets touch, as meshed) get no new pinched vertex at any
// degree; the shell meshed with UVs keeps its seam vertices on the input's seams.
TEST(MeshCorpus, CadMeshesKeepTheirFansAndSeams)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    const TopoDS_Shape fridge = test::ReadBRepFile(dir + "/MODERN_Refrigerator_1_opened.brep");
    const TopoDS_Shape shell = test::ReadBRepFile(dir + "/shell1.brep");
    ASSERT_FALSE(fridge.IsNull() || shell.IsNull());
    const auto diagonal = [](const TopoDS_Shape& shape) {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        return std::sqrt(box.SquareExtent());
    };
    ModelData_IndexedTriangleSet sheets = test::MeshShape(fridge, 2e-4 * diagonal(fridge), 0.1);
    sheets.Merge();
    const std::size_t pinchedBefore = test::PinchedVertices(sheets);
    const ModelData_IndexedTriangleSet uvShell = test::MeshShapeWithUVs(shell, 2e-4 * diagonal(shell), 0.1);
    // The seam vertices: those whose corners carry UVs more than 1e-7 apart.
    const auto seamVertices = [](const ModelData_IndexedTriangleSet& set) {
        std::map<int, std::vector<ModelData_Point2d>> uvs;
        std::set<int> seam;
        for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
            for (int c = 0; c < 3; ++c) {
                const ModelData_Point2d& uv = set.UVCoordinate(f, c);
                std::vector<ModelData_Point2d>& at = uvs[set.CoordinateIndex(f, c)];
                if (!at.empty() && at.front().Distance(uv) > 1e-7) {
                    seam.insert(set.CoordinateIndex(f, c));
                }
                at.push_back(uv);
            }
        }
        std::vector<gp_Pnt> points;
        for (const auto& entry : uvs) {
            if (seam.count(entry.first) > 0) {
                points.push_back(set.Coordinate(static_cast<std::size_t>(entry.first)).ToOCC());
            }
        }
        return points;
    };
    const std::vector<gp_Pnt> inputSeams = seamVertices(uvShell);
    ASSERT_GT(inputSeams.size(), 10u);
    for (int degree = 0; degree <= 2; ++degree) {
        SCOPED_TRACE(degree);
        ModelSimplifier_MeshSimplifierParameters parameters;
        parameters.SetDegreeOfSimplification(
            static_cast<ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType>(degree));
        parameters.SetForceSimplification(true);
        const ModelData_IndexedTriangleSet result = test::DecimateSet(sheets, parameters);
        EXPECT_LT(result.NumberOfFaces(), sheets.NumberOfFaces());
        EXPECT_LE(test::PinchedVertices(result), pinchedBefore);

        // Seam vertices stay at seam vertices of the input: they move only along the
        // seam, onto a seam neighbour. With Force, border vertices move too, but not one
        // where seams reach the border: sliding along the border would drag the seams.
        for (const bool force : {false, true}) {
            SCOPED_TRACE(force ? "forced" : "not forced");
            parameters.SetForceSimplification(force);
            const ModelData_IndexedTriangleSet simplified = test::DecimateSet(uvShell, parameters);
            EXPECT_LT(simplified.NumberOfFaces(), uvShell.NumberOfFaces());
            std::size_t drifted = 0;
            for (const gp_Pnt& p : seamVertices(simplified)) {
                double nearest = std::numeric_limits<double>::infinity();
                for (const gp_Pnt& q : inputSeams) {
                    nearest = std::min(nearest, p.Distance(q));
                }
                drifted += nearest > 1e-9 * diagonal(shell);
            }
            EXPECT_EQ(drifted, 0u);
        }
    }
}
