// Tests of two faces along their common edge: tangency and sampled dihedral angles.
#ifndef VORNA_ALGOSPLITTER_FACEPAIRTESTS_HXX
#define VORNA_ALGOSPLITTER_FACEPAIRTESTS_HXX

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <array>

namespace vorna {
namespace internal {

// True when the surface normals of both faces are parallel or antiparallel (within
// 1e-12 rad) at both ends of the edge. The ends are paired by position, so faces that
// see the edge's ends in opposite order are handled. A normal shorter than 1e-7 at
// either end (a singular point; less on solids under 0.05 across, as the steps shrink), a null face or a missing
// parametric curve gives false.
bool AreFacesTangentAlongEdge(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge);

// The signed angles from the first face's outward normal to the second's, about the
// edge's tangent oriented as the edge runs in the first face (with the face's
// orientation), in (-pi, pi], at 5%, 50% and 95% of the edge's range: positive at a
// convex edge (+pi/2 between two faces of a box), negative at a concave one, whatever
// the orientations of the faces in their shell. Each normal is taken a little inside its face (1% of
// the face's parameter extent away from the edge). A same-parameter edge is expected.
// A sample where a normal or the tangent is undefined gives NaN.
std::array<double, 3> EdgeDihedralAngles(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge);

} // namespace internal
} // namespace vorna

#endif
