// The mesh projection on every sample model: B-rep models meshed (the triangulation
// stays on the shape) and projected along the three axes and an isometric direction,
// against OCCT's polygonal hidden-line removal of the same triangulation, and against
// the brute-force ray cast of the drawn mesh edges where the two disagree; the STL
// meshes against the ray cast alone.
#include "PolyProjectionTestSupport.hxx"

#include <VornaTestFixtures.hxx>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The drawn mesh edges of the last projection as 2D segments: the ray cast draws no
// intersection lines, so they are left out where it judges.
std::vector<std::array<double, 4>>
DrawnMeshEdgeSegments(const internal::ModelProjectorImpl_PolyProjectionGenerator& generator)
{
    std::vector<std::array<double, 4>> segments;
    for (const auto& curve : generator.ResultCurves()) {
        if (!curve->Hidden && curve->Kind != internal::ModelProjectorImpl_PolyCurveKind::Intersection &&
            curve->Kind != internal::ModelProjectorImpl_PolyCurveKind::NotDrawn) {
            segments.push_back({curve->Start2d.X(), curve->Start2d.Y(), curve->End2d.X(), curve->End2d.Y()});
        }
    }
    return segments;
}

// The visible length of the mesh's drawn edges by the brute-force ray cast, 16 steps
// an edge in every build: coarser steps count a partly hidden step whole, which puts
// the oracle outside the 3 % it judges by (4 steps gave 503.8 against 521.8 on the
// crank arm seen along +Y).
double RayCastCoveredLength(const ModelData_IndexedTriangleSet& mesh, const gp_Dir& direction, double tolerance)
{
    return CoveredLength(RayCastMeshVisibleSegments(mesh, direction, 16), tolerance);
}

} // namespace

// OCCT's polygonal HLR is a peer, not an oracle. It draws every B-rep edge whose faces
// are not flagged tangent, whatever the angle between them, while the mesh projection
// draws edges sharper than SmoothEdgeAngle (0.5 rad), so the two differ where a model has
// many flat-angled creases (the hammer's patches); on some models it also draws face
// boundaries and outlines that are not edges of the mesh at all (shell1.brep: two thirds
// of its lines). Where the two agree within 3 % the view passes; elsewhere the ray cast
// of the drawn mesh edges decides, within 3 % in every view: in the axis views too, where
// many triangles lie edge-on or nearly so. Overlapping collinear strokes count once on
// every side.
TEST(PolyProjectionCorpus, BRepModelsAgreeWithOcctPolyAlgoOrTheRayCast)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = ModelsDir();
    for (const std::string& file : ModelFiles(dir)) {
        if (file.substr(file.size() - 4) == ".stl") {
            continue;
        }
        SCOPED_TRACE(file);
        const TopoDS_Shape shape = ReadBRepFile(file);
        ASSERT_FALSE(shape.IsNull());
        const ModelData_IndexedTriangleSet mesh = MeshForProjection(shape);
        const auto generator = LoadPolyGenerator(MakeMeshModel({mesh}), true, true);
        const double tolerance = 1e-7 * generator->ModelSize();
        for (const gp_Dir& direction : theDirections) {
            SCOPED_TRACE(::testing::Message() << direction.X() << ", " << direction.Y() << ", " << direction.Z());
            ASSERT_NO_THROW(generator->Perform(MeshViewPlane(direction)));
            const double ours = CoveredLength(Segments(*generator->Result()), tolerance);
            const PolyAlgoLengths occt = PolyAlgoVisibleLengths(shape, direction);
            ASSERT_GT(occt.Covered, 0.0);
            const double ratio = ours / occt.Covered;
            std::cout << file.substr(file.find_last_of('/') + 1) << " (" << direction.X() << "," << direction.Y() << ","
                      << direction.Z() << "): ours " << ours << " occt " << occt.Covered << " ratio " << ratio;
            if (std::fabs(ratio - 1.0) <= 0.03) {
                std::cout << "\n";
                continue;
            }
            const double oursEdges = CoveredLength(DrawnMeshEdgeSegments(*generator), tolerance);
            const double oracle = RayCastCoveredLength(mesh, direction, tolerance);
            std::cout << "; mesh edges " << oursEdges << " ray cast " << oracle << "\n";
            EXPECT_NEAR(oursEdges, oracle, 0.03 * oracle);
        }
    }
}

// The STL meshes against the brute-force ray cast of the same drawn edges.
TEST(PolyProjectionCorpus, StlMeshesAgreeWithTheRayCast)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = ModelsDir();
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
            // Overlapping strokes count once: an edge lying exactly behind another in
            // the view is decided by the ray meeting a triangle's border, either way.
            const double tolerance = 1e-7 * generator->ModelSize();
            const double ours = CoveredLength(DrawnMeshEdgeSegments(*generator), tolerance);
            const double oracle = RayCastCoveredLength(mesh, direction, tolerance);
            std::cout << file.substr(file.find_last_of('/') + 1) << ": ours " << ours << " ray cast " << oracle << "\n";
            EXPECT_NEAR(ours, oracle, 0.03 * oracle);
        }
    }
}
