// Occupancy octree of axis-aligned boxes: every leaf cell counts the boxes that reach
// it, and a query tells whether every leaf that a body's boxes reach is also reached
// by a box of another body.
#ifndef VORNA_MODELSIMPLIFIERIMPL_BOXOCTREE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_BOXOCTREE_HXX

#include "ModelSimplifierImpl_SmallBodiesBox.hxx"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorna {
namespace internal {

// The octree is compact, 16 bytes a node: a node keeps neither its cell nor its
// children's addresses. Cells are derived while descending from the root, and the
// eight children of a node are made together, the first time a box reaches one of
// them, as one block of consecutive nodes.
class ModelSimplifierImpl_BoxOctree
{
public:
    using Box = ModelSimplifierImpl_SmallBodiesBox;

    // A cubic cell: center +- half on every axis.
    struct Cell
    {
        double Center[3];
        double Half;
    };

    struct Node
    {
        // Box insertions that reached this leaf.
        std::int32_t Count = 0;
        // Per-query bookkeeping of IsCovered: the count left for the current query.
        std::int32_t Remaining = 0;
        std::uint32_t LastQuery = ~std::uint32_t(0);
        // The first of the eight children (in octant order), 0 while there are none.
        std::uint32_t Children = 0;
    };

    // The root cell is center +- half. A node is a leaf when its edge is at most
    // `cellSize`, or at depth `maxDepth` (which keeps the subdivision finite whatever
    // the cell size: zero, negative or not a number).
    ModelSimplifierImpl_BoxOctree(const double center[3], double half, double cellSize, int maxDepth);

    ModelSimplifierImpl_BoxOctree(const ModelSimplifierImpl_BoxOctree&) = delete;
    ModelSimplifierImpl_BoxOctree& operator=(const ModelSimplifierImpl_BoxOctree&) = delete;

    // The cell of the child `octant` of `cell` (bit 4: +x, bit 2: +y, bit 1: +z).
    static Cell ChildCell(const Cell& cell, int octant);
    // The part of `box` inside the cell of the child `octant` of `cell`. True when it is
    // not empty; a box that only touches the octant's boundary counts.
    static bool ClipToOctant(const Cell& cell, int octant, const Box& box, Box& clipped);

    // Counts the box in every leaf it reaches.
    void Insert(const Box& box);
    // Starts a new query: the leaves' per-query counters of earlier queries are ignored.
    void BeginQuery() { ++myQueryId; }
    // Within the current query: true when every leaf the box reaches is also reached by
    // a box that is not one of the boxes tested so far in this query. A box that reaches
    // a cell no inserted box reached is not covered.
    bool IsCovered(const Box& box);
    // Takes an inserted box out of the counts.
    void Remove(const Box& box);

    const Cell& RootCell() const { return myRoot; }
    double CellSize() const { return myCellSize; }
    // Nodes made: the root and the blocks of children.
    std::size_t NodeCount() const { return myNodeCount - 7; }
    // Nodes that are leaves and were reached by a box at least once.
    std::size_t LeafCount() const;
    // Bytes held by the nodes.
    std::size_t NodeBytes() const { return myChunks.size() * THE_CHUNK_NODES * sizeof(Node); }

private:
    static constexpr std::size_t THE_CHUNK_BITS = 12;
    static constexpr std::size_t THE_CHUNK_NODES = std::size_t(1) << THE_CHUNK_BITS;

    bool IsLeaf(const Cell& cell, int depth) const { return myCellSize >= 2.0 * cell.Half || depth >= myMaxDepth; }
    Node& At(std::uint32_t index) { return myChunks[index >> THE_CHUNK_BITS][index & (THE_CHUNK_NODES - 1)]; }
    const Node& At(std::uint32_t index) const
    {
        return myChunks[index >> THE_CHUNK_BITS][index & (THE_CHUNK_NODES - 1)];
    }
    // The first child of the node, made with its seven siblings when missing.
    std::uint32_t Children(std::uint32_t node);
    void Insert(std::uint32_t node, const Cell& cell, int depth, const Box& box);
    bool IsCovered(std::uint32_t node, const Cell& cell, int depth, const Box& box);
    void Remove(std::uint32_t node, const Cell& cell, int depth, const Box& box);

    std::vector<std::unique_ptr<Node[]>> myChunks; // node i: chunk i >> THE_CHUNK_BITS
    std::size_t myNodeCount = 0;                   // the next free index; 1 to 7 are not used
    Cell myRoot;
    double myCellSize;
    int myMaxDepth;
    std::uint32_t myQueryId = 0;
};

} // namespace internal
} // namespace vorna

#endif
