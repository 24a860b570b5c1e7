// Dihedral angles along a common edge: the faces' outward normals, from the surfaces'
// first derivatives at the edge's parametric curves, compared about the edge's tangent.
#include "ModelSimplifierImpl_CommonEdgeDihedralAngles.hxx"

#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Below this length the cross product of the surface derivatives gives no normal.
constexpr double THE_NORMAL_EPSILON = 1e-7;
constexpr int THE_SAMPLE_COUNT = 3;

// The face's outward normal at the edge's parameter `t`; false where it is not defined.
bool OutwardNormal(const TopoDS_Face& face, const TopoDS_Edge& edge, double t, gp_Dir& normal)
{
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (pcurve.IsNull() || surface.IsNull()) {
        return false;
    }
    const gp_Pnt2d uv = pcurve->Value(t);
    gp_Pnt point;
    gp_Vec d1u;
    gp_Vec d1v;
    surface->D1(uv.X(), uv.Y(), point, d1u, d1v);
    gp_Vec n = d1u.Crossed(d1v);
    const double length = n.Magnitude();
    if (!(length > THE_NORMAL_EPSILON)) {
        return false;
    }
    n /= length;
    if (face.Orientation() == TopAbs_REVERSED) {
        n.Reverse();
    }
    normal = gp_Dir(n);
    return true;
}

} // namespace

std::vector<double> CommonEdgeDihedralAngles(const TopoDS_Face& first, const TopoDS_Face& second,
                                             const TopoDS_Edge& edge)
{
    std::vector<double> angles(THE_SAMPLE_COUNT, 0.0);

    // The edge as it occurs in the first face, turned forward.
    TopoDS_Edge occurrence = edge;
    for (TopExp_Explorer ex(first, TopAbs_EDGE); ex.More(); ex.Next()) {
        if (ex.Current().IsSame(edge)) {
            occurrence = TopoDS::Edge(ex.Current());
            break;
        }
    }
    const bool reversed = occurrence.Orientation() == TopAbs_REVERSED;
    const TopoDS_Edge forward = TopoDS::Edge(occurrence.Oriented(TopAbs_FORWARD));

    double start = 0.0;
    double end = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(forward, start, end);
    if (curve.IsNull()) {
        return angles;
    }
    const double half = (end - start) * 0.5;
    for (int i = 0; i < THE_SAMPLE_COUNT; ++i) {
        const double t = start + i * half;
        gp_Dir n1;
        gp_Dir n2;
        if (!OutwardNormal(first, forward, t, n1) || !OutwardNormal(second, forward, t, n2)) {
            continue;
        }
        gp_Pnt point;
        gp_Vec tangent;
        curve->D1(t, point, tangent);
        if (reversed) {
            tangent.Reverse();
        }
        // A zero-length tangent (a degenerate parametrisation) gives no reference axis.
        if (!(tangent.Magnitude() > gp::Resolution())) {
            continue;
        }
        const double angle = n1.AngleWithRef(n2, gp_Dir(tangent));
        angles[i] = std::isfinite(angle) ? angle : 0.0;
    }
    return angles;
}

} // namespace internal
} // namespace vorna
