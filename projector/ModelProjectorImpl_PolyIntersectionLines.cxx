#include "ModelProjectorImpl_PolyIntersectionLines.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_PolyBoxTree.hxx"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

namespace {

// A vertex nearer to the other triangle's plane than this fraction of the model size
// lies on it. Relative to the model, so that fine meshes in any unit keep their lines;
// far above the rounding of the plane distance of a shared corner.
constexpr double THE_RELATIVE_PLANE_SNAP = 1e-10;

struct BodyTriangles
{
    std::vector<gp_XYZ> Corners; // three per face, centred on the model's box centre
    BVH_Box<double, 3> Box;
    ModelProjectorImpl_PolyBoxTree<3> Tree;
};

BVH_Box<double, 3> TriangleBox(const gp_XYZ* t)
{
    BVH_Box<double, 3> box;
    for (int c = 0; c < 3; ++c) {
        box.Add(BVH_Vec3d(t[c].X(), t[c].Y(), t[c].Z()));
    }
    return box;
}

// N of P and the signed values N . Qk - N . P0 (distance times |N|), snapped to 0 when
// the distance is below the snap.
gp_XYZ TrianglePlaneDistances(const gp_XYZ* p, const gp_XYZ* q, double snap, double values[3])
{
    const gp_XYZ n = (p[1] - p[0]).Crossed(p[2] - p[0]);
    const double limit = snap * n.Modulus();
    const double d0 = n.Dot(p[0]);
    for (int k = 0; k < 3; ++k) {
        values[k] = n.Dot(q[k]) - d0;
        if (std::fabs(values[k]) <= limit) {
            values[k] = 0.0;
        }
    }
    return n;
}

bool OneSide(const double v[3])
{
    return (v[0] * v[1] > 0.0 && v[0] * v[2] > 0.0) || (v[0] * v[1] == 0.0 && v[0] * v[2] == 0.0);
}

struct Crossing
{
    double Parameter = 0.0;
    gp_XYZ Point{0.0, 0.0, 0.0};
};

// The two points where the sides from the lone vertex c to a and b cross the other plane.
void InterpolateCrossing(const gp_XYZ* v, const double* e, const double* p, int a, int b, int c, Crossing& first,
                         Crossing& second)
{
    first.Parameter = p[a] + (p[c] - p[a]) * e[a] / (e[a] - e[c]);
    first.Point = v[a] + (v[c] - v[a]) / (std::fabs(e[c] / e[a]) + 1.0);
    second.Parameter = p[b] + (p[c] - p[b]) * e[b] / (e[b] - e[c]);
    second.Point = v[b] + (v[c] - v[b]) / (std::fabs(e[c] / e[b]) + 1.0);
}

// The triangle's interval on the planes' common line; both crossings at 0 when no
// vertex lies alone strictly on one side.
void TriangleLineInterval(const gp_XYZ* v, const double* e, const double* p, Crossing& first, Crossing& second)
{
    if (e[0] * e[2] > 0.0 && e[0] * e[1] < 0.0) {
        InterpolateCrossing(v, e, p, 0, 2, 1, first, second);
    } else if (e[1] * e[2] > 0.0 && e[1] * e[0] < 0.0) {
        InterpolateCrossing(v, e, p, 1, 2, 0, first, second);
    } else if (e[1] * e[0] > 0.0 && e[1] * e[2] < 0.0) {
        InterpolateCrossing(v, e, p, 1, 0, 2, first, second);
    }
    if (first.Parameter > second.Parameter) {
        std::swap(first, second);
    }
}

void AppendSegment(const ModelProjectorImpl_TrianglePair& pair, const gp_XYZ& centre, std::size_t body,
                   ModelProjectorImpl_PolyCurveGroup& out)
{
    out.push_back(new ModelProjectorImpl_PolyCurve(ModelData_Point(gp_Pnt(pair.Start + centre)),
                                                   ModelData_Point(gp_Pnt(pair.End + centre)),
                                                   ModelProjectorImpl_PolyCurveKind::Intersection, body));
}

// Segments of triangles k of `first` against the candidate triangles of `second`
// (those after k when both are the same body), in (k, m) order.
ModelProjectorImpl_PolyCurveGroup Search(const BodyTriangles& first, const BodyTriangles& second, bool self,
                                         std::size_t body, const gp_XYZ& centre, double snap, bool allowConcurrency)
{
    const std::size_t n = first.Corners.size() / 3;
    std::vector<ModelProjectorImpl_PolyCurveGroup> slots(n);
    AdvancedGeomImpl_ParallelForChunks(allowConcurrency, n, 64, [&](std::size_t begin, std::size_t end) {
        std::vector<int> candidates;
        ModelProjectorImpl_TrianglePair pair;
        pair.PlaneSnap = snap;
        for (std::size_t k = begin; k < end; ++k) {
            const gp_XYZ* t = &first.Corners[3 * k];
            candidates.clear();
            second.Tree.Query(TriangleBox(t), [&](int m) {
                if (!self || static_cast<std::size_t>(m) > k) {
                    candidates.push_back(m);
                }
            });
            std::sort(candidates.begin(), candidates.end());
            for (const int m : candidates) {
                std::copy_n(t, 3, pair.T);
                std::copy_n(&second.Corners[3 * static_cast<std::size_t>(m)], 3, pair.U);
                if (ModelProjectorImpl_TriangleTriangleIntersection(pair)) {
                    AppendSegment(pair, centre, body, slots[k]);
                }
            }
        }
    });
    ModelProjectorImpl_PolyCurveGroup segments;
    for (ModelProjectorImpl_PolyCurveGroup& slot : slots) {
        segments.insert(segments.end(), slot.begin(), slot.end());
    }
    return segments;
}

} // namespace

bool ModelProjectorImpl_TriangleTriangleIntersection(ModelProjectorImpl_TrianglePair& pair)
{
    double u[3], t[3];
    const gp_XYZ nt = TrianglePlaneDistances(pair.T, pair.U, pair.PlaneSnap, u);
    if (OneSide(u)) {
        return false;
    }
    const gp_XYZ nu = TrianglePlaneDistances(pair.U, pair.T, pair.PlaneSnap, t);
    if (OneSide(t)) {
        return false;
    }
    const gp_XYZ d = nt.Crossed(nu);
    double pt[3], pu[3];
    for (int k = 0; k < 3; ++k) {
        pt[k] = d.Dot(pair.T[k]);
        pu[k] = d.Dot(pair.U[k]);
    }
    Crossing ta, tb, ua, ub;
    TriangleLineInterval(pair.T, t, pt, ta, tb);
    TriangleLineInterval(pair.U, u, pu, ua, ub);
    const Crossing& start = ta.Parameter >= ua.Parameter ? ta : ua;
    const Crossing& end = tb.Parameter <= ub.Parameter ? tb : ub;
    if (!(end.Parameter > start.Parameter)) {
        return false;
    }
    pair.Start = start.Point;
    pair.End = end.Point;
    return true;
}

std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_FindIntersectionLines(const std::vector<ModelData_IndexedTriangleSet>& sets, double modelSize,
                                         bool allowConcurrency)
{
    // Work in coordinates centred on the model, so that the snap is measured against
    // the model's size and not against its distance from the origin.
    BVH_Box<double, 3> all;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        for (const ModelData_Point& p : set.Coordinates()) {
            if (std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z())) {
                all.Add(BVH_Vec3d(p.X(), p.Y(), p.Z()));
            }
        }
    }
    std::vector<ModelProjectorImpl_PolyCurveGroup> groups;
    if (!all.IsValid()) {
        return groups;
    }
    const BVH_Vec3d c = all.Center();
    const gp_XYZ centre(c.x(), c.y(), c.z());
    const double snap = THE_RELATIVE_PLANE_SNAP * modelSize;

    std::vector<BodyTriangles> bodies(sets.size());
    AdvancedGeomImpl_ParallelFor(allowConcurrency, sets.size(), [&](std::size_t i) {
        const ModelData_IndexedTriangleSet& set = sets[i];
        BodyTriangles& body = bodies[i];
        const std::size_t faces = set.NumberOfFaces();
        body.Corners.reserve(3 * faces);
        body.Tree.Reserve(faces);
        for (std::size_t f = 0; f < faces; ++f) {
            for (int corner = 0; corner < 3; ++corner) {
                body.Corners.push_back(set.Coordinate(f, corner).ToOCC().XYZ() - centre);
            }
            body.Tree.Add(static_cast<int>(f), TriangleBox(&body.Corners[3 * f]));
        }
        for (const ModelData_Point& p : set.Coordinates()) {
            if (std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z())) {
                const gp_XYZ q = p.ToOCC().XYZ() - centre;
                body.Box.Add(BVH_Vec3d(q.X(), q.Y(), q.Z()));
            }
        }
        body.Tree.Build();
    });

    const auto overlap = [](const BVH_Box<double, 3>& a, const BVH_Box<double, 3>& b) {
        return a.IsValid() && b.IsValid() && !a.IsOut(b);
    };
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        ModelProjectorImpl_PolyCurveGroup self = Search(bodies[i], bodies[i], true, i, centre, snap, allowConcurrency);
        if (!self.empty()) {
            groups.push_back(std::move(self));
        }
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            if (!overlap(bodies[i].Box, bodies[j].Box)) {
                continue;
            }
            ModelProjectorImpl_PolyCurveGroup pairGroup =
                Search(bodies[i], bodies[j], false, i, centre, snap, allowConcurrency);
            if (!pairGroup.empty()) {
                groups.push_back(std::move(pairGroup));
            }
        }
    }
    return groups;
}

} // namespace internal
} // namespace vorna
