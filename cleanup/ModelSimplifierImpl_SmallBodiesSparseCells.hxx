// Occupancy of the same leaf cells as the octree's, decided exactly without storing the
// cells: the boxes are kept in a box tree, and a query compares a body's cells with the
// cells that the boxes of the other bodies reach. Memory grows with the number of boxes,
// not with the number of cells, so the cell size need not grow with the model.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESSPARSECELLS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESSPARSECELLS_HXX

#include "ModelSimplifierImpl_SmallBodiesBox.hxx"
#include "ModelSimplifierImpl_SmallBodiesBoxTree.hxx"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_SmallBodiesSparseCells
{
public:
    using Box = ModelSimplifierImpl_SmallBodiesBox;

    // A block of cells: indices Lo to Hi (inclusive) on every axis.
    struct CellRange
    {
        std::int64_t Lo[3];
        std::int64_t Hi[3];

        bool IsEmpty() const { return Lo[0] > Hi[0] || Lo[1] > Hi[1] || Lo[2] > Hi[2]; }
        bool Contains(const CellRange& other) const;
        CellRange Intersected(const CellRange& other) const;
    };

    // The cells of edge `leaf` that tile the root cube (`center` +- `half`) at `depth`:
    // 2^depth cells along each axis, cell i of an axis spanning
    // [center - half + i leaf, center - half + (i + 1) leaf].
    ModelSimplifierImpl_SmallBodiesSparseCells(const double center[3], double half, int depth);

    // The cells that the closed box reaches, boundary cells included.
    CellRange CellsOf(const Box& box) const;

    // Adds a box of the body `owner`. Every box is added before the first query.
    void Insert(const Box& box, std::size_t owner);
    // True when every cell that `box` reaches is also reached by a box of a body other
    // than `owner` that has not been removed.
    bool IsCovered(const Box& box, std::size_t owner);
    // Takes every box of `owner` out: from now on they cover nothing.
    void Remove(std::size_t owner);

private:
    struct Item
    {
        std::size_t Owner;
        CellRange Cells;
        bool IsPresent;
    };

    // Whether the union of `cover` holds every cell of `range`.
    static bool IsCoveredBy(const CellRange& range, const std::vector<CellRange>& cover);

    double myOrigin[3];
    double myLeaf;
    std::int64_t myLastCell;
    std::vector<Item> myItems;
    std::vector<std::vector<std::size_t>> myItemsOf; // by owner
    ModelSimplifierImpl_SmallBodiesBoxTree myTree;
};

} // namespace internal
} // namespace vorna

#endif
