// Whether a shape's geometry is finite: every vertex point, curve and surface of it. The
// tools' common rule rests on it: a body that fails is neither measured, meshed, sampled
// nor rebuilt (the model tools pass it through unchanged, the projector refuses it).
#ifndef VORNA_ADVANCEDGEOMIMPL_FINITEGEOMETRY_HXX
#define VORNA_ADVANCEDGEOMIMPL_FINITEGEOMETRY_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// False when a vertex of `shape` lies at a non-finite point (its locations included), or
// an edge's 3D curve or a face's surface has a non-finite pole, weight or placement, a
// non-finite parameter range, or gives a non-finite point at the ends and the middle of
// its edge's range. OCCT's exact box skips vertices and so misses a vertex at infinity,
// while meshing and sampling such a shape do not end; callers keep the shape out of
// both. Each shared sub-shape is looked at once. A null shape is finite.
bool AdvancedGeomImpl_HasFiniteGeometry(const TopoDS_Shape& shape);

} // namespace internal
} // namespace vorna

#endif
