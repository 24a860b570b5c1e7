// Occupancy octree of axis-aligned boxes: every leaf cell counts the boxes that reach
// it, and a query tells whether every leaf that a body's boxes reach is also reached
// by a box of another body.
#ifndef VORNA_MODELSIMPLIFIERIMPL_BOXOCTREE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_BOXOCTREE_HXX

#include "ModelSimplifierImpl_SmallBodiesBox.hxx"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_BoxOctree
{
public:
    using Box = ModelSimplifierImpl_SmallBodiesBox;

    // A cubic cell: center +- half on every axis. Children are created only where a
    // box reaches; the octree owns every node.
    struct Node
    {
        double Center[3];
        double Half;
        // Box insertions that reached this leaf.
        std::int64_t Count = 0;
        // Per-query bookkeeping of IsCovered: the count left for the current query.
        std::int64_t Remaining = 0;
        std::uint64_t LastQuery = ~std::uint64_t(0);
        Node* Children[8] = {};
    };

    // The root cell is center +- half. A node is a leaf when its edge is at most
    // `cellSize`, or at depth `maxDepth` (which keeps the subdivision finite whatever
    // the cell size: zero, negative or not a number).
    ModelSimplifierImpl_BoxOctree(const double center[3], double half, double cellSize, int maxDepth);

    ModelSimplifierImpl_BoxOctree(const ModelSimplifierImpl_BoxOctree&) = delete;
    ModelSimplifierImpl_BoxOctree& operator=(const ModelSimplifierImpl_BoxOctree&) = delete;

    // The part of `box` inside the cell of the node's child `octant` (bit 4: +x, bit 2:
    // +y, bit 1: +z). True when it is not empty; a box that only touches the octant's
    // boundary counts.
    static bool ClipToOctant(const Node& node, int octant, const Box& box, Box& clipped);

    // Counts the box in every leaf it reaches.
    void Insert(const Box& box);
    // Starts a new query: the leaves' per-query counters of earlier queries are ignored.
    void BeginQuery() { ++myQueryId; }
    // Within the current query: true when every leaf the box reaches is also reached by
    // a box that is not one of the boxes tested so far in this query.
    bool IsCovered(const Box& box);
    // Takes an inserted box out of the counts.
    void Remove(const Box& box);

    const Node& Root() const { return myNodes.front(); }
    double CellSize() const { return myCellSize; }
    std::size_t NodeCount() const { return myNodes.size(); }

private:
    bool IsLeaf(const Node& node) const { return myCellSize >= 2.0 * node.Half || node.Half <= myLeafHalf; }
    Node& Child(Node& node, int octant);
    void Insert(Node& node, const Box& box);
    bool IsCovered(Node& node, const Box& box);
    void Remove(Node& node, const Box& box);

    std::deque<Node> myNodes; // the root first; stable addresses
    double myCellSize;
    double myLeafHalf; // the half edge of a node at the largest depth
    std::uint64_t myQueryId = 0;
};

} // namespace internal
} // namespace vorna

#endif
