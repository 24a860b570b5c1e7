// Answers whether any edge of a given solid (or shell) of a list crosses one of a list of
// faces: the test that a cap, put in place, would cut through the edges of the piece
// that receives it. The edges of every solid go into one box tree once; solids can then
// be merged under one index, keeping the previous labelling as a snapshot.
#ifndef VORNA_ADVANCEDGEOMIMPL_INTERFERENCECHECKER_HXX
#define VORNA_ADVANCEDGEOMIMPL_INTERFERENCECHECKER_HXX

#include <Bnd_Box.hxx>
#include <Bnd_OBB.hxx>
#include <IntTools_Context.hxx>
#include <NCollection_UBTree.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace vorna {
namespace internal {

class AdvancedGeomImpl_InterferenceChecker
{
public:
    AdvancedGeomImpl_InterferenceChecker();

    // Fills the tree with the non-degenerated edges of every solid (each distinct edge of
    // a solid once, an edge shared by two solids once for each), labelled with the
    // solid's index. Called once.
    void BuildEdgeTree(const std::vector<TopoDS_Shape>& solids);

    // True when some edge that counts as `solid` (in the current labelling, or in the
    // snapshot taken before the last remap) crosses one of the faces. Edges that meet a
    // face at one of its vertices do not count. `solid` must be an index of the list.
    bool HasInterference(const std::vector<TopoDS_Shape>& faces, std::size_t solid, bool useSnapshot);

    // Takes a snapshot of the current labelling, then relabels every solid whose current
    // index is in `merged` with `newIndex`.
    void RemapSolidIndex(const std::unordered_set<std::size_t>& merged, std::size_t newIndex);

    std::size_t NumberOfEdges() const { return myEdges.size(); }
    // The number of exact edge-face intersections run so far.
    std::size_t NumberOfExactTests() const { return myExactTests; }
    // The number of HasInterference calls so far.
    std::size_t NumberOfQueries() const { return myQueries; }

private:
    class InterferenceWorker;
    using EdgeTree = NCollection_UBTree<std::size_t, Bnd_Box>;

    // The oriented box of an edge, built by the context on the first test that needs it
    // (most edges are pruned by their axis-aligned box or their solid before) and once.
    const Bnd_OBB& EdgeOBB(std::size_t edgeIndex);

    Handle(IntTools_Context) myContext;
    EdgeTree myTree;
    std::vector<std::size_t> myEdgeOwner;
    std::vector<std::size_t> mySnapshotMap;
    std::vector<std::size_t> myCurrentMap;
    std::vector<TopoDS_Shape> myEdges;
    std::vector<const Bnd_OBB*> myEdgeOBBs;
    std::size_t myTargetSolid = 0;
    bool myUseSnapshot = false;
    bool myBuilt = false;
    std::size_t myExactTests = 0;
    std::size_t myQueries = 0;
};

} // namespace internal
} // namespace vorna

#endif
