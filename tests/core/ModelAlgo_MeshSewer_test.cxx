// Welding of a triangle set's vertices within a tolerance.
#include <ModelAlgo/ModelAlgo_MeshSewer.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace vorna;

namespace {

// Two triangles of the unit square, each with its own copy of the shared diagonal,
// the copies `gap` apart.
ModelData_IndexedTriangleSet TwoLooseTriangles(double gap)
{
    const ModelData_Point points[6] = {ModelData_Point(0, 0, 0),       ModelData_Point(1, 0, 0),
                                       ModelData_Point(1, 1, 0),       ModelData_Point(0, 0, gap),
                                       ModelData_Point(1, 1 + gap, 0), ModelData_Point(0, 1, 0)};
    const int indices[6] = {0, 1, 2, 3, 4, 5};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points, 6, indices, 6);
    return set;
}

} // namespace

TEST(ModelAlgo_MeshSewer, WeldsWithinTheTolerance)
{
    struct Case
    {
        double Gap;
        double Tolerance; // negative: the default, relative to the box
        std::size_t Vertices;
    };
    const Case cases[] = {
        {0.0, -1.0, 4},  // equal positions
        {1e-9, -1.0, 4}, // within 1e-6 of the diagonal
        {1e-3, -1.0, 6}, // beyond it
        {1e-3, 2e-3, 4}, // within an explicit tolerance
        {1e-9, 0.0, 6},  // 0: equal positions only
        {0.0, 0.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gap " << c.Gap << " tolerance " << c.Tolerance);
        ModelAlgo_MeshSewer sewer;
        sewer.SetTolerance(c.Tolerance);
        const ModelData_IndexedTriangleSet input = TwoLooseTriangles(c.Gap);
        const ModelData_IndexedTriangleSet sewn = sewer.Perform(input);
        EXPECT_EQ(sewn.NumberOfVertices(), c.Vertices);
        EXPECT_EQ(sewn.NumberOfFaces(), 2u);
        EXPECT_EQ(input.NumberOfVertices(), 6u); // the input is not changed
        if (c.Vertices == 4) {
            // The faces now share the diagonal's two indices, held by the first copies.
            EXPECT_EQ(sewn.CoordinateIndex(1, 0), sewn.CoordinateIndex(0, 0));
            EXPECT_EQ(sewn.CoordinateIndex(1, 1), sewn.CoordinateIndex(0, 2));
            EXPECT_EQ(sewn.Coordinate(1, 0), input.Coordinate(0));
        }
    }
}

// The weld is ordered: a vertex joins the earliest kept vertex within reach, even
// across grid cells, and kept vertices keep their order.
TEST(ModelAlgo_MeshSewer, WeldsToTheEarliestVertexInReach)
{
    const double t = 0.1;
    const ModelData_Point points[5] = {ModelData_Point(0.95 * t, 0, 0), ModelData_Point(1.05 * t, 0, 0),
                                       ModelData_Point(1.0 * t, 0, 0), ModelData_Point(5, 5, 5),
                                       ModelData_Point(5, 0, 5)};
    const int indices[6] = {2, 3, 4, 1, 3, 4};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points, 5, indices, 6);
    ModelAlgo_MeshSewer sewer;
    sewer.SetTolerance(t);
    const ModelData_IndexedTriangleSet sewn = sewer.Perform(set);
    // 0 and 1 are 0.1 t apart: one vertex; 2 joins 0.
    ASSERT_EQ(sewn.NumberOfVertices(), 3u);
    EXPECT_EQ(sewn.Coordinate(0), points[0]);
    EXPECT_EQ(sewn.CoordinateIndex(0, 0), 0);
    EXPECT_EQ(sewn.CoordinateIndex(1, 0), 0);
}

TEST(ModelAlgo_MeshSewer, DropsCollapsedFacesAndKeepsAttributes)
{
    const ModelData_Point points[5] = {ModelData_Point(0, 0, 0), ModelData_Point(1, 0, 0), ModelData_Point(0, 1, 0),
                                       ModelData_Point(1e-12, 0, 0), ModelData_Point(1, 1, 0)};
    const int indices[9] = {0, 1, 2, 0, 3, 2, 1, 4, 2};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points, 5, indices, 9);
    const ModelData_Vectorf normals[3] = {ModelData_Vectorf(0, 0, 1), ModelData_Vectorf(0, 0, -1),
                                          ModelData_Vectorf(1, 0, 0)};
    const int normalIndices[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    set.AddNormals(normals, 3, normalIndices, 9);
    const ModelData_IndexedTriangleSet sewn = ModelAlgo_MeshSewer().Perform(set);
    ASSERT_EQ(sewn.NumberOfFaces(), 2u); // the middle face collapsed
    ASSERT_TRUE(sewn.HasNormals());
    EXPECT_EQ(sewn.Normal(0, 0).Z(), 1.0f);
    EXPECT_EQ(sewn.Normal(1, 0).X(), 1.0f);
}

TEST(ModelAlgo_MeshSewer, BadInput)
{
    ModelAlgo_MeshSewer sewer;
    EXPECT_THROW(sewer.SetTolerance(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(sewer.SetTolerance(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_TRUE(sewer.Perform(ModelData_IndexedTriangleSet(nullptr)).IsNull());
    EXPECT_EQ(sewer.Perform(ModelData_IndexedTriangleSet()).NumberOfVertices(), 0u);

    // Non-finite vertices are never welded, and they do not spoil the tolerance.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ModelData_Point points[6] = {ModelData_Point(0, 0, 0),   ModelData_Point(1, 0, 0),
                                       ModelData_Point(nan, 0, 0), ModelData_Point(nan, 0, 0),
                                       ModelData_Point(inf, 0, 0), ModelData_Point(1e-9, 0, 0)};
    const int indices[6] = {0, 1, 2, 3, 4, 5};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points, 6, indices, 6);
    EXPECT_NEAR(sewer.EffectiveTolerance(set), 1e-6, 1e-12);
    const ModelData_IndexedTriangleSet sewn = sewer.Perform(set);
    EXPECT_EQ(sewn.NumberOfVertices(), 5u); // only the last joins the first
    EXPECT_EQ(sewn.NumberOfFaces(), 2u);
    EXPECT_EQ(sewn.CoordinateIndex(1, 2), 0);

    // Coordinates far beyond the tolerance's grid range are kept apart.
    const ModelData_Point far[3] = {ModelData_Point(1e300, 0, 0), ModelData_Point(-1e300, 0, 0),
                                    ModelData_Point(0, 1e300, 0)};
    const int one[3] = {0, 1, 2};
    ModelData_IndexedTriangleSet huge;
    huge.AddCoordinates(far, 3, one, 3);
    sewer.SetTolerance(1e-9);
    EXPECT_EQ(sewer.Perform(huge).NumberOfFaces(), 1u);
}
