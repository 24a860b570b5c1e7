// Closes an opening that is neither planar, an inner loop, nor bounded by B-spline
// edges with several planar faces: curved edges lying in no plane are replaced by
// straight edges (the sliver between is filled by a ruled face), then the loop of edges
// is split into runs of consecutive coplanar edges, and the most promising run is closed
// by a straight chord into a planar face and cut off the loop, until the loop is used up
// or no run can be closed.
#ifndef VORNA_ALGOSPLITTER_MULTIPLANARPATCH_HXX
#define VORNA_ALGOSPLITTER_MULTIPLANARPATCH_HXX

#include "AlgoSplitter_Holes.hxx"
#include "AlgoSplitter_RunClosing.hxx"

#include <gp_Pln.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Consecutive loop edges lying in one plane.
struct AlgoSplitter_PlanarRun
{
    gp_Pln Plane;
    std::vector<TopoDS_Edge> Edges;
};

// The piece (its shell marked modifiable) with every ruled and planar face made here
// added, and those faces appended to PatchFaces; Status 0 only when a curved edge cannot
// be straightened. Whether the faces close the opening is judged by the hole graph.
TopoDS_Shape PatchMultiPlanarHole(AlgoSplitter_MultiPlanarHole& hole);

// The wire's edges in connection order, each with its own orientation.
std::vector<TopoDS_Edge> OrderedWireEdges(const TopoDS_Wire& wire);

// The planes spanned by consecutive loop edges (the last paired with the first), each
// once, in order of first appearance.
std::vector<gp_Pln> CandidatePlanes(const std::vector<TopoDS_Edge>& loop, const AlgoSplitter_StraightEdgeSet& straight);

std::vector<AlgoSplitter_PlanarRun> SplitLoopIntoPlanarRuns(const std::vector<TopoDS_Edge>& loop,
                                                            const std::vector<gp_Pln>& planes,
                                                            const AlgoSplitter_StraightEdgeSet& straight);

} // namespace internal
} // namespace vorna

#endif
