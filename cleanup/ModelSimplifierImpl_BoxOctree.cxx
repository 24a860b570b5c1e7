// Occupancy octree of axis-aligned boxes (an octree after D. Meagher, "Geometric
// modeling using octree encoding", Computer Graphics and Image Processing 19(2), 1982),
// with per-leaf insertion counts and per-query counters, so that successive coverage
// queries need no clearing between them.
#include "ModelSimplifierImpl_BoxOctree.hxx"

#include <algorithm>
#include <cmath>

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
    : myCellSize(cellSize), myLeafHalf(std::ldexp(half, -std::max(0, maxDepth)))
{
    Node& root = myNodes.emplace_back();
    for (int axis = 0; axis < 3; ++axis) {
        root.Center[axis] = center[axis];
    }
    root.Half = half;
}

bool ModelSimplifierImpl_BoxOctree::ClipToOctant(const Node& node, int octant, const Box& box, Box& clipped)
{
    const double childHalf = node.Half * 0.5;
    for (int axis = 0; axis < 3; ++axis) {
        const double center = node.Center[axis] + childHalf * OctantSign(octant, axis);
        clipped.Min[axis] = std::max(box.Min[axis], center - childHalf);
        clipped.Max[axis] = std::min(box.Max[axis], center + childHalf);
        if (!(clipped.Max[axis] >= clipped.Min[axis])) {
            return false;
        }
    }
    return true;
}

ModelSimplifierImpl_BoxOctree::Node& ModelSimplifierImpl_BoxOctree::Child(Node& node, int octant)
{
    if (!node.Children[octant]) {
        Node& child = myNodes.emplace_back();
        child.Half = node.Half * 0.5;
        for (int axis = 0; axis < 3; ++axis) {
            child.Center[axis] = node.Center[axis] + child.Half * OctantSign(octant, axis);
        }
        node.Children[octant] = &child;
    }
    return *node.Children[octant];
}

void ModelSimplifierImpl_BoxOctree::Insert(const Box& box)
{
    Insert(myNodes.front(), box);
}

void ModelSimplifierImpl_BoxOctree::Insert(Node& node, const Box& box)
{
    if (IsLeaf(node)) {
        ++node.Count;
        return;
    }
    Box clipped;
    for (int octant = 0; octant < 8; ++octant) {
        if (ClipToOctant(node, octant, box, clipped)) {
            Insert(Child(node, octant), clipped);
        }
    }
}

bool ModelSimplifierImpl_BoxOctree::IsCovered(const Box& box)
{
    return IsCovered(myNodes.front(), box);
}

bool ModelSimplifierImpl_BoxOctree::IsCovered(Node& node, const Box& box)
{
    if (IsLeaf(node)) {
        // The first visit in a query starts from the leaf's count; each visit uses up
        // one insertion, so the leaf is covered while another body's insertion is left.
        const std::int64_t value = node.LastQuery == myQueryId ? node.Remaining : node.Count;
        node.LastQuery = myQueryId;
        node.Remaining = value - 1;
        return value != 1;
    }
    Box clipped;
    for (int octant = 0; octant < 8; ++octant) {
        if (ClipToOctant(node, octant, box, clipped)) {
            // A box never inserted may reach a cell nobody reached: not covered.
            if (!node.Children[octant] || !IsCovered(*node.Children[octant], clipped)) {
                return false;
            }
        }
    }
    return true;
}

void ModelSimplifierImpl_BoxOctree::Remove(const Box& box)
{
    Remove(myNodes.front(), box);
}

void ModelSimplifierImpl_BoxOctree::Remove(Node& node, const Box& box)
{
    if (IsLeaf(node)) {
        --node.Count;
        return;
    }
    Box clipped;
    for (int octant = 0; octant < 8; ++octant) {
        if (node.Children[octant] && ClipToOctant(node, octant, box, clipped)) {
            Remove(*node.Children[octant], clipped);
        }
    }
}

} // namespace internal
} // namespace vorna
