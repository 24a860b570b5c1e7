// Whether a body's geometry can be measured and sampled: every vertex point, curve and
// surface of it finite.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESFINITEGEOMETRY_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESFINITEGEOMETRY_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// False when a vertex of `shape` lies at a non-finite point, or an edge's 3D curve or a
// face's surface has a non-finite pole or weight, a non-finite parameter range, or gives
// a non-finite point at the ends and the middle of its edge's range. OCCT's exact box
// skips vertices and so misses a vertex at infinity, while meshing and sampling such a
// shape do not end; callers keep the shape out of both. Each shared sub-shape is looked
// at once.
bool HasFiniteGeometry(const TopoDS_Shape& shape);

} // namespace internal
} // namespace vorna

#endif
