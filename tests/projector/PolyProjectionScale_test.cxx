// The mesh projection does not depend on the model's unit, and a far or broken vertex
// does not change how the rest of the model is drawn.
#include "PolyProjectionTestSupport.hxx"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorna;
using namespace vorna::test;

namespace {

const gp_Dir theIso(1, 1, 1);

// Two cubes of side s, the second at (1.5, 0.3, 0.2) s: in the iso view its edges end
// on and cross the first cube's outline.
ModelData_Model TwoCubes(double s)
{
    return MakeMeshModel({MakeCubeMesh(s), MakeCubeMesh(s, 1.5 * s, 0.3 * s, 0.2 * s)});
}

// A 10-unit cube and, in the same set, a sliver triangle from (20, 0, 0) and (20, 1, 0)
// to (x, 0, 0): in the +Z and iso views it lies off the cube's outline.
ModelData_IndexedTriangleSet CubeWithFarVertex(double x)
{
    std::vector<ModelData_Point> points = MakeCubeMesh(10.0).Coordinates();
    std::vector<int> indices = MakeCubeMesh(10.0).CoordinateIndices();
    points.emplace_back(20.0, 0.0, 0.0);
    points.emplace_back(20.0, 1.0, 0.0);
    points.emplace_back(x, 0.0, 0.0);
    indices.insert(indices.end(), {8, 9, 10});
    return MakeTriangleSet(points, indices);
}

// The drawn length within a distance of the origin of the plane (both ends).
double LengthNearOrigin(const internal::ModelProjectorImpl_ProjectedModel& result, double radius)
{
    double length = 0.0;
    for (const std::array<double, 4>& s : Segments(result)) {
        if (std::hypot(s[0], s[1]) <= radius && std::hypot(s[2], s[3]) <= radius) {
            length += std::hypot(s[2] - s[0], s[3] - s[1]);
        }
    }
    return length;
}

} // namespace

// The same drawing, divided by s, at every scale: no length on the path is absolute.
TEST(PolyProjectionScale, TwoCubesDrawTheSameAtEveryScale)
{
    const auto reference = ProjectMesh(TwoCubes(1.0), theIso);
    const double referenceLength = SegmentsLength(*reference);
    const std::vector<std::array<double, 4>> referenceSegments = Segments(*reference);
    for (const double s : {1e-6, 1e-4, 1e-3, 1e-2, 0.1, 10.0, 1e3, 1e4, 1e6}) {
        SCOPED_TRACE(s);
        const auto result = ProjectMesh(TwoCubes(s), theIso);
        EXPECT_NEAR(SegmentsLength(*result) / s, referenceLength, 1e-9 * referenceLength);
        const std::vector<std::array<double, 4>> segments = Segments(*result);
        ASSERT_EQ(segments.size(), referenceSegments.size());
        for (std::size_t k = 0; k < segments.size(); ++k) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(segments[k][c] / s, referenceSegments[k][c], 1e-9);
            }
        }
    }
}

// One vertex far away (or not finite) draws its own triangle's lines at most; the cube
// keeps all of its own.
TEST(PolyProjectionScale, FarVertexDoesNotEraseTheRest)
{
    const double cubeIso = 90.0 * std::sqrt(2.0 / 3.0);
    for (const double x : {1e6, 1e9, 1e12, 1e100, 1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(x);
        // The cube's outline seen from +Z (40 units) and its nine visible edges in the
        // iso view, whatever the sliver adds away from them.
        const ModelData_Model model = MakeMeshModel({CubeWithFarVertex(x)});
        EXPECT_NEAR(LengthNearOrigin(*ProjectMesh(model, gp_Dir(0, 0, 1)), 15.0), 40.0, 1e-9);
        EXPECT_NEAR(LengthNearOrigin(*ProjectMesh(model, theIso), 12.0), cubeIso, 1e-9);
    }
}
