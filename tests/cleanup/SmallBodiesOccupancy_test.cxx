// The pieces of the occupancy test of small-bodies removal: the cell size, the octree's
// coverage counts and the sparse cells that stand for it past its budget, the covering
// boxes and the body sampling.
#include "ModelSimplifierImpl_BoxOctree.hxx"
#include "ModelSimplifierImpl_SmallBodiesBoxCover.hxx"
#include "ModelSimplifierImpl_SmallBodiesOccupancy.hxx"
#include "ModelSimplifierImpl_SmallBodiesSampling.hxx"
#include "ModelSimplifierImpl_SmallBodiesSparseCells.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

TEST(SmallBodiesGrid, GivesTheThresholdCellWhateverTheModelsSizeAndTheBoundOnlyWithoutOne)
{
    // Which structure holds the cells.
    enum Kind
    {
        Octree,  // the threshold's cell, its octree within the memory budget
        Sparse,  // the threshold's cell, past the budget
        Bounded, // no cell from the threshold: the finest octree within the budget
    };
    struct Case
    {
        const char* Name;
        ModelData_Box Box;
        double Threshold;
        Kind Expected;
    };
    const Case cases[] = {
        // Ordinary models: threshold times the smallest extent, exactly.
        {"cuboid", ModelBox(0, 0, 0, 10, 20, 30), 0.06, Octree},
        {"100 x 1 x 1 bar", ModelBox(0, 0, 0, 100, 1, 1), 0.06, Octree},
        {"100 x 1.05 x 1 bar", ModelBox(0, 0, 0, 100, 1.05, 1), 0.06, Octree},
        {"60 x 60 x 2 plate", ModelBox(0, 0, 0, 60, 60, 2), 0.06, Octree},
        {"model at 1e-9", ModelBox(0, 0, 0, 3e-9, 2e-9, 1e-9), 0.06, Octree},
        {"model at 1e12", ModelBox(-1e12, 0, 0, 1e12, 1e12, 5e11), 0.06, Octree},
        // Beyond the budget: the same cell, in the sparse structure.
        {"300 x 200 x 2 plate", ModelBox(0, 0, 0, 300, 200, 2), 0.06, Sparse},
        {"100 x 100 x 2 plate", ModelBox(0, 0, 0, 100, 100, 2), 0.06, Sparse},
        {"tiny threshold", ModelBox(0, 0, 0, 10, 10, 10), 1e-6, Sparse},
        {"long rod", ModelBox(0, 0, 0, 100000, 1, 1), 0.06, Sparse},
        {"grid of 10^5 blocks", ModelBox(0, 0, 0, 3355, 3355, 10), 0.06, Sparse},
        // Thresholds and boxes that give no cell: the bound.
        {"flat model", ModelBox(0, 0, 0, 100, 50, 0), 0.06, Bounded},
        {"zero threshold", ModelBox(0, 0, 0, 10, 10, 10), 0.0, Bounded},
        {"negative threshold", ModelBox(0, 0, 0, 10, 10, 10), -0.5, Bounded},
        {"not-a-number threshold", ModelBox(0, 0, 0, 10, 10, 10), std::nan(""), Bounded},
        {"threshold below the sparse depth", ModelBox(0, 0, 0, 10, 10, 10), 1e-300, Bounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ModelSimplifierImpl_SmallBodiesGrid grid = SmallBodiesGrid(c.Box, c.Threshold);
        const double largest = std::max({c.Box.XRange(), c.Box.YRange(), c.Box.ZRange()});
        const double smallest = std::min({c.Box.XRange(), c.Box.YRange(), c.Box.ZRange()});
        ASSERT_TRUE(std::isfinite(grid.CellSize));
        ASSERT_GT(grid.CellSize, 0.0);
        EXPECT_EQ(grid.IsBounded, c.Expected == Bounded);
        EXPECT_EQ(grid.IsSparse, c.Expected == Sparse);
        if (c.Expected != Bounded) {
            EXPECT_DOUBLE_EQ(grid.CellSize, c.Threshold * smallest);
        }
        // The leaves: the first level at most the cell size; an octree's grid fits the budget.
        const double leaf = std::ldexp(largest, -grid.Depth);
        EXPECT_LE(leaf, grid.CellSize);
        EXPECT_GT(2.0 * leaf, grid.CellSize);
        if (c.Expected != Sparse) {
            EXPECT_LE(SmallBodiesLeafCells(c.Box, leaf) * THE_SMALL_BODIES_BYTES_PER_LEAF,
                      THE_SMALL_BODIES_OCTREE_BUDGET);
        }
        // A smaller budget changes the structure, never the cell.
        const ModelSimplifierImpl_SmallBodiesGrid small = SmallBodiesGrid(c.Box, c.Threshold, 1024.0);
        if (c.Expected != Bounded) {
            EXPECT_EQ(small.CellSize, grid.CellSize);
            EXPECT_EQ(small.Depth, grid.Depth);
            EXPECT_TRUE(small.IsSparse);
        }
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

TEST(SmallBodiesSparseCells, DecidesTheSameCellsAsTheOctree)
{
    // Root cube [-8, 8]^3 with leaves of edge 1; boxes on a quarter-cell lattice, so
    // that many faces lie exactly on cell boundaries. Bodies of one to three boxes are
    // queried in turn and the covered ones removed, as the occupancy test does.
    const double center[3] = {0, 0, 0};
    ModelSimplifierImpl_BoxOctree octree(center, 8.0, 1.0, 10);
    ModelSimplifierImpl_SmallBodiesSparseCells sparse(center, 8.0, 4);
    std::uint32_t seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    std::vector<std::vector<Box>> bodies(300);
    for (std::vector<Box>& boxes : bodies) {
        const int count = 1 + next(3);
        for (int k = 0; k < count; ++k) {
            Box box;
            for (int axis = 0; axis < 3; ++axis) {
                const double lo = -8.0 + 0.25 * next(60);
                box.Min[axis] = lo;
                box.Max[axis] = std::min(8.0, lo + 0.25 * (next(12) + (k == 0 && axis == 0 ? 20 : 0)));
            }
            boxes.push_back(box);
        }
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (const Box& box : bodies[i]) {
            octree.Insert(box);
            sparse.Insert(box, i);
        }
    }
    int covered = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        octree.BeginQuery();
        bool inOctree = true;
        bool inSparse = true;
        for (const Box& box : bodies[i]) {
            inOctree = inOctree && octree.IsCovered(box);
            inSparse = inSparse && sparse.IsCovered(box, i);
        }
        ASSERT_EQ(inSparse, inOctree) << "body " << i;
        if (inOctree) {
            ++covered;
            for (const Box& box : bodies[i]) {
                octree.Remove(box);
            }
            sparse.Remove(i);
        }
    }
    // Both answers occur.
    EXPECT_GT(covered, 10);
    EXPECT_LT(covered, 290);
}

TEST(SmallBodiesSparseCells, CellsOfABoxIncludeTheCellsItsFacesTouch)
{
    const double center[3] = {0, 0, 0};
    const ModelSimplifierImpl_SmallBodiesSparseCells cells(center, 2.0, 2); // 4 cells of 1 per axis
    struct Case
    {
        const char* Name;
        Box Query;
        std::int64_t Lo, Hi; // on x
    };
    const Case cases[] = {
        {"inside one cell", {{-1.5, 0, 0}, {-1.2, 0, 0}}, 0, 0},
        {"faces on boundaries", {{-1, 0, 0}, {1, 0, 0}}, 0, 3},
        {"across one boundary", {{-0.5, 0, 0}, {0.5, 0, 0}}, 1, 2},
        {"the whole root", {{-2, 0, 0}, {2, 0, 0}}, 0, 3},
        {"beyond the root", {{-5, 0, 0}, {9, 0, 0}}, 0, 3},
    };
    for (const Case& c : cases) {
        const auto range = cells.CellsOf(c.Query);
        EXPECT_EQ(range.Lo[0], c.Lo) << c.Name;
        EXPECT_EQ(range.Hi[0], c.Hi) << c.Name;
    }
}

// The buried-and-free grid: `side` x `side` cells of pitch 15, each a block of side 10
// and a box of side 2, buried in the block in even cells and 1 unit beside it in odd
// ones; the block and the box are each one shape placed per cell.
struct BuriedAndFreeGrid
{
    explicit BuriedAndFreeGrid(int side)
    {
        const ModelData_Shape block(test::MakeCube(0, 0, 0, 10));
        const ModelData_Shape box(test::MakeCube(0, 0, 0, 2));
        for (int k = 0; k < side * side; ++k) {
            const int row = k / side;
            const double x = 15.0 * (k % side);
            const double y = 15.0 * row;
            Add(block, ModelData_Vector(x, y, 0));
            const bool buried = k % 2 == 0;
            const ModelSimplifierImpl_SmallBodiesKey key =
                Add(box, buried ? ModelData_Vector(x + 4, y + 4, 4) : ModelData_Vector(x + 11, y + 4, 4));
            (buried ? Buried : Free).push_back(key);
        }
    }

    ModelSimplifierImpl_SmallBodiesKey Add(const ModelData_Shape& shape, const ModelData_Vector& at)
    {
        ModelSimplifierImpl_SmallBodiesKey key{shape, ModelData_Transformation(at)};
        ModelSimplifierImpl_SmallBodiesRecord& record = Table[key];
        ModelAlgo_BoundingBox::Compute(shape, key.Transformation, record.Box);
        record.Order = Table.size();
        ModelBox.Add(record.Box);
        return key;
    }

    ModelSimplifierImpl_SmallBodiesBoxTable Table;
    ModelData_Box ModelBox;
    std::vector<ModelSimplifierImpl_SmallBodiesKey> Buried, Free;
};

TEST(SmallBodiesOccupancy, FreeBodiesStayAndBuriedOnesGoWhateverTheOctreeBudget)
{
    const BuriedAndFreeGrid grid(6);
    // With the tool's default cell the grid fits the octree's budget; with the preset
    // pipeline's it does not. A budget of a few cells forces the sparse structure on
    // the same cells.
    ASSERT_FALSE(SmallBodiesGrid(grid.ModelBox, 0.06).IsSparse);
    ASSERT_TRUE(SmallBodiesGrid(grid.ModelBox, 0.01).IsSparse);
    for (double vq : {0.06, 0.01}) {
        SCOPED_TRACE(vq);
        ModelSimplifierImpl_SmallBodiesKeepSet withBudget;
        KeepUncoveredBodies(grid.Table, grid.ModelBox, 0.1, vq, withBudget);
        ModelSimplifierImpl_SmallBodiesKeepSet past;
        KeepUncoveredBodies(grid.Table, grid.ModelBox, 0.1, vq, past, 1024.0);
        ASSERT_TRUE(SmallBodiesGrid(grid.ModelBox, vq, 1024.0).IsSparse);
        for (const ModelSimplifierImpl_SmallBodiesKeepSet* keep : {&withBudget, &past}) {
            // The blocks and the free boxes stay.
            EXPECT_EQ(keep->size(), grid.Table.size() - grid.Buried.size());
            for (const ModelSimplifierImpl_SmallBodiesKey& key : grid.Free) {
                EXPECT_EQ(keep->count(key), 1u) << key.Transformation.Translation().X();
            }
            for (const ModelSimplifierImpl_SmallBodiesKey& key : grid.Buried) {
                EXPECT_EQ(keep->count(key), 0u) << key.Transformation.Translation().X();
            }
        }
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

// Bodies judged against their neighbours, with the cells (about 0.78 across here) close
// to the gaps: a cube in a gap narrower than a cell between two blocks, touching
// neither, reaches only cells the blocks reach and goes; a cube far from every body is
// kept without anything to be judged against; a cube inside a slightly larger cube, far
// from the blocks, goes while the larger one stays. The same bodies stay on one thread
// and on several, in the octree and in the sparse cells.
TEST(SmallBodiesOccupancy, BodiesCloseToOthersAreJudgedAndLoneOnesKeptOnAnyThreads)
{
    struct Case
    {
        const char* Name;
        double X, Side;
        bool Kept;
    };
    const Case cases[] = {
        {"in the gap between two blocks", 10.025, 0.15, false},
        {"alone far from every body", 50.0, 0.3, true},
        {"inside a block", 94.0, 0.3, false},
        {"inside the larger cube", 70.1, 0.1, false},
        {"the larger cube, alone but for the one inside", 70.0, 0.4, true},
    };
    ModelSimplifierImpl_SmallBodiesBoxTable table;
    ModelData_Box modelBox;
    const auto add = [&](const TopoDS_Shape& shape) {
        ModelSimplifierImpl_SmallBodiesKey key{ModelData_Shape(shape), ModelData_Transformation()};
        ModelSimplifierImpl_SmallBodiesRecord& record = table[key];
        ModelAlgo_BoundingBox::Compute(key.Body, key.Transformation, record.Box);
        record.Order = table.size();
        modelBox.Add(record.Box);
        return key;
    };
    // Blocks over x 0..10 and 10.2..20.2, and one at 90..100 that sets the model's length.
    for (double x : {0.0, 10.2, 90.0}) {
        add(test::MakeBox(x, 0, 0, 10, 10, 10));
    }
    std::vector<ModelSimplifierImpl_SmallBodiesKey> keys;
    for (const Case& c : cases) {
        keys.push_back(add(test::MakeCube(c.X, 5.0, 5.0, c.Side)));
    }
    ASSERT_FALSE(SmallBodiesGrid(modelBox, 0.1).IsSparse);
    for (const double budget : {THE_SMALL_BODIES_OCTREE_BUDGET, 1024.0}) {
        for (const bool concurrent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "budget " << budget << ", concurrent " << concurrent);
            ModelSimplifierImpl_SmallBodiesKeepSet keep;
            KeepUncoveredBodies(table, modelBox, 0.1, 0.1, keep, budget, concurrent);
            EXPECT_EQ(keep.size(), 3u + 2u); // the blocks and the two cubes that stay
            for (std::size_t i = 0; i < keys.size(); ++i) {
                EXPECT_EQ(keep.count(keys[i]) == 1, cases[i].Kept) << cases[i].Name;
            }
        }
    }
}
