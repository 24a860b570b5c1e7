// Fusion of faces that lie on one surface and meet along an edge, so that a healed cut or
// a cap that continues a neighbouring plane leaves no needless edge behind.
#ifndef VORNA_ALGOSPLITTER_FACEMERGING_HXX
#define VORNA_ALGOSPLITTER_FACEMERGING_HXX

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// Merges pairs of faces of the shape (a shell) across a common edge, one pair at a time,
// until no mergeable pair is left: faces on coincident planes, or on one and the same
// surface object. The shape is changed in place and returned.
TopoDS_Shape MergeCoplanarFaces(const TopoDS_Shape& shape);

// One face on the first face's surface bounded by both faces' boundaries without their
// common edges, with the other wires of both. Null when a face has no wire holding the
// edge, or when the boundary left would not be one connected loop (two faces that share
// two separate edges, as two halves of a ring do, would leave two loops in one wire).
TopoDS_Face MergeFacesAlongEdge(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge);

} // namespace internal
} // namespace vorna

#endif
