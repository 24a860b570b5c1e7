// The hole graph of one split: a node per piece, a record per opening of a piece, and a
// link per cut (the openings that share edges). The grouping then decides, cut by cut,
// whether the cut stays (each side closes its opening) or is dissolved (the pieces on
// both sides are glued back into one group).
#ifndef VORNA_ALGOSPLITTER_HOLEGRAPH_HXX
#define VORNA_ALGOSPLITTER_HOLEGRAPH_HXX

#include "AdvancedGeomImpl_InterferenceChecker.hxx"
#include "AlgoSplitter_HoleSewerDispatcher.hxx"
#include "AlgoSplitter_Holes.hxx"

#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cstddef>
#include <list>
#include <unordered_set>
#include <vector>

namespace vorna {
namespace internal {

// A set of indices that iterates in insertion order, so that groups, their faces and
// their links come out the same on every run.
class AlgoSplitter_IndexSet
{
public:
    bool Insert(std::size_t index)
    {
        if (!myMembers.insert(index).second) {
            return false;
        }
        myOrder.push_back(index);
        return true;
    }
    bool Contains(std::size_t index) const { return myMembers.count(index) != 0; }
    void Erase(std::size_t index)
    {
        if (myMembers.erase(index) != 0) {
            myOrder.erase(std::remove(myOrder.begin(), myOrder.end(), index), myOrder.end());
        }
    }
    void Clear()
    {
        myOrder.clear();
        myMembers.clear();
    }
    bool IsEmpty() const { return myOrder.empty(); }
    std::size_t Size() const { return myOrder.size(); }
    std::vector<std::size_t>::const_iterator begin() const { return myOrder.begin(); }
    std::vector<std::size_t>::const_iterator end() const { return myOrder.end(); }
    const std::unordered_set<std::size_t>& ToHashSet() const { return myMembers; }

private:
    std::vector<std::size_t> myOrder;
    // Membership only; the order comes from myOrder.
    std::unordered_set<std::size_t> myMembers;
};

enum AlgoSplitter_PieceState
{
    AlgoSplitter_PS_Normal = 0,
    AlgoSplitter_PS_Replaced = 1,
    AlgoSplitter_PS_SinglePlanarFace = 2
};
enum AlgoSplitter_HoleState
{
    AlgoSplitter_HS_New = 0,
    AlgoSplitter_HS_Sewn = 1,
    AlgoSplitter_HS_Accepted = 2
};

struct AlgoSplitter_PieceNode
{
    // The piece's own faces first; merging moves other nodes' faces to the end.
    std::list<TopoDS_Shape> Faces;
    std::list<std::size_t> Links;
    int State = AlgoSplitter_PS_Normal;
    bool Visited = false;
    std::size_t PrimaryLink = 0;
    std::size_t PrimaryHole = 0;
    TopoDS_Shape Replacement;
};

struct AlgoSplitter_HoleRecord
{
    AlgoSplitter_HolePtr Hole;
    // The group that owns the hole now (its piece's node at first).
    std::size_t Node = 0;
    // The group against whose edges the patch was last tested.
    std::size_t LastGroup = 0;
    int State = AlgoSplitter_HS_New;
};

struct AlgoSplitter_HoleLink
{
    std::list<std::size_t> Holes;
    AlgoSplitter_IndexSet Nodes;
    bool Done = false;
};

struct AlgoSplitter_SplitContext
{
    AlgoSplitter_SplitContext(bool performInterferenceCheck, bool sewComplexHoles)
        : PerformInterferenceCheck(performInterferenceCheck), SewComplexHoles(sewComplexHoles)
    {
    }

    std::vector<AlgoSplitter_PieceNode> Nodes;
    std::vector<AlgoSplitter_HoleLink> Links;
    std::vector<AlgoSplitter_HoleRecord> HoleRecords;
    std::size_t CurrentGroup = 0;
    std::vector<std::size_t> GroupOrder;
    AlgoSplitter_IndexSet AbsorbSet;
    AlgoSplitter_IndexSet MergedSet;
    AlgoSplitter_HoleSewerDispatcher Sewer;
    // Solid index i is piece i.
    AdvancedGeomImpl_InterferenceChecker Checker;
    bool PerformInterferenceCheck;
    bool SewComplexHoles;
};

// Nodes, hole records and links for the pieces. The pieces must outlive the context
// (the holes refer to them) and must not move.
void BuildHoleGraph(AlgoSplitter_SplitContext& context, const std::vector<TopoDS_Shape>& pieces);

// Groups the pieces: fills GroupOrder with the nodes that started a group.
void GroupHoles(AlgoSplitter_SplitContext& context);

// Whether the patch of the record closes its hole exactly: every boundary edge used an
// odd number of times by the patch, every other patch edge an even number of times.
bool IsHolePatchValid(const AlgoSplitter_HoleRecord& record);

} // namespace internal
} // namespace vorna

#endif
