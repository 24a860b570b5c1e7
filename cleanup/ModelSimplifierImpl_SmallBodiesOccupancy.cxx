// Occupancy test of small-bodies removal. Each body occurrence is approximated by a
// few covering boxes (BuildBoxCover over points sampled on its faces), or by its whole
// box when the cover is not compact; every box is counted in an octree of fixed-size
// leaf cells, and a small body whose boxes reach only cells that other bodies reach
// too is removed. Bodies are decided from the smallest, so a body is judged against
// every larger body and the smaller ones that were kept.
#include "ModelSimplifierImpl_SmallBodiesOccupancy.hxx"

#include "AdvancedGeomImpl_Assert.hxx"
#include "ModelSimplifierImpl_BoxOctree.hxx"
#include "ModelSimplifierImpl_SmallBodiesBoxCover.hxx"
#include "ModelSimplifierImpl_SmallBodiesSampling.hxx"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {
namespace internal {

namespace {

using Box = ModelSimplifierImpl_SmallBodiesBox;

// A body smaller than this many cells across an axis gets this many steps across it.
constexpr double THE_STEPS_PER_SMALL_BODY = 10.0;
constexpr int THE_COVER_DEPTH = 6;
constexpr int THE_COVER_FIRST_AXIS = 2; // the first split is along x
// A cover filling more than this fraction of the body's box is replaced by the box.
constexpr double THE_COMPACT_COVER_FRACTION = 0.5;
constexpr std::size_t THE_MIN_COVER_POINTS = 4;

struct Entry
{
    const ModelSimplifierImpl_SmallBodiesKey* Key;
    const ModelSimplifierImpl_SmallBodiesRecord* Record;
    double Diagonal;
    std::vector<Box> Boxes;
};

Box ToBox(const ModelData_Box& box)
{
    const ModelData_Point& lo = box.MinCorner();
    const ModelData_Point& hi = box.MaxCorner();
    return {{lo.X(), lo.Y(), lo.Z()}, {hi.X(), hi.Y(), hi.Z()}};
}

// The covering boxes of one occurrence, or its whole box.
std::vector<Box> CoveringBoxes(const ModelSimplifierImpl_SmallBodiesKey& key, const Box& whole, double cellSize,
                               ModelSimplifierImpl_ReadingMesh& meshes)
{
    std::vector<Box> boxes;
    // A flat body is not sampled: its covering boxes would all be flat.
    if (!whole.IsFlat()) {
        // A body with a finite box of some size inside the model box: the cell is positive.
        VORNA_ASSERT(cellSize > 0.0 && std::isfinite(cellSize));
        gp_XYZ steps;
        for (int axis = 0; axis < 3; ++axis) {
            const double extent = whole.Extent(axis);
            steps.SetCoord(axis + 1,
                           THE_STEPS_PER_SMALL_BODY * cellSize > extent ? extent / THE_STEPS_PER_SMALL_BODY : cellSize);
        }
        std::vector<gp_XYZ> points = SampleBodyPoints(key.Body.ToOCC(), key.Transformation.ToOCC(), steps, meshes);
        if (points.size() >= THE_MIN_COVER_POINTS) {
            BuildBoxCover(points, whole, boxes, Box::UnsetPreset(), THE_COVER_DEPTH, THE_COVER_FIRST_AXIS);
        }
        double volume = 0.0;
        for (const Box& b : boxes) {
            volume += b.Volume();
        }
        if (!boxes.empty() && volume > THE_COMPACT_COVER_FRACTION * whole.Volume()) {
            boxes.clear();
        }
    }
    if (boxes.empty()) {
        boxes.push_back(whole);
    }
    return boxes;
}

} // namespace

double SmallBodiesLeafCells(const ModelData_Box& modelBox, double leaf)
{
    double cells = 1.0;
    for (double extent : {modelBox.XRange(), modelBox.YRange(), modelBox.ZRange()}) {
        cells *= std::floor(std::abs(extent) / leaf) + 2.0;
    }
    return cells;
}

ModelSimplifierImpl_SmallBodiesGrid SmallBodiesGrid(const ModelData_Box& modelBox, double visualQualityThreshold)
{
    ModelSimplifierImpl_SmallBodiesGrid grid;
    if (modelBox.IsInfinite()) {
        return grid;
    }
    const double extents[3] = {std::abs(modelBox.XRange()), std::abs(modelBox.YRange()), std::abs(modelBox.ZRange())};
    const double largest = std::max({extents[0], extents[1], extents[2]});
    const double smallest = std::min({extents[0], extents[1], extents[2]});
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return grid;
    }
    const auto fits = [&](int depth) {
        return SmallBodiesLeafCells(modelBox, std::ldexp(largest, -depth)) * THE_SMALL_BODIES_BYTES_PER_LEAF <=
               THE_SMALL_BODIES_OCTREE_BUDGET;
    };
    const double cell = visualQualityThreshold * smallest;
    if (cell > 0.0) {
        // The depth at which a node's edge first is at most the cell size.
        int depth = 0;
        while (depth < THE_SMALL_BODIES_MAX_DEPTH && std::ldexp(largest, -depth) > cell) {
            ++depth;
        }
        if (std::ldexp(largest, -depth) <= cell && fits(depth)) {
            grid.CellSize = cell;
            grid.Depth = depth;
            return grid;
        }
    }
    // The finest leaf level whose grid over the model box stays within the budget.
    int depth = THE_SMALL_BODIES_MAX_DEPTH;
    while (depth > 0 && !fits(depth)) {
        --depth;
    }
    grid.CellSize = std::ldexp(largest, -depth);
    grid.Depth = depth;
    grid.IsBounded = true;
    return grid;
}

void KeepUncoveredBodies(const ModelSimplifierImpl_SmallBodiesBoxTable& table, const ModelData_Box& modelBox,
                         double threshold, double visualQualityThreshold, ModelSimplifierImpl_SmallBodiesKeepSet& keep)
{
    if (table.empty()) {
        return;
    }
    std::vector<Entry> entries;
    entries.reserve(table.size());
    for (const auto& item : table) {
        VORNA_ASSERT(!item.second.Box.IsInfinite());
        entries.push_back({&item.first, &item.second, item.second.Box.Diagonal(), {}});
    }
    // Smallest first; among equal diagonals in the order the occurrences were met.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.Diagonal != b.Diagonal ? a.Diagonal < b.Diagonal : a.Record->Order < b.Record->Order;
    });

    const ModelSimplifierImpl_SmallBodiesGrid grid = SmallBodiesGrid(modelBox, visualQualityThreshold);
    const double cellSize = grid.CellSize;
    // Every record has a finite box inside the model box; only a model box of no size
    // (every body a point) gives no cell, and then no body is sampled (all are flat).
    VORNA_ASSERT(std::isfinite(cellSize) && cellSize >= 0.0);
    const ModelData_Point center = modelBox.Center();
    const double rootCenter[3] = {center.X(), center.Y(), center.Z()};
    const double rootHalf =
        0.5 * std::max({std::abs(modelBox.XRange()), std::abs(modelBox.YRange()), std::abs(modelBox.ZRange())});
    ModelSimplifierImpl_BoxOctree octree(rootCenter, rootHalf, cellSize, grid.Depth);

    // Each body is meshed once, whatever its number of occurrences.
    ModelSimplifierImpl_ReadingMesh meshes;
    for (Entry& entry : entries) {
        entry.Boxes = CoveringBoxes(*entry.Key, ToBox(entry.Record->Box), cellSize, meshes);
        for (const Box& box : entry.Boxes) {
            octree.Insert(box);
        }
    }

    const double sizeLimit = threshold * modelBox.Diagonal();
    for (const Entry& entry : entries) {
        if (entry.Diagonal > sizeLimit) {
            keep.insert(*entry.Key);
            continue;
        }
        octree.BeginQuery();
        bool covered = true;
        for (const Box& box : entry.Boxes) {
            if (!octree.IsCovered(box)) {
                covered = false;
                break;
            }
        }
        if (!covered) {
            keep.insert(*entry.Key);
            continue;
        }
        for (const Box& box : entry.Boxes) {
            octree.Remove(box);
        }
    }
}

} // namespace internal
} // namespace vorna
