// The pieces of the occupancy test of small-bodies removal: the bounded cell size, the
// octree's coverage counts, the covering boxes and the body sampling.
#include "ModelSimplifierImpl_BoxOctree.hxx"
#include "ModelSimplifierImpl_SmallBodiesBoxCover.hxx"
#include "ModelSimplifierImpl_SmallBodiesOccupancy.hxx"
#include "ModelSimplifierImpl_SmallBodiesSampling.hxx"
#include "VornaTestFixtures.hxx"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

using Box = ModelSimplifierImpl_SmallBodiesBox;

ModelData_Box ModelBox(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return ModelData_Box(ModelData_Point(x0, y0, z0), ModelData_Point(x1, y1, z1));
}

// The octree over a model box with every leaf reached, as by a body filling the box.
struct FullOctree
{
    explicit FullOctree(const ModelData_Box& box, const ModelSimplifierImpl_SmallBodiesGrid& grid)
        : Center{box.Center().X(), box.Center().Y(), box.Center().Z()},
          Octree(Center, 0.5 * std::max({box.XRange(), box.YRange(), box.ZRange()}), grid.CellSize, grid.Depth)
    {
        Octree.Insert({{box.MinCorner().X(), box.MinCorner().Y(), box.MinCorner().Z()},
                       {box.MaxCorner().X(), box.MaxCorner().Y(), box.MaxCorner().Z()}});
    }
    double Center[3];
    ModelSimplifierImpl_BoxOctree Octree;
};

TEST(SmallBodiesGrid, GivesTheThresholdCellWithinTheMemoryBudgetAndTheBoundBeyond)
{
    struct Case
    {
        const char* Name;
        ModelData_Box Box;
        double Threshold;
        bool Bounded;
    };
    const Case cases[] = {
        // Ordinary models: threshold times the smallest extent, exactly.
        {"cuboid", ModelBox(0, 0, 0, 10, 20, 30), 0.06, false},
        {"100 x 1 x 1 bar", ModelBox(0, 0, 0, 100, 1, 1), 0.06, false},
        {"100 x 1.05 x 1 bar", ModelBox(0, 0, 0, 100, 1.05, 1), 0.06, false},
        {"60 x 60 x 2 plate", ModelBox(0, 0, 0, 60, 60, 2), 0.06, false},
        {"model at 1e-9", ModelBox(0, 0, 0, 3e-9, 2e-9, 1e-9), 0.06, false},
        {"model at 1e12", ModelBox(-1e12, 0, 0, 1e12, 1e12, 5e11), 0.06, false},
        // Beyond the budget, and thresholds that give no cell: the bound.
        {"300 x 200 x 2 plate", ModelBox(0, 0, 0, 300, 200, 2), 0.06, true},
        {"100 x 100 x 2 plate", ModelBox(0, 0, 0, 100, 100, 2), 0.06, true},
        {"flat model", ModelBox(0, 0, 0, 100, 50, 0), 0.06, true},
        {"tiny threshold", ModelBox(0, 0, 0, 10, 10, 10), 1e-6, true},
        {"zero threshold", ModelBox(0, 0, 0, 10, 10, 10), 0.0, true},
        {"negative threshold", ModelBox(0, 0, 0, 10, 10, 10), -0.5, true},
        {"not-a-number threshold", ModelBox(0, 0, 0, 10, 10, 10), std::nan(""), true},
        {"long rod", ModelBox(0, 0, 0, 100000, 1, 1), 0.06, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ModelSimplifierImpl_SmallBodiesGrid grid = SmallBodiesGrid(c.Box, c.Threshold);
        const double largest = std::max({c.Box.XRange(), c.Box.YRange(), c.Box.ZRange()});
        const double smallest = std::min({c.Box.XRange(), c.Box.YRange(), c.Box.ZRange()});
        ASSERT_TRUE(std::isfinite(grid.CellSize));
        ASSERT_GT(grid.CellSize, 0.0);
        EXPECT_EQ(grid.IsBounded, c.Bounded);
        if (!c.Bounded) {
            EXPECT_DOUBLE_EQ(grid.CellSize, c.Threshold * smallest);
        }
        // The leaves: the first level at most the cell size, and their grid fits the budget.
        const double leaf = std::ldexp(largest, -grid.Depth);
        EXPECT_LE(leaf, grid.CellSize);
        EXPECT_GT(2.0 * leaf, grid.CellSize);
        EXPECT_LE(SmallBodiesLeafCells(c.Box, leaf) * THE_SMALL_BODIES_BYTES_PER_LEAF, THE_SMALL_BODIES_OCTREE_BUDGET);
    }
    EXPECT_EQ(SmallBodiesGrid(ModelData_Box(), 0.06).CellSize, 0.0) << "no model box";
    EXPECT_EQ(SmallBodiesGrid(ModelBox(1, 1, 1, 1, 1, 1), 0.06).CellSize, 0.0) << "a model box of no size";
}

TEST(SmallBodiesGrid, AFullOctreeTakesAtMostTheBytesPerLeafOfItsGrid)
{
    // Boxes whose leaf grids line up with the octree and boxes whose grids do not.
    for (const ModelData_Box& box :
         {ModelBox(0, 0, 0, 100, 1, 1), ModelBox(0, 0, 0, 100, 1.05, 1), ModelBox(0, 0, 0, 10, 20, 30),
          ModelBox(0, 0, 0, 30, 30, 2), ModelBox(0, 0, 0, 7, 7, 7)}) {
        const ModelSimplifierImpl_SmallBodiesGrid grid = SmallBodiesGrid(box, 0.06);
        FullOctree full(box, grid);
        const double leaves =
            SmallBodiesLeafCells(box, std::ldexp(std::max({box.XRange(), box.YRange(), box.ZRange()}), -grid.Depth));
        const double bytes = static_cast<double>(full.Octree.NodeCount() * sizeof(ModelSimplifierImpl_BoxOctree::Node));
        EXPECT_LE(bytes, leaves * THE_SMALL_BODIES_BYTES_PER_LEAF) << bytes / leaves << " bytes per leaf";
        EXPECT_LE(static_cast<double>(full.Octree.LeafCount()), leaves);
    }
    EXPECT_EQ(sizeof(ModelSimplifierImpl_BoxOctree::Node), 16u);
}

TEST(BoxOctree, CountsCoverageAcrossBodiesAndCellBoundaries)
{
    // Root cube [-1, 1]^3, leaves of edge 1: the eight octants.
    const double center[3] = {0, 0, 0};
    ModelSimplifierImpl_BoxOctree octree(center, 1.0, 1.0, 10);
    const Box a = {{0, 0.1, 0.1}, {1, 1, 1}};               // octant +x+y+z, its face x = 0 on a boundary
    const Box b = {{-1, 0.2, 0.2}, {-0.5, 0.8, 0.8}};       // octant -x+y+z
    const Box c = {{-0.9, -0.9, -0.9}, {-0.1, -0.1, -0.1}}; // octant -x-y-z, alone
    octree.Insert(a);
    octree.Insert(b);
    octree.Insert(c);

    // The face of `a` on the boundary reaches the octant of `b`.
    octree.BeginQuery();
    EXPECT_TRUE(octree.IsCovered(b));
    octree.BeginQuery();
    EXPECT_FALSE(octree.IsCovered(c));

    // A body's own two boxes in one cell do not cover each other.
    const Box c2 = {{-0.8, -0.8, -0.8}, {-0.2, -0.2, -0.2}};
    octree.Insert(c2);
    octree.BeginQuery();
    EXPECT_TRUE(octree.IsCovered(c)) << "as two bodies";
    octree.BeginQuery();
    const bool both = octree.IsCovered(c) && octree.IsCovered(c2);
    EXPECT_FALSE(both) << "as one body with two boxes";

    // Once `a` is removed it covers nothing.
    octree.Remove(a);
    octree.BeginQuery();
    EXPECT_FALSE(octree.IsCovered(b));
}

TEST(BoxOctree, SubdivisionStopsAtTheDepthLimitWhateverTheCellSize)
{
    const double center[3] = {0, 0, 0};
    for (double cell : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(cell);
        ModelSimplifierImpl_BoxOctree octree(center, 1.0, cell, 3);
        octree.Insert({{-1, -1, -1}, {1, 1, 1}});
        EXPECT_EQ(octree.NodeCount(), 1u + 8u + 64u + 512u);
        octree.BeginQuery();
        EXPECT_FALSE(octree.IsCovered({{-1, -1, -1}, {1, 1, 1}}));
    }
}

TEST(BuildBoxCover, BoxesFollowAnLShapedPointSetAndStayWithinItsBounds)
{
    // Points on a lattice over an L: arms [0, 10] x [0, 1] and [0, 1] x [0, 10], z in [0, 1].
    std::vector<gp_XYZ> points;
    for (double x = 0.05; x < 10; x += 0.1) {
        for (double y = 0.05; y < 10; y += 0.1) {
            if (x < 1 || y < 1) {
                points.emplace_back(x, y, 0.0);
                points.emplace_back(x, y, 1.0);
            }
        }
    }
    const Box bounds = {{0, 0, 0}, {10, 10, 1}};
    std::vector<Box> boxes;
    BuildBoxCover(points, bounds, boxes, Box::UnsetPreset(), 6, 2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_LE(boxes.size(), 64u);
    double volume = 0.0;
    for (const Box& b : boxes) {
        volume += b.Volume();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(b.Min[axis], bounds.Min[axis]);
            EXPECT_LE(b.Max[axis], bounds.Max[axis]);
        }
        // The empty corner of the L stays uncovered.
        const bool coversCorner = b.Min[0] <= 6 && b.Max[0] >= 6 && b.Min[1] <= 6 && b.Max[1] >= 6;
        EXPECT_FALSE(coversCorner);
    }
    EXPECT_LT(volume, 0.5 * 100.0);
    // Every point lies in some box.
    for (const gp_XYZ& p : points) {
        bool inside = false;
        for (const Box& b : boxes) {
            inside = inside || (p.X() >= b.Min[0] && p.X() <= b.Max[0] && p.Y() >= b.Min[1] && p.Y() <= b.Max[1] &&
                                p.Z() >= b.Min[2] && p.Z() <= b.Max[2]);
        }
        ASSERT_TRUE(inside) << p.X() << " " << p.Y() << " " << p.Z();
    }
}

TEST(BuildBoxCover, FewOrFlatPointsGiveTheBoundsOrNothing)
{
    const Box bounds = {{0, 0, 0}, {2, 2, 2}};
    std::vector<gp_XYZ> three = {gp_XYZ(0, 0, 0), gp_XYZ(1, 1, 1), gp_XYZ(2, 2, 2)};
    std::vector<Box> boxes;
    BuildBoxCover(three, bounds, boxes, Box::UnsetPreset(), 6, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Max[0], 2.0);

    const Box flat = {{0, 0, 0}, {2, 2, 0}};
    std::vector<gp_XYZ> plane = {gp_XYZ(0, 0, 0), gp_XYZ(2, 0, 0), gp_XYZ(0, 2, 0), gp_XYZ(2, 2, 0)};
    boxes.clear();
    BuildBoxCover(plane, flat, boxes, Box::UnsetPreset(), 6, 2);
    EXPECT_TRUE(boxes.empty());

    std::vector<gp_XYZ> none;
    BuildBoxCover(none, bounds, boxes, Box::UnsetPreset(), 0, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST(SampleBodyPoints, PointsLieOnThePlacedBodyOnePerCell)
{
    const TopoDS_Shape cube = test::MakeCube(0, 0, 0, 1);
    gp_Trsf placement;
    placement.SetTranslation(gp_Vec(100, 0, 0));
    const gp_XYZ steps(0.1, 0.1, 0.1);
    const std::vector<gp_XYZ> points = SampleBodyPoints(cube, placement, steps);
    ASSERT_GT(points.size(), 100u);
    for (const gp_XYZ& p : points) {
        // Inside the placed cube, and on (or, as a cell mean, near) its surface.
        EXPECT_GE(p.X(), 100 - 1e-9);
        EXPECT_LE(p.X(), 101 + 1e-9);
        const double toSurface = std::min({p.X() - 100, 101 - p.X(), p.Y(), 1 - p.Y(), p.Z(), 1 - p.Z()});
        EXPECT_LE(toSurface, 0.1);
    }
    // A scaling placement is applied to the points too.
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(0, 0, 0), 2.0);
    for (const gp_XYZ& p : SampleBodyPoints(cube, scale, steps)) {
        EXPECT_LE(p.X(), 2 + 1e-9);
    }
}

TEST(SampleBodyPoints, SmallCellsFarFromTheOriginStayApart)
{
    // x / step is about 1e10 here, beyond 32-bit cell indices: the samples of the two
    // faces x = const must stay in separate cells, so points remain on both faces.
    const double x0 = 1.0e7;
    const TopoDS_Shape cube = test::MakeBox(x0, 0, 0, 0.01, 0.01, 0.01);
    const gp_XYZ steps(0.001, 0.001, 0.001);
    const std::vector<gp_XYZ> points = SampleBodyPoints(cube, gp_Trsf(), steps);
    bool onLow = false;
    bool onHigh = false;
    for (const gp_XYZ& p : points) {
        onLow = onLow || std::abs(p.X() - x0) < 1e-6;
        onHigh = onHigh || std::abs(p.X() - (x0 + 0.01)) < 1e-6;
    }
    EXPECT_TRUE(onLow);
    EXPECT_TRUE(onHigh);
}

} // namespace
