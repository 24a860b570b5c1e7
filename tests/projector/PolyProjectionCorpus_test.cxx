// The mesh projection on every sample model: B-rep models meshed (the triangulation
// stays on the shape) and projected along the three axes and an isometric direction,
// against OCCT's polygonal hidden-line removal of the same triangulation; the STL
// meshes against the brute-force ray cast of their drawn edges.
#include "PolyProjectionTestSupport.hxx"

#include <VornaTestFixtures.hxx>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::test;

namespace {

std::vector<std::string> ModelFiles(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            const std::string ext = name.substr(name.find_last_of('.') + 1);
            if (ext == "brep" || ext == "step" || ext == "stp" || ext == "iges" || ext == "igs" || ext == "stl") {
                files.push_back(dir + '/' + name); // NOLINT(performance-inefficient-string-concatenation)
            }
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

const gp_Dir theDirections[4] = {gp_Dir(1, 0, 0), gp_Dir(0, 1, 0), gp_Dir(0, 0, 1), gp_Dir(1, 1, 1)};

} // namespace

// OCCT draws every B-rep edge whose faces are not flagged tangent, whatever the angle
// between them, while the mesh projection draws edges sharper than SmoothEdgeAngle
// (0.5 rad): where a model has many flat-angled creases the two differ (the hammer's
// patches). Overlapping collinear strokes count once on both sides. Every projection
// must succeed; most agree within 3 %, and none differs by more than a third.
TEST(PolyProjectionCorpus, BRepModelsAgreeWithOcctPolyAlgo)
{
    const std::string dir = ModelsDir();
    if (dir.empty()) {
        GTEST_SKIP() << "sample models folder (VORNA_MODELS_DIR) not found";
    }
    std::vector<double> ratios;
    for (const std::string& file : ModelFiles(dir)) {
        if (file.substr(file.size() - 4) == ".stl") {
            continue;
        }
        SCOPED_TRACE(file);
        const TopoDS_Shape shape = ReadBRepFile(file);
        ASSERT_FALSE(shape.IsNull());
        const ModelData_IndexedTriangleSet mesh = MeshForProjection(shape);
        const auto generator = LoadPolyGenerator(MakeMeshModel({mesh}), true, true);
        for (const gp_Dir& direction : theDirections) {
            SCOPED_TRACE(::testing::Message() << direction.X() << ", " << direction.Y() << ", " << direction.Z());
            ASSERT_NO_THROW(generator->Perform(MeshViewPlane(direction)));
            const auto result = generator->Result();
            const double ours = CoveredLength(Segments(*result), 1e-7 * generator->ModelSize());
            const PolyAlgoLengths occt = PolyAlgoVisibleLengths(shape, direction);
            ASSERT_GT(occt.Covered, 0.0);
            const double ratio = ours / occt.Covered;
            std::cout << file.substr(file.find_last_of('/') + 1) << " (" << direction.X() << "," << direction.Y() << ","
                      << direction.Z() << "): ours " << ours << " occt " << occt.Covered << " ratio " << ratio << "\n";
            EXPECT_NEAR(ratio, 1.0, 0.33);
            ratios.push_back(ratio);
        }
    }
    ASSERT_FALSE(ratios.empty());
    const auto close = std::count_if(ratios.begin(), ratios.end(), [](double r) { return std::fabs(r - 1.0) <= 0.03; });
    EXPECT_GE(static_cast<double>(close), 0.7 * static_cast<double>(ratios.size()));
    std::sort(ratios.begin(), ratios.end());
    EXPECT_NEAR(ratios[ratios.size() / 2], 1.0, 0.01);
}

// The STL meshes against the brute-force ray cast of the same drawn edges.
TEST(PolyProjectionCorpus, StlMeshesAgreeWithTheRayCast)
{
    const std::string dir = ModelsDir();
    if (dir.empty()) {
        GTEST_SKIP() << "sample models folder (VORNA_MODELS_DIR) not found";
    }
    for (const std::string& file : ModelFiles(dir)) {
        if (file.substr(file.size() - 4) != ".stl") {
            continue;
        }
        SCOPED_TRACE(file);
        const ModelData_IndexedTriangleSet mesh = ReadStl(file);
        const auto generator = LoadPolyGenerator(MakeMeshModel({mesh}), true, true);
        for (const gp_Dir& direction : theDirections) {
            SCOPED_TRACE(::testing::Message() << direction.X() << ", " << direction.Y() << ", " << direction.Z());
            ASSERT_NO_THROW(generator->Perform(MeshViewPlane(direction)));
            // Mesh edges only: the ray cast draws no intersection lines.
            std::vector<std::array<double, 4>> segments;
            for (const auto& curve : generator->ResultCurves()) {
                if (!curve->Hidden && curve->Kind != internal::ModelProjectorImpl_PolyCurveKind::Intersection &&
                    curve->Kind != internal::ModelProjectorImpl_PolyCurveKind::NotDrawn) {
                    segments.push_back({curve->Start2d.X(), curve->Start2d.Y(), curve->End2d.X(), curve->End2d.Y()});
                }
            }
            // Overlapping strokes count once: an edge lying exactly behind another in
            // the view is decided by the ray meeting a triangle's border, either way.
            const double tolerance = 1e-7 * generator->ModelSize();
            const double ours = CoveredLength(segments, tolerance);
            // Long edges need finer sampling; the brute force costs edges x samples x triangles.
            const int samples = mesh.NumberOfFaces() > 2000 ? (THE_SANITIZED ? 2 : 4) : 16;
            const double oracle = CoveredLength(RayCastMeshVisibleSegments(mesh, direction, samples), tolerance);
            std::cout << file.substr(file.find_last_of('/') + 1) << ": ours " << ours << " ray cast " << oracle << "\n";
            EXPECT_NEAR(ours, oracle, 0.03 * oracle);
        }
    }
}
