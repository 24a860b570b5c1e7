// The choice of the edges along which a closed shell is cut into pieces: concave edges
// between planes, the edges of curved elementary faces that do not continue them
// smoothly, every inner loop, and the exceptions that keep a face attached to its
// planar caps and the walls of a pocket together.
#ifndef VORNA_ALGOSPLITTER_SPLITEDGES_HXX
#define VORNA_ALGOSPLITTER_SPLITEDGES_HXX

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

namespace vorna {
namespace internal {

// A set of shapes keyed by TShape and location (orientation ignored), iterated in the
// order of insertion.
using AlgoSplitter_ShapeSet = TopTools_IndexedMapOfShape;

// The split edges of a closed shell, given the shell's incidence map.
AlgoSplitter_ShapeSet CollectSplitEdges(const TopoDS_Shape& shell, const AlgoTopo_EdgeFaceIncidenceMap& map);

// True when two planar faces meet at a concave edge: a point of each face just inside
// it lies on the outer side of the other face. Outward normals come from the faces'
// parametrisation, so mirrored faces are judged as their originals. An edge without
// parametric curves on both faces, or degenerate in them, is not concave.
bool IsConcaveEdge(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge);

// Whether an outer-wire edge of a face on a curved elementary surface is split by that
// face's rule (seams, degenerated edges and smooth continuations are not).
bool IsSplitEdgeOfCurvedFace(const TopoDS_Edge& edge, const TopoDS_Face& face,
                             const AlgoTopo_EdgeFaceIncidenceMap& map);

// Moves the splits of a curved face away from its planar caps: an edge shared with a cap
// is taken out of `edges` and the cap's other edges are put in instead.
void MoveSplitToPlanarCaps(AlgoSplitter_ShapeSet& edges, const TopoDS_Face& face,
                           const AlgoTopo_EdgeFaceIncidenceMap& map);

// True when the planar face `cap` closes the end of the curved elementary face `face`
// across their common edge: it lies within the curved face's box (in the surface's own
// frame) and its other edges stay within the radius of the curved face's lowest circle.
bool IsPlanarCapOfElementaryFace(const TopoDS_Face& face, const TopoDS_Face& cap, const TopoDS_Edge& edge);

// For an inner wire of a planar face whose every edge borders a planar face without a
// concave edge (the walls of a pocket or of an opening), adds to `keep` the edges
// between those walls.
void CollectInnerWireKeepEdges(const TopoDS_Wire& wire, const TopoDS_Face& face, AlgoSplitter_ShapeSet& keep,
                               const AlgoTopo_EdgeFaceIncidenceMap& map);

} // namespace internal
} // namespace vorna

#endif
