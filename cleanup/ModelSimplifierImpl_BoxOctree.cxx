// Occupancy octree of axis-aligned boxes (an octree after D. Meagher, "Geometric
// modeling using octree encoding", Computer Graphics and Image Processing 19(2), 1982),
// with per-leaf insertion counts and per-query counters, so that successive coverage
// queries need no clearing between them.
#include "ModelSimplifierImpl_BoxOctree.hxx"

#include <Base/Base_Assert.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace vorna {
namespace internal {

namespace {

// Sign of each axis for an octant: the bit of value 4 selects x, 2 selects y, 1 selects z.
inline double OctantSign(int octant, int axis)
{
    return (octant & (4 >> axis)) ? 1.0 : -1.0;
}

} // namespace

ModelSimplifierImpl_BoxOctree::ModelSimplifierImpl_BoxOctree(const double center[3], double half, double cellSize,
                                                             int maxDepth)
    : myCellSize(cellSize), myMaxDepth(std::max(0, maxDepth))
{
    for (int axis = 0; axis < 3; ++axis) {
        myRoot.Center[axis] = center[axis];
    }
    myRoot.Half = half;
    // The root is node 0; blocks of children start at multiples of eight, so that no
    // block straddles two chunks and index 0 can mean "no children".
    myChunks.emplace_back(new Node[THE_CHUNK_NODES]);
    myNodeCount = 8;
}

ModelSimplifierImpl_BoxOctree::Cell ModelSimplifierImpl_BoxOctree::ChildCell(const Cell& cell, int octant)
{
    Cell child;
    child.Half = cell.Half * 0.5;
    for (int axis = 0; axis < 3; ++axis) {
        child.Center[axis] = cell.Center[axis] + child.Half * OctantSign(octant, axis);
    }
    return child;
}

bool ModelSimplifierImpl_BoxOctree::ClipToOctant(const Cell& cell, int octant, const Box& box, Box& clipped)
{
    const double childHalf = cell.Half * 0.5;
    for (int axis = 0; axis < 3; ++axis) {
        const double center = cell.Center[axis] + childHalf * OctantSign(octant, axis);
        clipped.Min[axis] = std::max(box.Min[axis], center - childHalf);
        clipped.Max[axis] = std::min(box.Max[axis], center + childHalf);
        if (!(clipped.Max[axis] >= clipped.Min[axis])) {
            return false;
        }
    }
    return true;
}

std::size_t ModelSimplifierImpl_BoxOctree::LeafCount() const
{
    std::size_t leaves = 0;
    for (std::size_t i = 0; i < myNodeCount; ++i) {
        if (i > 0 && i < 8) {
            continue; // not used
        }
        const Node& node = At(static_cast<std::uint32_t>(i));
        leaves += node.Children == 0 && node.Count > 0;
    }
    return leaves;
}

std::uint32_t ModelSimplifierImpl_BoxOctree::Children(std::uint32_t node)
{
    if (At(node).Children == 0) {
        // Node indices are 32-bit; the cell size keeps the octree far below that.
        if (myNodeCount + 8 > std::numeric_limits<std::uint32_t>::max()) {
            throw std::bad_alloc();
        }
        const std::uint32_t first = static_cast<std::uint32_t>(myNodeCount);
        VORNA_ASSERT(first % 8 == 0);
        if ((myNodeCount >> THE_CHUNK_BITS) >= myChunks.size()) {
            myChunks.emplace_back(new Node[THE_CHUNK_NODES]);
        }
        myNodeCount += 8;
        At(node).Children = first;
    }
    return At(node).Children;
}

void ModelSimplifierImpl_BoxOctree::Insert(const Box& box)
{
    Insert(0, myRoot, 0, box);
}

void ModelSimplifierImpl_BoxOctree::Insert(std::uint32_t node, const Cell& cell, int depth, const Box& box)
{
    if (IsLeaf(cell, depth)) {
        VORNA_ASSERT(At(node).Count < std::numeric_limits<std::int32_t>::max());
        ++At(node).Count;
        return;
    }
    Box clipped;
    for (int octant = 0; octant < 8; ++octant) {
        if (ClipToOctant(cell, octant, box, clipped)) {
            const std::uint32_t first = Children(node);
            Insert(first + octant, ChildCell(cell, octant), depth + 1, clipped);
        }
    }
}

bool ModelSimplifierImpl_BoxOctree::IsCovered(const Box& box)
{
    return IsCovered(0, myRoot, 0, box);
}

bool ModelSimplifierImpl_BoxOctree::IsCovered(std::uint32_t node, const Cell& cell, int depth, const Box& box)
{
    Node& n = At(node);
    if (IsLeaf(cell, depth)) {
        // The first visit in a query starts from the leaf's count; each visit uses up
        // one insertion, so the leaf is covered while another body's insertion is left.
        const std::int32_t value = n.LastQuery == myQueryId ? n.Remaining : n.Count;
        n.LastQuery = myQueryId;
        n.Remaining = value - 1;
        return value > 1;
    }
    if (n.Children == 0) {
        return false; // no box ever reached this cell
    }
    const std::uint32_t first = n.Children;
    Box clipped;
    for (int octant = 0; octant < 8; ++octant) {
        if (ClipToOctant(cell, octant, box, clipped) &&
            !IsCovered(first + octant, ChildCell(cell, octant), depth + 1, clipped)) {
            return false;
        }
    }
    return true;
}

void ModelSimplifierImpl_BoxOctree::Remove(const Box& box)
{
    Remove(0, myRoot, 0, box);
}

void ModelSimplifierImpl_BoxOctree::Remove(std::uint32_t node, const Cell& cell, int depth, const Box& box)
{
    Node& n = At(node);
    if (IsLeaf(cell, depth)) {
        // Only boxes that were inserted are taken out.
        VORNA_ASSERT(n.Count > 0);
        --n.Count;
        return;
    }
    if (n.Children == 0) {
        return;
    }
    const std::uint32_t first = n.Children;
    Box clipped;
    for (int octant = 0; octant < 8; ++octant) {
        if (ClipToOctant(cell, octant, box, clipped)) {
            Remove(first + octant, ChildCell(cell, octant), depth + 1, clipped);
        }
    }
}

} // namespace internal
} // namespace vorna
