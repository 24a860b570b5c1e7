// Ray-triangle intersection test shared by the visibility and hidden-line tests.
#ifndef VORNA_MODELSIMPLIFIERIMPL_RAYTRIANGLEINTERSECT_HXX
#define VORNA_MODELSIMPLIFIERIMPL_RAYTRIANGLEINTERSECT_HXX

namespace vorna {
namespace internal {

// Intersects the ray `ray` (origin x, y, z, then direction x, y, z; the direction need
// not be of unit length) with the triangle `triangle` (corners P0, P1, P2, each x, y, z).
// On a hit returns true and writes to `t` the ray parameter of the hit point
// (origin + t * direction); on a miss returns false and leaves `t` untouched.
// Points on the triangle's edges and corners are hits. The sign of `t` is not tested:
// a triangle behind the origin is a hit with a negative `t`. A ray parallel to the
// triangle's plane (even lying in it) and a degenerate triangle are misses
// (|determinant| < 1e-7 * |direction| * |P1 - P0| * |P2 - P0|, a test that does not
// depend on the scale of the input).
bool RayTriangleIntersect(const double ray[6], const double triangle[9], double& t);

} // namespace internal
} // namespace vorna

#endif
