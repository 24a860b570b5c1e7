/*
 * Finds the curves covered by the mesh by casting one ray per curve towards the viewer. The
 * constructor flattens the triangle sets into one numbering shared by the corner array and the 2D
 * box tree; Perform then gathers the curves not yet hidden and puts each through IsHidden. The
 * tree works in the plane's own coordinates but the ray test in centred, scaled ones, so a curve
 * needs its 2D ends, measured in the same plane, as well as its 3D ends.
 */
#include "ModelProjectorImpl_PolyHiddenLineTest.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#include <ElSLib.hxx>

namespace vorna {
namespace internal {

namespace {

// A triangle met nearer than this (model units) along the ray does not hide.
constexpr double THE_HIDING_DISTANCE = 1e-9;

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
    const double ray[6] = {origin.X(), origin.Y(), origin.Z(), myEye.X(), myEye.Y(), myEye.Z()};
    // The ray runs along the plane's normal and so projects onto a single point; a triangle whose
    // box misses that point cannot be hit.
    BVH_Box<double, 2> point;
    point.Add(BVH_Vec2d(m.X(), m.Y()));
    return myTree.QueryUntil(point, [&](int k) {
        const gp_XYZ* c = &myCorners[3 * static_cast<std::size_t>(k)];
        const double triangle[9] = {c[0].X(), c[0].Y(), c[0].Z(), c[1].X(), c[1].Y(),
                                    c[1].Z(), c[2].X(), c[2].Y(), c[2].Z()};
        double t = 0.0;
        // The eye direction has unit length, so t is a distance in model units; at a scale of 4
        // the limit is 2.5e-10 in the units of the input.
        return RayTriangleIntersect(ray, triangle, t) && t > THE_HIDING_DISTANCE;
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
