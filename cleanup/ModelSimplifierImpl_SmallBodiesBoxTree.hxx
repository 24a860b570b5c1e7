// A box tree over indexed axis-aligned boxes of the small-bodies occupancy test: which
// boxes meet a query box.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOXTREE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOXTREE_HXX

#include "ModelSimplifierImpl_SmallBodiesBox.hxx"

#include <Bnd_Box.hxx>
#include <NCollection_UBTree.hxx>
#include <NCollection_UBTreeFiller.hxx>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_SmallBodiesBoxTree
{
public:
    using Box = ModelSimplifierImpl_SmallBodiesBox;

    ModelSimplifierImpl_SmallBodiesBoxTree();

    // Adds a box under `index`. Every box is added before the first query.
    void Add(std::size_t index, const Box& box);
    // Appends to `found` the indices of the boxes that meet `box` grown by `margin` on
    // every side (touching counts).
    void Select(const Box& box, double margin, std::vector<std::size_t>& found);
    // Whether some box meets `box` grown by `margin`.
    bool Meets(const Box& box, double margin);
    // Whether some box other than the one under `index` meets `box` grown by `margin`.
    bool MeetsOther(std::size_t index, const Box& box, double margin);

private:
    using Tree = NCollection_UBTree<std::size_t, Bnd_Box>;
    void Fill();

    Tree myTree;
    // Filled in random order, which keeps the tree balanced whatever the order of Add.
    std::unique_ptr<NCollection_UBTreeFiller<std::size_t, Bnd_Box>> myFiller;
};

} // namespace internal
} // namespace vorna

#endif
