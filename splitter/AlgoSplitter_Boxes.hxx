// Boxes of shapes in a local frame and box containment.
#ifndef VORNA_ALGOSPLITTER_BOXES_HXX
#define VORNA_ALGOSPLITTER_BOXES_HXX

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>

namespace vorna {
namespace internal {

// True when `inner` lies inside `outer` on every axis, with a slack of the length
// tolerance (1e-7). A void or open-ended box on either side is never inside.
bool IsBoxInside(const Bnd_Box& outer, const Bnd_Box& inner);

// The box of the shape in the frame's coordinates, aligned with the frame's axes. An
// indirect frame is read as the direct frame with the same main and X directions (its Y
// coordinate negated), which keeps containment between boxes in one frame unchanged.
// The box is that of the exact geometry (triangulations are not used), with the
// shape's tolerances; a shape without geometry gives a void box.
Bnd_Box TransformedShapeBox(const TopoDS_Shape& shape, const gp_Ax3& frame);

} // namespace internal
} // namespace vorna

#endif
