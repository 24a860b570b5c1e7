// Small topology routines of the splitter. Two shapes are the same shape when they
// share their TShape and location (IsSame); orientation is ignored.
#ifndef VORNA_ALGOSPLITTER_TOPOLOGY_HXX
#define VORNA_ALGOSPLITTER_TOPOLOGY_HXX

#include <Geom_Surface.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

namespace vorna {
namespace internal {

// True when some subshape of `shape` of sub's kind is the same shape as `sub`.
bool HasSubshape(const TopoDS_Shape& shape, const TopoDS_Shape& sub);

// The first direct child of `parent` that is the same shape as `child`, with its own
// orientation inside the parent (and the parent's location composed); null when none.
TopoDS_Shape FindChild(const TopoDS_Shape& parent, const TopoDS_Shape& child);

// A face on `surface` bounded by `wire`, oriented so that the wire, taken inside the
// face, runs against the given wire: the cap of an opening whose wire comes from the
// neighbouring faces. A face that cannot be built comes back null.
TopoDS_Face MakeOrientedFace(const Handle(Geom_Surface)& surface, const TopoDS_Wire& wire);
// The same on the plane of a planar wire; null when the wire is not planar.
TopoDS_Face MakeOrientedFace(const TopoDS_Wire& wire);

// True when both shapes have the same direct children, each the same number of times
// (orientation ignored).
bool HaveSameChildren(const TopoDS_Shape& first, const TopoDS_Shape& second);

// The orientation of the edge in the face's own boundary (the face taken FORWARD): the
// first occurrence of the edge met in the face. The material of the face lies to the
// left of the edge's parametric curve run in that orientation. TopAbs_EXTERNAL when the
// edge is not in the face.
TopAbs_Orientation EdgeOrientationInFace(const TopoDS_Edge& edge, const TopoDS_Face& face);

// The outer shell of a solid: its only shell, or the one OCCT's classification finds
// outermost when it has voids (the first child is not always the outer shell). A null
// shape when the solid has no shell.
TopoDS_Shape OuterShellOfSolid(const TopoDS_Shape& solid);

} // namespace internal
} // namespace vorna

#endif
