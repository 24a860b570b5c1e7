// Blend recognition: radii and arc flags from each face's surface, smooth edges from the
// dihedral angles along them, and the blend decision from both and the neighbours' sizes.
#include "ModelSimplifierImpl_BlendRecognition.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "ModelSimplifierImpl_CommonEdgeDihedralAngles.hxx"

#include <AlgoRecognition/AlgoRecognition_Surface.hxx>

#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_POINT_TOLERANCE = 1e-7;
constexpr double THE_MAX_ARC_RADIUS = 1000.0;
constexpr double THE_HALF_TURN_LIMIT = M_PI - 0.01;
constexpr double THE_SPAN_SLACK = 0.1;
constexpr double THE_SMOOTH_ANGLE = 0.1;
constexpr double THE_ESTIMATE_TOLERANCE = 0.1;
constexpr double THE_NEIGHBOUR_SHARE = 0.4;
// Boundary samples per edge for the angular span.
constexpr int THE_SPAN_SAMPLES = 128;

double BoxDiagonal(const Bnd_Box& box)
{
    return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

} // namespace

bool EstimateCurveRadius(const Handle(Geom_Curve)& curve, double tolerance, double& radius, double& span)
{
    if (curve.IsNull() || curve->IsKind(STANDARD_TYPE(Geom_Line))) {
        return false;
    }
    const double f = curve->FirstParameter(), l = curve->LastParameter();
    if (!std::isfinite(f) || !std::isfinite(l) || std::abs(f) >= 1e100 || std::abs(l) >= 1e100) {
        return false;
    }
    const double step = (l - f) / 6.0;
    const gp_Pnt p0 = curve->Value(f);
    const gp_Pnt pm = curve->Value(0.5 * (f + l));
    gp_Pnt p1 = curve->Value(l);
    bool point = true;
    for (int k = 0; k <= 6 && point; ++k) {
        point = curve->Value(f + k * step).Distance(p0) <= THE_POINT_TOLERANCE;
    }
    if (point) {
        radius = 0.0;
        span = 0.0;
        return true;
    }
    if (p1.Distance(p0) <= THE_POINT_TOLERANCE) {
        p1 = curve->Value(f + 0.75 * (l - f));
    }
    const gp_Vec e1(p0, pm), e2(pm, p1);
    if (e1.Magnitude() < THE_POINT_TOLERANCE || e2.Magnitude() < THE_POINT_TOLERANCE ||
        e1.Normalized().Crossed(e2.Normalized()).Magnitude() < THE_POINT_TOLERANCE) {
        return false;
    }
    GC_MakeCircle make(p0, pm, p1);
    if (!make.IsDone()) {
        return false;
    }
    const gp_Circ circle = make.Value()->Circ();
    radius = circle.Radius();
    if (radius > THE_MAX_ARC_RADIUS) {
        return false;
    }
    double tmin = 2.0 * M_PI, tmax = 0.0, t1 = 0.0;
    for (int k = 0; k <= 6; ++k) {
        const gp_Pnt q = curve->Value(f + k * step);
        const double t = ElCLib::CircleParameter(circle.Position(), q);
        if (q.SquareDistance(ElCLib::CircleValue(t, circle.Position(), radius)) > tolerance * tolerance) {
            return false;
        }
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
        if (k == 1) {
            t1 = t;
        }
    }
    span = tmax - tmin;
    if (t1 <= tmin || t1 >= tmax) {
        span = 2.0 * M_PI - span; // the arc runs through the circle's origin
    }
    return true;
}

bool EstimateIsolineRadius(const Handle(Geom_Surface)& surface, double a, double b, double tolerance, bool uIso,
                           double& radius)
{
    radius = 0.0;
    double largestSpan = 0.0;
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        const double p = a + k * (b - a) / 2.0;
        const Handle(Geom_Curve) iso = uIso ? surface->UIso(p) : surface->VIso(p);
        double r = 0.0, span = 0.0;
        if (!EstimateCurveRadius(iso, tolerance, r, span)) {
            return false;
        }
        if (r > THE_POINT_TOLERANCE) {
            any = true;
            radius = std::max(radius, r);
            largestSpan = std::max(largestSpan, span);
        }
    }
    return any && largestSpan < THE_HALF_TURN_LIMIT;
}

double AngularSpanAroundAxis(const TopoDS_Face& face, const gp_Ax3& position)
{
    std::vector<double> angles;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull()) {
            continue;
        }
        for (int k = 0; k <= THE_SPAN_SAMPLES; ++k) {
            const gp_Pnt p = curve->Value(first + (last - first) * k / THE_SPAN_SAMPLES);
            const gp_XYZ d = p.XYZ() - position.Location().XYZ();
            const double x = d.Dot(position.XDirection().XYZ()), y = d.Dot(position.YDirection().XYZ());
            if (std::hypot(x, y) > THE_POINT_TOLERANCE) {
                double angle = std::atan2(y, x);
                angles.push_back(angle < 0.0 ? angle + 2.0 * M_PI : angle);
            }
        }
    }
    if (angles.size() < 2) {
        return 0.0;
    }
    std::sort(angles.begin(), angles.end());
    double gap = angles.front() + 2.0 * M_PI - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i) {
        gap = std::max(gap, angles[i] - angles[i - 1]);
    }
    return 2.0 * M_PI - gap;
}

ApproximateRecognitionContext::ApproximateRecognitionContext(const TopoDS_Shape& shell) : myIncidence(shell)
{
    RecognizeFaces(shell);
}

const BlendFaceRecord& ApproximateRecognitionContext::Record(const TopoDS_Shape& face) const
{
    static const BlendFaceRecord THE_DEFAULT_RECORD;
    const BlendFaceRecord* record = myRecords.Seek(face);
    return record != nullptr ? *record : THE_DEFAULT_RECORD;
}

void ApproximateRecognitionContext::SurfaceRadii(const Handle(Geom_Surface)& surface, BlendFaceRecord& record,
                                                 double uSpan) const
{
    if (surface->IsKind(STANDARD_TYPE(Geom_Plane))) {
        return;
    }
    if (auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface)) {
        record.Radius1 = torus->MinorRadius();
        record.Radius2 = torus->MajorRadius();
        record.Arc1 = true;
        record.Arc2 = !(uSpan >= M_PI - THE_SPAN_SLACK);
        return;
    }
    double limit = M_PI;
    if (auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface)) {
        record.Radius1 = record.Radius2 = cylinder->Radius();
        limit = myCylinderArcLimit;
    } else if (auto cone = Handle(Geom_ConicalSurface)::DownCast(surface)) {
        const double s = std::sin(cone->SemiAngle());
        record.Radius1 = cone->RefRadius() + s * record.VMin;
        record.Radius2 = cone->RefRadius() + s * record.VMax;
    } else if (auto sphere = Handle(Geom_SphericalSurface)::DownCast(surface)) {
        record.Radius1 = record.Radius2 = sphere->Radius();
    }
    record.Arc2 = !(uSpan >= limit - THE_SPAN_SLACK);
}

void ApproximateRecognitionContext::RecognizeFaces(const TopoDS_Shape& shell)
{
    // Pass 1: records and smooth edges.
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        BlendFaceRecord& record = myRecords[face];
        record = BlendFaceRecord();
        record.Face = face;
        BRepBndLib::Add(face, record.Box, /*useTriangulation*/ true);
        record.Diagonal = BoxDiagonal(record.Box);
        BRepTools::UVBounds(face, record.UMin, record.UMax, record.VMin, record.VMax);
        const double uSpan = std::abs(record.UMax - record.UMin);

        const Handle(Geom_Surface) surface = BasisSurface(BRep_Tool::Surface(face));
        if (surface.IsNull()) {
            continue;
        }
        if (surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) {
            SurfaceRadii(surface, record, uSpan);
        } else if (surface->IsKind(STANDARD_TYPE(Geom_SweptSurface))) {
            AlgoRecognition_Surface recognition(surface, record.UMin, record.UMax, record.VMin, record.VMax);
            if (recognition.Perform() && recognition.Status() == AlgoRecognition_Done &&
                recognition.ResultKind() == AlgoRecognition_RK_Recognized) {
                // The recognised surface has parameters of its own: its u range is the face's
                // angular span around the recognised axis, not the swept surface's u range.
                const Handle(Geom_Surface) recognised = recognition.Result();
                double span = uSpan;
                if (auto elementary = Handle(Geom_ElementarySurface)::DownCast(recognised)) {
                    if (!recognised->IsKind(STANDARD_TYPE(Geom_Plane))) {
                        span = AngularSpanAroundAxis(face, elementary->Position());
                    }
                }
                SurfaceRadii(recognised, record, span);
            } else if (auto extrusion = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface)) {
                double radius = 0.0, span = 0.0;
                if (EstimateCurveRadius(extrusion->BasisCurve(), THE_ESTIMATE_TOLERANCE, radius, span)) {
                    record.Radius1 = record.Radius2 = radius;
                    record.Arc2 = span < THE_HALF_TURN_LIMIT;
                }
            } else if (auto revolution = Handle(Geom_SurfaceOfRevolution)::DownCast(surface)) {
                const Handle(Geom_Curve) generatrix = revolution->BasisCurve();
                const gp_Lin axis(revolution->Axis());
                const double d1 = axis.Distance(generatrix->Value(record.VMin));
                const double d2 = axis.Distance(generatrix->Value(record.VMax));
                record.Radius1 = record.Radius2 = std::min(d1, d2);
                record.Arc2 = !(uSpan >= M_PI - THE_SPAN_SLACK);
                double radius = 0.0, span = 0.0;
                if (EstimateCurveRadius(generatrix, THE_ESTIMATE_TOLERANCE, radius, span)) {
                    record.Radius2 = radius;
                    record.Arc1 = span < THE_HALF_TURN_LIMIT;
                }
            }
        } else {
            record.Arc1 =
                EstimateIsolineRadius(surface, record.UMin, record.UMax, THE_ESTIMATE_TOLERANCE, true, record.Radius1);
            record.Arc2 =
                EstimateIsolineRadius(surface, record.VMin, record.VMax, THE_ESTIMATE_TOLERANCE, false, record.Radius2);
        }

        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            const TopoDS_Face neighbour = myIncidence.FindSecondIncidentFace(edge, face);
            if (neighbour.IsNull()) {
                continue;
            }
            const std::vector<double> angles = CommonEdgeDihedralAngles(face, neighbour, edge);
            const bool smooth =
                std::all_of(angles.begin(), angles.end(), [](double a) { return std::abs(a) < THE_SMOOTH_ANGLE; });
            if (smooth) {
                mySmoothEdges.Add(edge);
            }
        }
    }

    // Pass 2: blend marking.
    for (std::size_t i = 0; i < myRecords.Size(); ++i) {
        BlendFaceRecord& record = myRecords.Value(i);
        if (!record.Arc1 && !record.Arc2) {
            record.Blend = false;
            continue;
        }
        int total = 0, degenerated = 0;
        std::vector<TopoDS_Edge> smooth;
        const TopoDS_Wire outer = BRepTools::OuterWire(record.Face);
        if (!outer.IsNull()) {
            for (TopExp_Explorer edges(outer, TopAbs_EDGE); edges.More(); edges.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
                ++total;
                if (BRep_Tool::Degenerated(edge)) {
                    ++degenerated;
                } else if (mySmoothEdges.Contains(edge)) {
                    smooth.push_back(edge);
                }
            }
        }
        Bnd_Box neighbourBox;
        bool arcNeighbour = false;
        for (const TopoDS_Edge& edge : smooth) {
            const TopoDS_Face neighbour = myIncidence.FindSecondIncidentFace(edge, record.Face);
            if (neighbour.IsNull()) {
                continue;
            }
            const BlendFaceRecord& other = Record(neighbour);
            neighbourBox.Add(other.Box);
            arcNeighbour = arcNeighbour || other.Arc1 || other.Arc2;
        }
        const double rmin = std::min(record.Radius1, record.Radius2);
        const double dn = BoxDiagonal(neighbourBox);
        if (arcNeighbour && rmin > THE_NEIGHBOUR_SHARE * dn) {
            record.Blend = false;
            continue;
        }
        bool blend = total == static_cast<int>(smooth.size()) + degenerated;
        for (std::size_t a = 0; a < smooth.size() && !blend; ++a) {
            for (std::size_t b = a + 1; b < smooth.size() && !blend; ++b) {
                TopoDS_Vertex common;
                blend = !TopExp::CommonVertex(smooth[a], smooth[b], common);
            }
        }
        record.Blend = blend;
    }
}

} // namespace internal
} // namespace vorna
