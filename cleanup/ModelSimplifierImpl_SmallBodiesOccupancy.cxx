// Occupancy test of small-bodies removal. Each body occurrence is approximated by a
// few covering boxes (BuildBoxCover over points sampled on its faces), or by its whole
// box when the cover is not compact; every box is counted in an octree of fixed-size
// leaf cells (or, where that octree would exceed its memory budget, in the sparse cells
// that decide the same leaves), and a small body whose boxes reach only cells that other
// bodies reach too is removed. Bodies are decided from the smallest, so a body is judged
// against every larger body and the smaller ones that were kept.
#include "ModelSimplifierImpl_SmallBodiesOccupancy.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_BoxOctree.hxx"
#include "ModelSimplifierImpl_SmallBodiesBoxCover.hxx"
#include "ModelSimplifierImpl_SmallBodiesBoxTree.hxx"
#include "ModelSimplifierImpl_SmallBodiesSampling.hxx"
#include "ModelSimplifierImpl_SmallBodiesSparseCells.hxx"

#include <Base/Base_Assert.hxx>

#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>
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
// The sample cells one body may fill, estimated on its box's faces: past it the steps
// grow, so that one large body on a fine grid cannot take unbounded time and memory.
// Within the octree's budget no body reaches it.
constexpr double THE_MAX_SAMPLE_CELLS = 4.0 * 1024.0 * 1024.0;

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

Box Translated(const Box& box, const gp_XYZ& t)
{
    Box moved = box;
    for (int axis = 0; axis < 3; ++axis) {
        moved.Min[axis] += t.Coord(axis + 1);
        moved.Max[axis] += t.Coord(axis + 1);
    }
    return moved;
}

// The sampling steps of a body with box `whole`: the cell size, or a tenth of the body
// across an axis where it is smaller than ten cells; larger where the body would fill
// more than THE_MAX_SAMPLE_CELLS.
gp_XYZ SampleSteps(const Box& whole, double cellSize)
{
    gp_XYZ steps;
    for (int axis = 0; axis < 3; ++axis) {
        const double extent = whole.Extent(axis);
        steps.SetCoord(axis + 1,
                       THE_STEPS_PER_SMALL_BODY * cellSize > extent ? extent / THE_STEPS_PER_SMALL_BODY : cellSize);
    }
    double cells = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        cells += 2.0 * (whole.Extent(u) / steps.Coord(u + 1)) * (whole.Extent(v) / steps.Coord(v + 1));
    }
    if (cells > THE_MAX_SAMPLE_CELLS) {
        steps *= std::sqrt(cells / THE_MAX_SAMPLE_CELLS);
    }
    return steps;
}

// The covering boxes of a body placed by `placement`, whose placed box is `whole`, or
// that whole box. A body that is not flat must have been added to `meshes`.
std::vector<Box> CoveringBoxes(const ModelData_Shape& body, const gp_Trsf& placement, const Box& whole, double cellSize,
                               const ModelSimplifierImpl_ReadingMesh& meshes)
{
    std::vector<Box> boxes;
    // A flat body is not sampled: its covering boxes would all be flat.
    if (!whole.IsFlat()) {
        // A body with a finite box of some size inside the model box: the cell is positive.
        VORNA_ASSERT(cellSize > 0.0 && std::isfinite(cellSize));
        std::vector<gp_XYZ> points =
            SampleMeshedBodyPoints(body.ToOCC(), placement, SampleSteps(whole, cellSize), meshes);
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

// Gives every entry its covering boxes. A body is sampled in its occurrence's own frame
// (placed by the rotation and scale of the occurrence, cells anchored at its
// translation), so every occurrence that differs only by translation moves the same
// boxes; an occurrence placed without translation is sampled exactly in world cells.
// Each (body, rotation and scale) is sampled once, from the box of its first occurrence
// in the entries' order, and each body meshed once. The bodies are meshed, then sampled,
// on several threads when allowed: each cover depends on its body and placement alone,
// so the boxes do not depend on it.
void GiveCoveringBoxes(std::vector<Entry>& entries, double cellSize, bool allowConcurrency)
{
    struct Sampled
    {
        ModelSimplifierImpl_SmallBodiesKey Key; // the body under the occurrence's linear part
        Box Whole;                              // its box in that frame
        std::vector<Box> Boxes;
    };
    std::vector<Sampled> sampled;
    std::unordered_map<ModelSimplifierImpl_SmallBodiesKey, std::size_t, ModelSimplifierImpl_SmallBodiesKeyHash> index;
    std::vector<std::size_t> entrySample(entries.size());
    std::vector<gp_XYZ> translations(entries.size());
    std::vector<TopoDS_Shape> toMesh;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const gp_Trsf& trsf = entries[i].Key->Transformation.ToOCC();
        translations[i] = trsf.TranslationPart();
        gp_Trsf linear = trsf;
        linear.SetTranslationPart(gp_Vec(0, 0, 0));
        ModelSimplifierImpl_SmallBodiesKey local{entries[i].Key->Body, ModelData_Transformation(linear)};
        const auto found = index.find(local);
        if (found != index.end()) {
            entrySample[i] = found->second;
            continue;
        }
        entrySample[i] = sampled.size();
        index.emplace(local, sampled.size());
        const Box whole = Translated(ToBox(entries[i].Record->Box), translations[i].Reversed());
        if (!whole.IsFlat()) {
            toMesh.push_back(local.Body.ToOCC());
        }
        sampled.push_back({std::move(local), whole, {}});
    }
    ModelSimplifierImpl_ReadingMesh meshes;
    meshes.Add(toMesh, allowConcurrency);
    AdvancedGeomImpl_ParallelForInOrder(allowConcurrency, sampled.size(), [&](std::size_t i) {
        Sampled& s = sampled[i];
        s.Boxes = CoveringBoxes(s.Key.Body, s.Key.Transformation.ToOCC(), s.Whole, cellSize, meshes);
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<Box>& local = sampled[entrySample[i]].Boxes;
        entries[i].Boxes.reserve(local.size());
        for (const Box& box : local) {
            entries[i].Boxes.push_back(Translated(box, translations[i]));
        }
    }
}

// The occupancy counts in the octree, for grids within its budget.
class OctreeOccupancy
{
public:
    OctreeOccupancy(const double center[3], double half, const ModelSimplifierImpl_SmallBodiesGrid& grid)
        : myOctree(center, half, grid.CellSize, grid.Depth)
    {
    }
    void Insert(const Box& box, std::size_t) { myOctree.Insert(box); }
    bool IsCovered(const std::vector<Box>& boxes, std::size_t)
    {
        myOctree.BeginQuery();
        for (const Box& box : boxes) {
            if (!myOctree.IsCovered(box)) {
                return false;
            }
        }
        return true;
    }
    void Remove(const std::vector<Box>& boxes, std::size_t)
    {
        for (const Box& box : boxes) {
            myOctree.Remove(box);
        }
    }

private:
    ModelSimplifierImpl_BoxOctree myOctree;
};

// The same cells decided over the boxes themselves, for grids past the budget.
class SparseOccupancy
{
public:
    SparseOccupancy(const double center[3], double half, const ModelSimplifierImpl_SmallBodiesGrid& grid)
        : myCells(center, half, grid.Depth)
    {
    }
    void Insert(const Box& box, std::size_t owner) { myCells.Insert(box, owner); }
    bool IsCovered(const std::vector<Box>& boxes, std::size_t owner)
    {
        for (const Box& box : boxes) {
            if (!myCells.IsCovered(box, owner)) {
                return false;
            }
        }
        return true;
    }
    void Remove(const std::vector<Box>&, std::size_t owner) { myCells.Remove(owner); }

private:
    ModelSimplifierImpl_SmallBodiesSparseCells myCells;
};

// Inserts every entry's boxes, then decides the entries from the smallest.
template <class Occupancy>
void Decide(std::vector<Entry>& entries, double sizeLimit, Occupancy& occupancy,
            ModelSimplifierImpl_SmallBodiesKeepSet& keep)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (const Box& box : entries[i].Boxes) {
            occupancy.Insert(box, i);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.Diagonal > sizeLimit || !occupancy.IsCovered(entry.Boxes, i)) {
            keep.insert(*entry.Key);
            continue;
        }
        occupancy.Remove(entry.Boxes, i);
    }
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

ModelSimplifierImpl_SmallBodiesGrid SmallBodiesGrid(const ModelData_Box& modelBox, double visualQualityThreshold,
                                                    double octreeBudget)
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
               octreeBudget;
    };
    const double cell = visualQualityThreshold * smallest;
    if (cell > 0.0) {
        // The depth at which a node's edge first is at most the cell size.
        int depth = 0;
        while (depth < THE_SMALL_BODIES_MAX_SPARSE_DEPTH && std::ldexp(largest, -depth) > cell) {
            ++depth;
        }
        if (std::ldexp(largest, -depth) <= cell) {
            grid.CellSize = cell;
            grid.Depth = depth;
            grid.IsSparse = depth > THE_SMALL_BODIES_MAX_DEPTH || !fits(depth);
            return grid;
        }
    }
    // No cell from the threshold: the finest leaf level whose octree stays within the budget.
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
                         double threshold, double visualQualityThreshold, ModelSimplifierImpl_SmallBodiesKeepSet& keep,
                         double octreeBudget, bool allowConcurrency)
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

    const ModelSimplifierImpl_SmallBodiesGrid grid = SmallBodiesGrid(modelBox, visualQualityThreshold, octreeBudget);
    // Every record has a finite box inside the model box; only a model box of no size
    // (every body a point) gives no cell, and then no body is sampled (all are flat).
    VORNA_ASSERT(std::isfinite(grid.CellSize) && grid.CellSize >= 0.0);
    // Only the cells that small bodies reach are ever asked about: a large body whose box
    // stays two cells away from every small one can cover none of them (a box reaches
    // the cells its closed box meets, and leaves are at most a cell across). It is kept
    // without being sampled. So is a small body whose box stays two cells away from every
    // other body's: no other body reaches any of its cells, so it is not covered, and it
    // reaches no cell of another small body, so it covers nothing. Neither is meshed.
    const double sizeLimit = threshold * modelBox.Diagonal();
    const double margin = 2.0 * grid.CellSize;
    ModelSimplifierImpl_SmallBodiesBoxTree smallBoxes;
    ModelSimplifierImpl_SmallBodiesBoxTree allBoxes;
    const bool hasLarge = std::any_of(entries.begin(), entries.end(),
                                      [sizeLimit](const Entry& entry) { return entry.Diagonal > sizeLimit; });
    bool hasSmall = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        allBoxes.Add(i, ToBox(entries[i].Record->Box));
        // The small bodies' own tree is asked about large bodies only.
        if (!(entries[i].Diagonal > sizeLimit)) {
            hasSmall = true;
            if (hasLarge) {
                smallBoxes.Add(i, ToBox(entries[i].Record->Box));
            }
        }
    }
    std::vector<Entry> taking;
    taking.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        const Box box = ToBox(entry.Record->Box);
        const bool alone = entry.Diagonal > sizeLimit ? !(hasSmall && smallBoxes.Meets(box, margin))
                                                      : !allBoxes.MeetsOther(i, box, margin);
        if (alone) {
            keep.insert(*entry.Key);
        } else {
            taking.push_back(std::move(entry));
        }
    }
    entries.swap(taking);
    if (entries.empty()) {
        return;
    }

    GiveCoveringBoxes(entries, grid.CellSize, allowConcurrency);

    const ModelData_Point center = modelBox.Center();
    const double rootCenter[3] = {center.X(), center.Y(), center.Z()};
    const double rootHalf =
        0.5 * std::max({std::abs(modelBox.XRange()), std::abs(modelBox.YRange()), std::abs(modelBox.ZRange())});
    if (grid.IsSparse) {
        SparseOccupancy occupancy(rootCenter, rootHalf, grid);
        Decide(entries, sizeLimit, occupancy, keep);
    } else {
        OctreeOccupancy occupancy(rootCenter, rootHalf, grid);
        Decide(entries, sizeLimit, occupancy, keep);
    }
}

} // namespace internal
} // namespace vorna
