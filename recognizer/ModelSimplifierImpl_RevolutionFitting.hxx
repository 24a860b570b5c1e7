// Full cylinders and cone frustums fitted to faces that are a whole turn of one.
#ifndef VORNA_MODELSIMPLIFIERIMPL_REVOLUTIONFITTING_HXX
#define VORNA_MODELSIMPLIFIERIMPL_REVOLUTIONFITTING_HXX

#include "ModelSimplifierImpl_FaceDescriptor.hxx"

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// The solid cylinder or cone frustum bounded by the face, or a null shape. The
// descriptor's surface must be a cylinder or a cone, the face must cover a whole turn
// (more than 2 pi - 0.1) and its material must lie inside the surface (its true outward
// normal points away from the axis: a boss, not a hole, also on mirrored geometry). The
// solid spans the face's boundary projected onto the axis, so a surface recognised in
// place of a B-spline or a surface of revolution is sized by the face, not by the
// parameters of either surface. Primitive-maker exceptions propagate.
TopoDS_Shape FitCylinderOrCone(const TopoDS_Face& face, const FaceDescriptor& descriptor);

} // namespace internal
} // namespace vorna

#endif
