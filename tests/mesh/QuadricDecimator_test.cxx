// Decimation of single triangle sets: closed and open surfaces, borders, welding, and the
// carrying of corner normals and UV coordinates.
#include "VornaMeshFixtures.hxx"

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include <BRepPrimAPI_MakeSphere.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace vorna;

namespace {

using test::DecimateSet;

// Parameters that decimate as far as the schedule goes: no ratio, a cap never reached.
ModelSimplifier_MeshSimplifierParameters Unbounded(bool force)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetMaxDeviation(1e9);
    parameters.SetForceSimplification(force);
    return parameters;
}

double Area(const ModelData_IndexedTriangleSet& set)
{
    double area = 0.0;
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        const gp_XYZ a = set.Coordinate(f, 0).ToOCC().XYZ();
        area +=
            0.5 * (set.Coordinate(f, 1).ToOCC().XYZ() - a).Crossed(set.Coordinate(f, 2).ToOCC().XYZ() - a).Modulus();
    }
    return area;
}

bool HasZeroAreaFace(const ModelData_IndexedTriangleSet& set)
{
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        if (set.FaceNormal(f) == ModelData_Vectorf()) {
            return true;
        }
    }
    return false;
}

bool OnGridBorder(const ModelData_Point& p, double size)
{
    return p.X() == 0.0 || p.Y() == 0.0 || p.X() == size || p.Y() == size;
}

// The positions of the vertices of the edges that only one face uses.
std::set<std::vector<double>> BorderPositions(const ModelData_IndexedTriangleSet& set)
{
    std::set<std::vector<double>> positions;
    for (const auto& [edge, count] : test::EdgeUse(set)) {
        if (count == 1) {
            for (int v : {edge.first, edge.second}) {
                const ModelData_Point& p = set.Coordinate(v);
                positions.insert({p.X(), p.Y(), p.Z()});
            }
        }
    }
    return positions;
}

// The 20 x 20 grid of edge 10 with a zero-area face on its lower border: the lower side
// P-Q of one bottom face is split at M (at `at` along it), and the face (P, Q, M) over
// the split side closes the crack, so that P-Q is a border edge and M an inner vertex.
ModelData_IndexedTriangleSet GridWithBorderSliver(double at = 0.5)
{
    const int n = 20;
    const ModelData_IndexedTriangleSet grid = test::MakeGrid(n, 10.0);
    std::vector<ModelData_Point> points = grid.Coordinates();
    std::vector<int> indices = grid.CoordinateIndices();
    const int i = n / 2;
    const int p = i, q = i + 1, d = i + n + 2;
    const int m = static_cast<int>(points.size());
    points.emplace_back(10.0 * (i + at) / n, 0.0, 0.0);
    const std::size_t face = 2 * static_cast<std::size_t>(i); // the face (p, q, d)
    indices[3 * face + 1] = m;
    indices.insert(indices.end(), {m, q, d, p, q, m});
    return test::MakeTriangleSet(points, indices);
}

// The grid with UV coordinates (x, y) / 10 at every corner.
ModelData_IndexedTriangleSet WithPlanarUVs(ModelData_IndexedTriangleSet set)
{
    std::vector<ModelData_Point2d> uvs;
    for (const ModelData_Point& p : set.Coordinates()) {
        uvs.emplace_back(p.X() / 10.0, p.Y() / 10.0);
    }
    set.AddUVCoordinates(uvs.data(), uvs.size(), set.CoordinateIndices().data(), set.CoordinateIndices().size());
    return set;
}

// The set turned by `angle` about the z axis, with the same faces and UV coordinates.
ModelData_IndexedTriangleSet Turned(const ModelData_IndexedTriangleSet& set, double angle)
{
    std::vector<ModelData_Point> points;
    for (const ModelData_Point& p : set.Coordinates()) {
        points.emplace_back(p.X() * std::cos(angle) - p.Y() * std::sin(angle),
                            p.X() * std::sin(angle) + p.Y() * std::cos(angle), p.Z());
    }
    ModelData_IndexedTriangleSet turned = test::MakeTriangleSet(points, set.CoordinateIndices());
    turned.AddUVCoordinates(set.UVCoordinates().data(), set.NumberOfUVCoordinates(), set.UVCoordinateIndices().data(),
                            set.UVCoordinateIndices().size());
    return turned;
}

// The grid with one corner normal per face: `left` on faces left of x = 5, else `right`.
ModelData_IndexedTriangleSet WithHalfNormals(ModelData_IndexedTriangleSet set, const gp_Dir& left, const gp_Dir& right)
{
    const ModelData_Vectorf normals[2] = {
        {static_cast<float>(left.X()), static_cast<float>(left.Y()), static_cast<float>(left.Z())},
        {static_cast<float>(right.X()), static_cast<float>(right.Y()), static_cast<float>(right.Z())}};
    std::vector<int> corners;
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        const double x = (set.Coordinate(f, 0).X() + set.Coordinate(f, 1).X() + set.Coordinate(f, 2).X()) / 3.0;
        corners.insert(corners.end(), 3, x < 5.0 ? 0 : 1);
    }
    set.AddNormals(normals, 2, corners.data(), corners.size());
    return set;
}

gp_Dir Dir(const ModelData_Vectorf& n)
{
    return gp_Dir(n.X(), n.Y(), n.Z());
}

} // namespace

TEST(QuadricDecimator, ClosedSphereStaysClosedAndClose)
{
    const double radius = 10.0;
    const ModelData_IndexedTriangleSet sphere = test::MeshShape(BRepPrimAPI_MakeSphere(radius).Shape(), 0.005);
    ModelData_IndexedTriangleSet welded = sphere.Clone();
    welded.Merge();
    ASSERT_TRUE(test::IsClosedAndOriented(welded));
    ASSERT_GT(welded.NumberOfFaces(), 10000u);
    // Copies, to see afterwards that the input is left untouched.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<ModelData_Point> input = sphere.Coordinates();
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<int> inputFaces = sphere.CoordinateIndices();

    const ModelData_IndexedTriangleSet result = DecimateSet(sphere);
    const double ratio = static_cast<double>(result.NumberOfFaces()) / welded.NumberOfFaces();
    // Medium degree: the passes stop once fewer than half of the triangles are left, or
    // at the error cap; a pass removes at most two triangles per triangle that starts one.
    EXPECT_LT(ratio, 0.5);
    EXPECT_GT(ratio, 0.1);
    EXPECT_LT(result.NumberOfVertices(), welded.NumberOfVertices());
    EXPECT_TRUE(test::IsClosedAndOriented(result));
    EXPECT_FALSE(test::HasUnreferencedVertex(result));
    EXPECT_TRUE(test::AllFinite(result));
    // A closed surface of genus 0: F = 2 V - 4.
    EXPECT_EQ(result.NumberOfFaces(), 2 * result.NumberOfVertices() - 4);
    EXPECT_LT(test::SampledHausdorff(welded, result), 0.005 * radius);
    EXPECT_TRUE(sphere.Coordinates() == input && sphere.CoordinateIndices() == inputFaces)
        << "the caller's set is not touched";
}

TEST(QuadricDecimator, OpenGridKeepsItsOutlineUnlessForced)
{
    const double size = 10.0;
    const ModelData_IndexedTriangleSet grid = test::MakeGrid(20, size);
    const std::set<std::vector<double>> outline = BorderPositions(grid);

    const ModelData_IndexedTriangleSet locked = DecimateSet(grid, Unbounded(false));
    EXPECT_LT(locked.NumberOfFaces(), grid.NumberOfFaces() / 4);
    EXPECT_EQ(BorderPositions(locked), outline) << "no border vertex moves or goes";
    EXPECT_NEAR(Area(locked), size * size, 1e-9) << "no face folds over";

    const ModelData_IndexedTriangleSet forced = DecimateSet(grid, Unbounded(true));
    EXPECT_LT(forced.NumberOfFaces(), locked.NumberOfFaces());
    EXPECT_NEAR(Area(forced), size * size, 1e-9);
    std::set<std::vector<double>> positions;
    for (const ModelData_Point& p : forced.Coordinates()) {
        positions.insert({p.X(), p.Y(), p.Z()});
    }
    // The two corners that belong to a single triangle stay; the others border vertices
    // move along the border only.
    EXPECT_EQ(positions.count({size, 0.0, 0.0}), 1u);
    EXPECT_EQ(positions.count({0.0, size, 0.0}), 1u);
    for (const std::vector<double>& p : BorderPositions(forced)) {
        EXPECT_TRUE(OnGridBorder(ModelData_Point(p[0], p[1], p[2]), size)) << p[0] << " " << p[1];
    }
    EXPECT_FALSE(test::HasUnreferencedVertex(forced));
}

TEST(QuadricDecimator, SingleTriangleComesBackUnchanged)
{
    const std::vector<ModelData_Point> points = {{0, 0, 0}, {3, 0, 0}, {0, 2, 1}};
    const ModelData_IndexedTriangleSet triangle = test::MakeTriangleSet(points, {0, 1, 2});
    for (bool force : {false, true}) {
        const ModelData_IndexedTriangleSet result = DecimateSet(triangle, Unbounded(force));
        EXPECT_EQ(result.Coordinates(), points);
        EXPECT_EQ(result.CoordinateIndices(), (std::vector<int>{0, 1, 2}));
    }
}

TEST(QuadricDecimator, DuplicatedVerticesAreWeldedOnACopy)
{
    // Two faces of a square meeting along the diagonal through duplicated vertices.
    const std::vector<ModelData_Point> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    const ModelData_IndexedTriangleSet square = test::MakeTriangleSet(points, {0, 1, 2, 3, 4, 5});
    const ModelData_IndexedTriangleSet result = DecimateSet(square);
    EXPECT_EQ(result.NumberOfVertices(), 4u);
    EXPECT_EQ(result.NumberOfFaces(), 2u);
    EXPECT_EQ(test::EdgeUse(result).size(), 5u) << "the diagonal is one shared edge";
    EXPECT_EQ(square.NumberOfVertices(), 6u);
    EXPECT_EQ(square.CoordinateIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(QuadricDecimator, ZeroAreaFaceNeitherPinsNorBendsItsNeighbours)
{
    // A face of no area has no plane: it adds no quadric and takes no part in the fold
    // test, so the grid around it decimates as the plain grid does and the sliver goes.
    const ModelData_IndexedTriangleSet plain = DecimateSet(test::MakeGrid(20, 10.0), Unbounded(false));
    const ModelData_IndexedTriangleSet sliver = GridWithBorderSliver();
    const ModelData_IndexedTriangleSet result = DecimateSet(sliver, Unbounded(false));
    EXPECT_EQ(result.NumberOfFaces(), plain.NumberOfFaces());
    EXPECT_FALSE(HasZeroAreaFace(result));
    EXPECT_NEAR(Area(result), 100.0, 1e-9);
    for (const ModelData_Point& p : result.Coordinates()) {
        EXPECT_NE(p, sliver.Coordinate(sliver.NumberOfVertices() - 1)) << "the sliver's inner corner is collapsed";
    }
}

TEST(QuadricDecimator, UVCoordinatesFollowTheSurfaceAndStayFinite)
{
    struct Case
    {
        const char* Name;
        ModelData_IndexedTriangleSet Set;
        double Angle;
    };
    // A zero-area face has no barycentric coordinates: a moved corner of it takes the UV
    // found at the collapse point by a neighbour of the same chart. Turned off the axes,
    // its corners are collinear only up to rounding, which must not be taken for a shape.
    const Case cases[] = {
        {"grid", WithPlanarUVs(test::MakeGrid(20, 10.0)), 0.0},
        {"grid with a zero-area face", WithPlanarUVs(GridWithBorderSliver(0.5)), 0.0},
        {"turned grid with a zero-area face", WithPlanarUVs(GridWithBorderSliver(1.0 / 3.0)), 0.3},
    };
    for (const Case& c : cases) {
        const ModelData_IndexedTriangleSet result = DecimateSet(Turned(c.Set, c.Angle), Unbounded(false));
        ASSERT_TRUE(result.HasUVCoordinates()) << c.Name;
        EXPECT_LT(result.NumberOfFaces(), c.Set.NumberOfFaces() / 4) << c.Name;
        EXPECT_TRUE(test::AllFinite(result)) << c.Name;
        // Only referenced UVs are kept.
        const std::set<int> used(result.UVCoordinateIndices().begin(), result.UVCoordinateIndices().end());
        EXPECT_EQ(used.size(), result.NumberOfUVCoordinates()) << c.Name;
        // A planar map is linear: interpolation at the collapse point reproduces it.
        for (std::size_t f = 0; f < result.NumberOfFaces(); ++f) {
            for (int corner = 0; corner < 3; ++corner) {
                const ModelData_Point& q = result.Coordinate(f, corner);
                const double x = q.X() * std::cos(c.Angle) + q.Y() * std::sin(c.Angle);
                const double y = -q.X() * std::sin(c.Angle) + q.Y() * std::cos(c.Angle);
                const ModelData_Point2d& uv = result.UVCoordinate(f, corner);
                EXPECT_NEAR(uv.X(), x / 10.0, 1e-9) << c.Name;
                EXPECT_NEAR(uv.Y(), y / 10.0, 1e-9) << c.Name;
            }
        }
    }
}

TEST(QuadricDecimator, CornerNormalsAreAveragedWithinTheMergeAngleOnly)
{
    const ModelData_IndexedTriangleSet grid = test::MakeGrid(20, 10.0);

    // Halves 0.04 rad apart: normals around collapses are averaged.
    const gp_Dir tiltLeft(-0.02, 0.0, 1.0), tiltRight(0.02, 0.0, 1.0);
    const ModelData_IndexedTriangleSet smooth =
        DecimateSet(WithHalfNormals(grid.Clone(), tiltLeft, tiltRight), Unbounded(false));
    ASSERT_TRUE(smooth.HasNormals());
    int averaged = 0;
    for (const ModelData_Vectorf& n : smooth.Normals()) {
        const gp_Dir d = Dir(n);
        EXPECT_LE(d.Angle(gp::DZ()), 0.02 + 1e-6);
        if (d.Angle(tiltLeft) > 1e-4 && d.Angle(tiltRight) > 1e-4) {
            ++averaged;
        }
    }
    EXPECT_GT(averaged, 0);

    // A crease of 0.5 rad: the two sides never mix.
    const gp_Dir up(0.0, 0.0, 1.0), tilted(std::sin(0.5), 0.0, std::cos(0.5));
    const ModelData_IndexedTriangleSet crease =
        DecimateSet(WithHalfNormals(grid.Clone(), up, tilted), Unbounded(false));
    ASSERT_TRUE(crease.HasNormals());
    EXPECT_LT(crease.NumberOfFaces(), grid.NumberOfFaces() / 4);
    std::set<int> sides;
    for (const ModelData_Vectorf& n : crease.Normals()) {
        const gp_Dir d = Dir(n);
        const bool isUp = d.Angle(up) < 1e-6, isTilted = d.Angle(tilted) < 1e-6;
        EXPECT_TRUE(isUp || isTilted) << n.X() << " " << n.Y() << " " << n.Z();
        sides.insert(isUp ? 0 : 1);
    }
    EXPECT_EQ(sides.size(), 2u);
    const std::set<int> used(crease.NormalIndices().begin(), crease.NormalIndices().end());
    EXPECT_EQ(used.size(), crease.NumberOfNormals()) << "only referenced normals are kept";
}

TEST(QuadricDecimator, ZeroCornerNormalsAreNotAveraged)
{
    // Corners on the right half have a zero normal: they keep it and never spoil an
    // average, so no normal of the result is non-finite.
    ModelData_IndexedTriangleSet set = test::MakeGrid(20, 10.0);
    const ModelData_Vectorf normals[2] = {{0, 0, 1}, {0, 0, 0}};
    std::vector<int> corners;
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        corners.insert(corners.end(), 3, set.Coordinate(f, 0).X() < 5.0 ? 0 : 1);
    }
    set.AddNormals(normals, 2, corners.data(), corners.size());
    const ModelData_IndexedTriangleSet result = DecimateSet(set, Unbounded(false));
    EXPECT_LT(result.NumberOfFaces(), set.NumberOfFaces() / 4);
    EXPECT_TRUE(test::AllFinite(result));
    for (const ModelData_Vectorf& n : result.Normals()) {
        EXPECT_TRUE(n == ModelData_Vectorf(0, 0, 1) || n == ModelData_Vectorf(0, 0, 0)) << n.X() << " " << n.Z();
    }
}
