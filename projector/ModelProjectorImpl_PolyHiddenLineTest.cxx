#include "ModelProjectorImpl_PolyHiddenLineTest.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <ElSLib.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// A triangle met nearer than this (model units) along the ray does not hide.
constexpr double THE_HIDING_DISTANCE = 1e-9;
// Below this fraction of |e1| |e2| the triangle's projected area counts as none: the
// triangle is seen edge-on (or is degenerate) and hides nothing.
constexpr double THE_EDGE_ON_AREA = 1e-7;
// A ray this far (a fraction of the triangle's barycentric range) outside a triangle
// still meets it: a ray along the shared side of two triangles, as the midpoint of a
// back edge drawn under a face's diagonal gives, meets one of them whatever the
// rounding at the model's scale.
constexpr double THE_BARYCENTRIC_SLACK = 1e-9;

// The distance along the ray from `origin` towards `eye` (a unit vector) at which it
// meets the triangle, when it does. The barycentric coordinates of the ray in the
// triangle projected along the ray are the triple products e . (a_j x a_k) of the
// corners seen from the origin, over their sum.
bool MeetsTriangle(const gp_XYZ& origin, const gp_XYZ& eye, const gp_XYZ* corners, double& distance)
{
    const gp_XYZ a0 = corners[0] - origin, a1 = corners[1] - origin, a2 = corners[2] - origin;
    const double w0 = eye.Dot(a1.Crossed(a2));
    const double w1 = eye.Dot(a2.Crossed(a0));
    const double w2 = eye.Dot(a0.Crossed(a1));
    const double area = w0 + w1 + w2;
    // Compared squared, without square roots; written so that non-finite corners miss
    // as well, and a triangle of no extent too.
    const double bound2 = (a1 - a0).SquareModulus() * (a2 - a0).SquareModulus();
    if (!(area * area >= THE_EDGE_ON_AREA * THE_EDGE_ON_AREA * bound2 && bound2 > 0.0)) {
        return false;
    }
    // Each weight over the area at least minus the slack, without the divisions.
    const double sign = area > 0.0 ? 1.0 : -1.0;
    const double slack = -THE_BARYCENTRIC_SLACK * std::fabs(area);
    if (!(sign * w0 >= slack && sign * w1 >= slack && sign * w2 >= slack)) {
        return false;
    }
    distance = (w0 * eye.Dot(a0) + w1 * eye.Dot(a1) + w2 * eye.Dot(a2)) / area;
    return std::isfinite(distance);
}

// Whether the triangle, met at `distance` along the ray, hides the ray's origin: the
// origin must lie beyond the hiding distance from the triangle's plane, not only along
// the ray. On a triangle seen nearly edge-on the distance along the ray is the distance
// from its plane over the cosine of its tilt, so the rounding of a point on the
// triangle's own side grows by that factor; measured across the plane it stays small,
// and a point on the triangle is never hidden by it.
bool Hides(const gp_XYZ& eye, const gp_XYZ* corners, double distance)
{
    if (!(distance > THE_HIDING_DISTANCE)) {
        return false;
    }
    const gp_XYZ normal = (corners[1] - corners[0]).Crossed(corners[2] - corners[0]);
    const double across = distance * eye.Dot(normal);
    return across * across > THE_HIDING_DISTANCE * THE_HIDING_DISTANCE * normal.SquareModulus();
}

} // namespace

// A model size of 250 gives a scale of 4, so a corner 10 units from the centre is stored 40 from
// it.
ModelProjectorImpl_PolyHiddenLineTest::ModelProjectorImpl_PolyHiddenLineTest(
    const std::vector<ModelData_IndexedTriangleSet>& sets, const gp_Pln& plane, const gp_XYZ& centre, double modelSize,
    bool allowConcurrency)
    : myEye(plane.Axis().Direction().Reversed().XYZ()), myCentre(centre),
      myScale(THE_MODEL_UNITS / (modelSize > 0.0 ? modelSize : 1.0))
{
    std::size_t total = 0;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        total += set.NumberOfFaces();
    }
    myCorners.resize(3 * total);
    std::vector<BVH_Box<double, 2>> boxes(total);
    std::size_t first = 0;
    std::vector<gp_XY> uv;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        const std::vector<ModelData_Point>& points = set.Coordinates();
        const std::vector<int>& corners = set.CoordinateIndices();
        uv.resize(points.size());
        AdvancedGeomImpl_ParallelForChunks(allowConcurrency, points.size(), 4096,
                                           [&](std::size_t begin, std::size_t end) {
                                               for (std::size_t i = begin; i < end; ++i) {
                                                   double u = 0.0, v = 0.0;
                                                   ElSLib::Parameters(plane, points[i].ToOCC(), u, v);
                                                   uv[i].SetCoord(u, v);
                                               }
                                           });
        const std::size_t faces = corners.size() / 3;
        AdvancedGeomImpl_ParallelForChunks(allowConcurrency, faces, 4096, [&](std::size_t begin, std::size_t end) {
            for (std::size_t f = begin; f < end; ++f) {
                // Face f of this set has the global number first + f, which picks both its box and
                // its three corners. Each face writes only its own slots, so the chunks need no
                // lock.
                BVH_Box<double, 2>& box = boxes[first + f];
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::size_t vertex = static_cast<std::size_t>(corners[3 * f + c]);
                    box.Add(BVH_Vec2d(uv[vertex].X(), uv[vertex].Y()));
                    myCorners[3 * (first + f) + c] = (points[vertex].ToOCC().XYZ() - myCentre) * myScale;
                }
            }
        });
        first += faces;
    }
    myTree.Build(boxes, allowConcurrency);
}

bool ModelProjectorImpl_PolyHiddenLineTest::IsHidden(const ModelProjectorImpl_PolyCurve& curve) const
{
    const gp_XY m = 0.5 * (curve.Start2d.XY() + curve.End2d.XY());
    const gp_XYZ origin = (0.5 * (curve.Start.ToOCC().XYZ() + curve.End.ToOCC().XYZ()) - myCentre) * myScale;
    BVH_Box<double, 2> point;
    point.Add(BVH_Vec2d(m.X(), m.Y()));
    return myTree.QueryUntil(point, [&](int k) {
        double t = 0.0;
        const gp_XYZ* corners = &myCorners[3 * static_cast<std::size_t>(k)];
        return MeetsTriangle(origin, myEye, corners, t) && Hides(myEye, corners, t);
    });
}

void ModelProjectorImpl_PolyHiddenLineTest::Perform(const std::vector<ModelProjectorImpl_PolyCurveGroup>& groups,
                                                    bool allowConcurrency) const
{
    std::vector<ModelProjectorImpl_PolyCurve*> curves;
    for (const ModelProjectorImpl_PolyCurveGroup& group : groups) {
        for (const ModelProjectorImpl_PolyCurveHandle& c : group) {
            // Flags are only ever raised here, never cleared, so a curve that is already hidden
            // needs no ray.
            if (!c->Hidden) {
                curves.push_back(c.get());
            }
        }
    }
    AdvancedGeomImpl_ParallelForChunks(allowConcurrency, curves.size(), 128, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (IsHidden(*curves[i])) {
                curves[i]->Hidden = true;
            }
        }
    });
}

} // namespace internal
} // namespace vorna
