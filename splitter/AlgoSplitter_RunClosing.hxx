// The small geometric decisions of multi-planar capping: whether an edge is straight or
// lies in a plane, which plane two consecutive edges span, how a run of coplanar edges is
// closed by a straight chord, whether that chord overlaps or crosses other edges, and
// whether a new patch face would fold back onto the face across one of its edges. Edges
// in the hole's set of straight replacement edges count as the straight line between
// their vertices, whatever curve they carry.
#ifndef VORNA_ALGOSPLITTER_RUNCLOSING_HXX
#define VORNA_ALGOSPLITTER_RUNCLOSING_HXX

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <Geom_Curve.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <optional>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

// The straight replacement edges made for one hole (insertion-ordered, sameness of shape).
using AlgoSplitter_StraightEdgeSet = TopTools_IndexedMapOfShape;

// The edge's basis curve and its first parameter, or for a replacement edge the line
// from its first point towards its last with start parameter 0.
Handle(Geom_Curve) EdgeLineOrCurve(const TopoDS_Edge& edge, const AlgoSplitter_StraightEdgeSet& straight,
                                   double& start);

bool IsStraightEdge(const TopoDS_Edge& edge, const AlgoSplitter_StraightEdgeSet& straight);

// True when the edge lies in the plane within its tolerance.
bool IsEdgeOnPlane(const TopoDS_Edge& edge, const gp_Pln& plane);

// The plane two consecutive edges span: two non-parallel lines, or a planar curve.
std::optional<gp_Pln> PlaneOfEdgePair(const TopoDS_Edge& first, const TopoDS_Edge& second,
                                      const AlgoSplitter_StraightEdgeSet& straight);

// Drops straight end edges of the run that lie on the chord between v0 and v1 (the
// run's ends), moving those ends inwards.
void TrimChainEndsOnChord(std::vector<TopoDS_Edge>& run, TopoDS_Vertex& v0, TopoDS_Vertex& v1);

// Closes the run into a wire (single: the run's own edges; otherwise the run and a
// straight chord from its end back to its start, the run shortened where the chord
// would run along or cross its edges). Both are null when the run cannot be closed,
// also when the chord's ends coincide (distinct vertices at one point).
std::pair<TopoDS_Wire, TopoDS_Edge> CloseRunWire(std::vector<TopoDS_Edge>& run, bool single,
                                                 const AlgoSplitter_StraightEdgeSet& straight);

// The first edge the chord overlaps (collinear) or crosses (without sharing a vertex);
// curved edges other than replacement edges are not examined. Null when none.
TopoDS_Edge FindClosingEdgeConflict(const TopoDS_Edge& chord, const std::vector<TopoDS_Edge>& edges,
                                    const AlgoSplitter_StraightEdgeSet& straight);

// True when the two curves over the ranges come closer than 1e-9.
bool CurvesTouch(const Handle(Geom_Curve)& first, const Handle(Geom_Curve)& second, double a0, double a1, double b0,
                 double b1);

// True when the planar face would lie on the plane of the face across one of the run's
// edges with the opposite outward normal (folded back onto it).
bool HasOpposedCoplanarNeighbour(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& run,
                                 const AlgoTopo_EdgeFaceIncidenceMap& map);

} // namespace internal
} // namespace vorna

#endif
