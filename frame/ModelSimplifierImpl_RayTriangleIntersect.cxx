// Ray-triangle intersection after T. Moller and B. Trumbore, "Fast, minimum storage
// ray-triangle intersection", Journal of Graphics Tools 2(1), 1997: the hit point is
// solved for in barycentric coordinates with Cramer's rule, without the triangle's plane.
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Below this fraction of |direction| * |e1| * |e2| (the largest the determinant can be)
// the ray is taken as parallel to the triangle's plane, or the triangle as degenerate.
// Relative, so that a small triangle of a metre-unit model is not always missed and the
// test reads the same at every scale.
constexpr double THE_DET_EPSILON = 1e-7;

inline void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool RayTriangleIntersect(const double ray[6], const double triangle[9], double& t)
{
    const double* origin = ray;
    const double* dir = ray + 3;
    const double* p0 = triangle;
    const double e1[3] = {triangle[3] - p0[0], triangle[4] - p0[1], triangle[5] - p0[2]};
    const double e2[3] = {triangle[6] - p0[0], triangle[7] - p0[1], triangle[8] - p0[2]};

    double p[3];
    Cross(dir, e2, p);
    const double det = Dot(e1, p);
    // Compared squared, without a square root; written so that non-finite input is a
    // miss as well, and a zero bound (zero direction, a corner repeated) too.
    const double bound2 = Dot(dir, dir) * Dot(e1, e1) * Dot(e2, e2);
    if (!(det * det >= THE_DET_EPSILON * THE_DET_EPSILON * bound2 && bound2 > 0.0)) {
        return false;
    }
    const double s[3] = {origin[0] - p0[0], origin[1] - p0[1], origin[2] - p0[2]};
    const double u = Dot(s, p) / det;
    if (!(u >= 0.0 && u <= 1.0)) {
        return false;
    }
    double q[3];
    Cross(s, e1, q);
    const double v = Dot(dir, q) / det;
    if (!(v >= 0.0 && u + v <= 1.0)) {
        return false;
    }
    t = Dot(e2, q) / det;
    return true;
}

} // namespace internal
} // namespace vorna
