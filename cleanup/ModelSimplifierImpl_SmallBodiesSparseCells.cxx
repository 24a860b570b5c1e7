// Exact cell occupancy over a box tree (NCollection_UBTree). A query gathers the boxes
// of other bodies near the queried box, turns each into the block of cells it reaches,
// and tests whether those blocks cover the queried block by splitting it along the
// blocks' faces until every piece lies inside one block or outside all of them (a
// Klee's-measure style partition, cf. J. L. Bentley, "Algorithms for Klee's rectangle
// problems", 1977): the cost follows the arrangement of the nearby boxes, not the number
// of cells.
#include "ModelSimplifierImpl_SmallBodiesSparseCells.hxx"

#include <Base/Base_Assert.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

using CellRange = ModelSimplifierImpl_SmallBodiesSparseCells::CellRange;

// A cell index from a coordinate in cell units, clamped into [0, last]; not-a-number
// gives 0.
std::int64_t ClampedIndex(double cells, std::int64_t last)
{
    if (!(cells > 0.0)) {
        return 0;
    }
    if (cells >= static_cast<double>(last)) {
        return last;
    }
    return static_cast<std::int64_t>(cells);
}

// The number of cells of a block, as a double: a block may hold more than 2^63 cells.
double CellVolume(const CellRange& range)
{
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        cells *= static_cast<double>(range.Hi[axis] - range.Lo[axis] + 1);
    }
    return cells;
}

} // namespace

bool ModelSimplifierImpl_SmallBodiesSparseCells::CellRange::Contains(const CellRange& other) const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (other.Lo[axis] < Lo[axis] || other.Hi[axis] > Hi[axis]) {
            return false;
        }
    }
    return true;
}

CellRange ModelSimplifierImpl_SmallBodiesSparseCells::CellRange::Intersected(const CellRange& other) const
{
    CellRange result;
    for (int axis = 0; axis < 3; ++axis) {
        result.Lo[axis] = std::max(Lo[axis], other.Lo[axis]);
        result.Hi[axis] = std::min(Hi[axis], other.Hi[axis]);
    }
    return result;
}

ModelSimplifierImpl_SmallBodiesSparseCells::ModelSimplifierImpl_SmallBodiesSparseCells(const double center[3],
                                                                                       double half, int depth)
    : myLeaf(std::ldexp(2.0 * half, -depth)), myLastCell((std::int64_t(1) << depth) - 1)
{
    VORNA_ASSERT(depth >= 0 && depth < 62);
    for (int axis = 0; axis < 3; ++axis) {
        myOrigin[axis] = center[axis] - half;
    }
}

CellRange ModelSimplifierImpl_SmallBodiesSparseCells::CellsOf(const Box& box) const
{
    // Cell i reaches from i to i + 1 in cell units: the closed box [lo, hi] meets the
    // cells from ceil(lo) - 1 to floor(hi).
    CellRange range;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = (box.Min[axis] - myOrigin[axis]) / myLeaf;
        const double hi = (box.Max[axis] - myOrigin[axis]) / myLeaf;
        range.Lo[axis] = ClampedIndex(std::ceil(lo) - 1.0, myLastCell);
        range.Hi[axis] = ClampedIndex(std::floor(hi), myLastCell);
    }
    return range;
}

void ModelSimplifierImpl_SmallBodiesSparseCells::Insert(const Box& box, std::size_t owner)
{
    if (owner >= myItemsOf.size()) {
        myItemsOf.resize(owner + 1);
    }
    myItemsOf[owner].push_back(myItems.size());
    myTree.Add(myItems.size(), box);
    myItems.push_back({owner, CellsOf(box), true});
}

bool ModelSimplifierImpl_SmallBodiesSparseCells::IsCovered(const Box& box, std::size_t owner)
{
    const CellRange range = CellsOf(box);
    // A box reaching a cell of the range lies within a cell of the range's outer cells.
    std::vector<std::size_t> nearby;
    myTree.Select(box, myLeaf, nearby);
    std::vector<CellRange> cover;
    for (std::size_t index : nearby) {
        const Item& item = myItems[index];
        if (item.Owner == owner || !item.IsPresent) {
            continue;
        }
        const CellRange part = item.Cells.Intersected(range);
        if (!part.IsEmpty()) {
            cover.push_back(part);
        }
    }
    return IsCoveredBy(range, cover);
}

bool ModelSimplifierImpl_SmallBodiesSparseCells::IsCoveredBy(const CellRange& range,
                                                             const std::vector<CellRange>& cover)
{
    std::vector<CellRange> meeting;
    for (const CellRange& block : cover) {
        if (block.Contains(range)) {
            return true;
        }
        const CellRange part = block.Intersected(range);
        if (!part.IsEmpty()) {
            meeting.push_back(part);
        }
    }
    if (meeting.empty()) {
        return false;
    }
    // Blocks whose cells add up to fewer than the range's cannot cover it: most ranges
    // that are not covered end here, without splitting.
    double cells = 0.0;
    for (const CellRange& block : meeting) {
        cells += CellVolume(block);
    }
    if (cells < CellVolume(range)) {
        return false;
    }
    // Split along a face of the first block that lies inside the range: one side of the
    // cut holds that block's slab, so the pieces shrink until each is decided.
    const CellRange& first = meeting.front();
    for (int axis = 0; axis < 3; ++axis) {
        std::int64_t cut = 0; // the first index of the upper piece
        if (first.Lo[axis] > range.Lo[axis]) {
            cut = first.Lo[axis];
        } else if (first.Hi[axis] < range.Hi[axis]) {
            cut = first.Hi[axis] + 1;
        } else {
            continue;
        }
        CellRange lower = range;
        CellRange upper = range;
        lower.Hi[axis] = cut - 1;
        upper.Lo[axis] = cut;
        return IsCoveredBy(lower, meeting) && IsCoveredBy(upper, meeting);
    }
    // The first block spans the range on every axis: it contains it.
    VORNA_ASSERT(false);
    return true;
}

void ModelSimplifierImpl_SmallBodiesSparseCells::Remove(std::size_t owner)
{
    if (owner >= myItemsOf.size()) {
        return;
    }
    for (std::size_t index : myItemsOf[owner]) {
        myItems[index].IsPresent = false;
    }
}

} // namespace internal
} // namespace vorna
