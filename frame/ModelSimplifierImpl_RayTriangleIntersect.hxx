// Ray-triangle intersection test shared by the visibility and hidden-line tests, after
// T. Moller and B. Trumbore, "Fast, minimum storage ray-triangle intersection", Journal
// of Graphics Tools 2(1), 1997: the hit point is solved for in barycentric coordinates
// with Cramer's rule, without the triangle's plane. Defined here so that the ray walks,
// which call it for every triangle of every leaf they reach, compile it in place.
#ifndef VORNA_MODELSIMPLIFIERIMPL_RAYTRIANGLEINTERSECT_HXX
#define VORNA_MODELSIMPLIFIERIMPL_RAYTRIANGLEINTERSECT_HXX

// The compilers' size rule would keep the test a call (through the shared library's
// symbol table) inside the ray walks' loops; it is small enough to be worth forcing.
#if defined(__GNUC__) || defined(__clang__)
#define VORNA_RAY_TRIANGLE_INLINE inline __attribute__((always_inline))
#else
#define VORNA_RAY_TRIANGLE_INLINE inline
#endif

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
VORNA_RAY_TRIANGLE_INLINE bool RayTriangleIntersect(const double ray[6], const double triangle[9], double& t)
{
    // Below this fraction of |direction| * |e1| * |e2| (the largest the determinant can
    // be) the ray is taken as parallel to the triangle's plane, or the triangle as
    // degenerate. Relative, so that a small triangle of a metre-unit model is not always
    // missed and the test reads the same at every scale.
    constexpr double epsilon = 1e-7;
    const auto dot = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    const double* origin = ray;
    const double* dir = ray + 3;
    const double* p0 = triangle;
    const double e1[3] = {triangle[3] - p0[0], triangle[4] - p0[1], triangle[5] - p0[2]};
    const double e2[3] = {triangle[6] - p0[0], triangle[7] - p0[1], triangle[8] - p0[2]};

    double p[3];
    cross(dir, e2, p);
    const double det = dot(e1, p);
    // Compared squared, without a square root; written so that non-finite input is a
    // miss as well, and a zero bound (zero direction, a corner repeated) too.
    const double bound2 = dot(dir, dir) * dot(e1, e1) * dot(e2, e2);
    if (!(det * det >= epsilon * epsilon * bound2 && bound2 > 0.0)) {
        return false;
    }
    const double s[3] = {origin[0] - p0[0], origin[1] - p0[1], origin[2] - p0[2]};
    const double u = dot(s, p) / det;
    if (!(u >= 0.0 && u <= 1.0)) {
        return false;
    }
    double q[3];
    cross(s, e1, q);
    const double v = dot(dir, q) / det;
    if (!(v >= 0.0 && u + v <= 1.0)) {
        return false;
    }
    t = dot(e2, q) / det;
    return true;
}

} // namespace internal
} // namespace vorna

#endif
