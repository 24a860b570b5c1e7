// Box tree of the small-bodies occupancy test over OCCT's unbalanced binary tree of
// boxes, filled in random order.
#include "ModelSimplifierImpl_SmallBodiesBoxTree.hxx"

#include <Base/Base_Assert.hxx>

namespace vorna {
namespace internal {

namespace {

Bnd_Box ToBnd(const ModelSimplifierImpl_SmallBodiesBox& box, double margin)
{
    Bnd_Box bnd;
    bnd.Update(box.Min[0] - margin, box.Min[1] - margin, box.Min[2] - margin, box.Max[0] + margin, box.Max[1] + margin,
               box.Max[2] + margin);
    return bnd;
}

// Collects the boxes that meet a query box, or stops at the first one not under `skipped`.
class MeetingSelector : public NCollection_UBTree<std::size_t, Bnd_Box>::Selector
{
public:
    MeetingSelector(const Bnd_Box& query, std::vector<std::size_t>* found,
                    std::size_t skipped = static_cast<std::size_t>(-1))
        : myQuery(query), myFound(found), mySkipped(skipped)
    {
    }
    Standard_Boolean Reject(const Bnd_Box& box) const override { return myQuery.IsOut(box); }
    Standard_Boolean Accept(const std::size_t& index) override
    {
        if (index == mySkipped) {
            return Standard_False;
        }
        if (myFound == nullptr) {
            myStop = Standard_True;
        } else {
            myFound->push_back(index);
        }
        return Standard_True;
    }

private:
    Bnd_Box myQuery;
    std::vector<std::size_t>* myFound;
    std::size_t mySkipped;
};

} // namespace

ModelSimplifierImpl_SmallBodiesBoxTree::ModelSimplifierImpl_SmallBodiesBoxTree()
    : myFiller(new NCollection_UBTreeFiller<std::size_t, Bnd_Box>(myTree))
{
}

void ModelSimplifierImpl_SmallBodiesBoxTree::Add(std::size_t index, const Box& box)
{
    VORNA_ASSERT(myFiller != nullptr);
    myFiller->Add(index, ToBnd(box, 0.0));
}

void ModelSimplifierImpl_SmallBodiesBoxTree::Fill()
{
    if (myFiller) {
        myFiller->Fill();
        myFiller.reset();
    }
}

void ModelSimplifierImpl_SmallBodiesBoxTree::Select(const Box& box, double margin, std::vector<std::size_t>& found)
{
    Fill();
    MeetingSelector selector(ToBnd(box, margin), &found);
    myTree.Select(selector);
}

bool ModelSimplifierImpl_SmallBodiesBoxTree::Meets(const Box& box, double margin)
{
    Fill();
    MeetingSelector selector(ToBnd(box, margin), nullptr);
    return myTree.Select(selector) > 0;
}

bool ModelSimplifierImpl_SmallBodiesBoxTree::MeetsOther(std::size_t index, const Box& box, double margin)
{
    Fill();
    MeetingSelector selector(ToBnd(box, margin), nullptr, index);
    return myTree.Select(selector) > 0;
}

} // namespace internal
} // namespace vorna
