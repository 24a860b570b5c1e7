#include "AlgoSplitter_FacePairTests.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_LengthScale.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

namespace {

// A surface bound at least this large counts as infinite.
constexpr double THE_INFINITE_BOUND = 1e100;
// The parameter extent used in place of an infinite one.
constexpr double THE_EXTENT_OF_INFINITE = 0.1;
// The sample offset from the edge, a fraction of the face's parameter extent.
constexpr double THE_SAMPLE_OFFSET = 0.01;

// Angle lies in [0, pi] and throws for a vector of zero length, so callers must check magnitudes
// first.
bool IsParallelOrAntiparallel(const gp_Vec& a, const gp_Vec& b)
{
    const double angle = a.Angle(b);
    return angle <= THE_SPLITTER_AXIS_ANGLE_TOLERANCE || angle >= M_PI - THE_SPLITTER_AXIS_ANGLE_TOLERANCE;
}

// The cross product is left unscaled so that the caller can see a singular point by its length: at
// the pole of a sphere du vanishes and the result is zero.
gp_Vec UnnormalisedNormal(const Handle(Geom_Surface)& surface, const gp_Pnt2d& uv, gp_Pnt& point)
{
    gp_Vec du;
    gp_Vec dv;
    surface->D1(uv.X(), uv.Y(), point, du, dv);
    return du.Crossed(dv);
}

double VertexTolerance(const TopoDS_Vertex& vertex)
{
    return vertex.IsNull() ? 0.0 : BRep_Tool::Tolerance(vertex);
}

// The face's parameter extent (u, v), with infinite bounds replaced.
gp_XY ParameterExtent(const TopoDS_Face& face)
{
    // These are the surface's own bounds, not those of the trimmed face. A plane gives (0.1, 0.1)
    // and an unbounded cylinder (2 pi, 0.1), since one infinite bound is enough to replace a
    // direction's extent.
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->Bounds(u0, u1, v0, v1);
    const auto extent = [](double low, double high) {
        if (std::abs(low) >= THE_INFINITE_BOUND || std::abs(high) >= THE_INFINITE_BOUND) {
            return THE_EXTENT_OF_INFINITE;
        }
        return high - low;
    };
    return gp_XY(extent(u0, u1), extent(v0, v1));
}

// Turns a 2D vector by +90 degrees.
gp_XY Turned(const gp_XY& w)
{
    // A turn to the left: (1, 0) becomes (0, 1).
    const double c = std::cos(M_PI / 2.0);
    const double s = std::sin(M_PI / 2.0);
    return gp_XY(w.X() * c - w.Y() * s, w.X() * s + w.Y() * c);
}

} // namespace

bool AreFacesTangentAlongEdge(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge)
{
    if (first.IsNull() || second.IsNull() || edge.IsNull()) {
        return false;
    }
    const Handle(Geom_Surface) s1 = FaceBasisSurface(first);
    const Handle(Geom_Surface) s2 = FaceBasisSurface(second);
    if (s1.IsNull() || s2.IsNull()) {
        return false;
    }
    double f1 = 0.0, l1 = 0.0, f2 = 0.0, l2 = 0.0;
    if (BRep_Tool::CurveOnSurface(edge, first, f1, l1).IsNull() ||
        BRep_Tool::CurveOnSurface(edge, second, f2, l2).IsNull()) {
        return false;
    }
    gp_Pnt2d a1, b1, a2, b2;
    BRep_Tool::UVPoints(edge, first, a1, b1);
    BRep_Tool::UVPoints(edge, second, a2, b2);
    gp_Pnt pa1, pb1, pa2, pb2;
    const gp_Vec na1 = UnnormalisedNormal(s1, a1, pa1);
    const gp_Vec nb1 = UnnormalisedNormal(s1, b1, pb1);
    const gp_Vec na2 = UnnormalisedNormal(s2, a2, pa2);
    const gp_Vec nb2 = UnnormalisedNormal(s2, b2, pb2);

    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    const double tol = std::max(VertexTolerance(v1), VertexTolerance(v2));

    // D1u x D1v is an area where the parameters are lengths (the radius squared on a
    // sphere): the bound shrinks with the square of a small solid's steps.
    const double shrink = std::min(1.0, SplitterLengthFactor());
    const double singular = THE_SPLITTER_LENGTH_TOLERANCE * shrink * shrink;
    for (const gp_Vec* n : {&na1, &nb1, &na2, &nb2}) {
        if (!(n->Magnitude() >= singular)) {
            return false;
        }
    }
    if (pa1.Distance(pa2) <= tol) {
        return IsParallelOrAntiparallel(na1, na2) && IsParallelOrAntiparallel(nb1, nb2);
    }
    return IsParallelOrAntiparallel(na1, nb2) && IsParallelOrAntiparallel(nb1, na2);
}

std::array<double, 3> EdgeDihedralAngles(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge)
{
    // All three results start as NaN, so an early return or a skipped sample needs no further
    // marking.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::array<double, 3> angles{nan, nan, nan};
    double t0 = 0.0, t1 = 0.0;
    const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, t0, t1);
    if (curve.IsNull() || first.IsNull() || second.IsNull()) {
        return angles;
    }
    const TopoDS_Face faces[2] = {first, second};
    Handle(Geom2d_Curve) pcurves[2];
    for (int k = 0; k < 2; ++k) {
        double f = 0.0, l = 0.0;
        pcurves[k] = EdgeBasisPCurve(edge, faces[k], f, l);
        if (pcurves[k].IsNull() || BRep_Tool::Surface(faces[k]).IsNull()) {
            return angles;
        }
    }
    const gp_XY extents[2] = {ParameterExtent(first), ParameterExtent(second)};
    // Each face's sample is taken on the material side of the edge: to the left of the
    // edge as it runs in the face's own boundary.
    const bool reversedIn[2] = {EdgeOrientationInFace(edge, first) == TopAbs_REVERSED,
                                EdgeOrientationInFace(edge, second) == TopAbs_REVERSED};
    // The reference runs as the edge does in the first face taken with its orientation,
    // so that a convex edge gives positive angles whatever the faces' orientations.
    const bool runsBackwards = (first.Orientation() == TopAbs_REVERSED) != reversedIn[0];

    const double h = (t1 - t0) / 2.0;
    // For a range of 0 to 10, h is 5 and the samples are 0.5, 0.5 + 4.5 = 5 and 0.5 + 9 = 9.5. The
    // ends are left out.
    const double samples[3] = {t0 + h / 10.0, t0 + h / 10.0 + (h - h / 10.0), t0 + h / 10.0 + 2.0 * (h - h / 10.0)};
    for (int i = 0; i < 3; ++i) {
        const double t = samples[i];
        gp_Dir normals[2];
        bool defined = true;
        for (int k = 0; k < 2 && defined; ++k) {
            gp_Pnt2d p;
            gp_Vec2d w;
            // The same t goes into both parametric curves and the 3D curve below, so the three
            // must agree in parameter or the normals would belong to different points.
            pcurves[k]->D1(t, p, w);
            if (reversedIn[k]) {
                w.Reverse();
            }
            const double length = w.Magnitude();
            if (!(length > 0.0)) {
                defined = false;
                break;
            }
            // The direction is scaled to length 1 so that the curve's speed has no influence on
            // the offset. On a plane the step is 0.01 * 0.1 = 0.001 in parameter space.
            const gp_XY turned = Turned(w.XY() / length);
            const gp_Pnt2d sample(p.X() + turned.X() * THE_SAMPLE_OFFSET * extents[k].X(),
                                  p.Y() + turned.Y() * THE_SAMPLE_OFFSET * extents[k].Y());
            defined = FaceOutwardNormal(faces[k], sample, normals[k]);
        }
        gp_Pnt point;
        gp_Vec tangent;
        curve->D1(t, point, tangent);
        // A zero tangent would make gp_Dir throw; the sample is skipped and the other two are
        // still computed.
        if (!defined || !(tangent.Magnitude() > 0.0)) {
            continue;
        }
        if (runsBackwards) {
            tangent.Reverse();
        }
        // The angle is positive when the turn from the first normal to the second is right-handed
        // about the tangent, so reversing the tangent would flip the sign.
        angles[i] = normals[0].AngleWithRef(normals[1], gp_Dir(tangent));
    }
    return angles;
}

} // namespace internal
} // namespace vorna
