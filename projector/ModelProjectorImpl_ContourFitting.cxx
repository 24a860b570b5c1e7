// From a traced silhouette polyline to outlines: interpolation in (u, v), recognition
// of lines and circles, the pieces that lie on the face, and their 3D curves.
#include "ModelProjectorImpl_SilhouetteTracer.hxx"

#include <AlgoRecognition/AlgoRecognition_Curve2d.hxx>

#include <Adaptor3d_CurveOnSurface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_INTERPOLATION_TOLERANCE = 1e-7;
constexpr double THE_RECOGNITION_TOLERANCE = 1e-5;
constexpr double THE_CLASSIFICATION_TOLERANCE = 1e-5;
constexpr double THE_BSPLINE_OUTLINE_TOLERANCE = 0.01;
constexpr double THE_OUTLINE_TOLERANCE = 1e-5;

// The piece runs along a drawn boundary edge of the face (not a seam, not a pole):
// where a face is seen edge-on at its border, the silhouette traced there is that
// edge, which is drawn already.
bool RunsAlongDrawnEdge(const TopoDS_Face& face, const Handle(Geom2d_Curve)& piece, double tolerance)
{
    const double a = piece->FirstParameter(), b = piece->LastParameter();
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) {
            continue;
        }
        double first = 0.0, last = 0.0;
        const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
        if (pcurve.IsNull()) {
            continue;
        }
        bool along = true;
        for (const double f : {0.25, 0.5, 0.75}) {
            Geom2dAPI_ProjectPointOnCurve projection(piece->Value(a + f * (b - a)), pcurve, first, last);
            if (projection.NbPoints() == 0 || !(projection.LowerDistance() < tolerance)) {
                along = false;
                break;
            }
        }
        if (along) {
            return true;
        }
    }
    return false;
}

} // namespace

Handle(Geom2d_Curve) ModelProjectorImpl_FitUVCurve(const std::vector<gp_Pnt2d>& polyline, double uvUnit)
{
    const double interpolationTolerance = THE_INTERPOLATION_TOLERANCE * uvUnit;
    // Consecutive points that coincide (a step that did not advance) would make the
    // interpolation throw: they are dropped.
    std::vector<gp_Pnt2d> points;
    points.reserve(polyline.size());
    for (const gp_Pnt2d& p : polyline) {
        if (points.empty() || points.back().Distance(p) > interpolationTolerance) {
            points.push_back(p);
        }
    }
    if (points.size() < 2) {
        return nullptr;
    }
    Handle(TColgp_HArray1OfPnt2d) array = new TColgp_HArray1OfPnt2d(1, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        array->SetValue(static_cast<int>(i) + 1, points[i]);
    }
    Geom2dAPI_Interpolate interpolation(array, Standard_False, interpolationTolerance);
    interpolation.Perform();
    if (!interpolation.IsDone()) {
        return nullptr;
    }
    Handle(Geom2d_Curve) curve = Handle(Geom2d_Curve)(interpolation.Curve());
    AlgoRecognition_Curve2d recognition(curve, curve->FirstParameter(), curve->LastParameter());
    recognition.SetTolerance(THE_RECOGNITION_TOLERANCE * uvUnit);
    // The core reports a new line or circle as "recognized"; a free-form result keeps
    // the interpolated curve.
    if (recognition.Perform() && recognition.ResultKind() == AlgoRecognition_RK_Recognized) {
        return new Geom2d_TrimmedCurve(recognition.Result(), recognition.FirstParameter(), recognition.LastParameter());
    }
    return curve;
}

double ModelProjectorImpl_MeanEdgeTolerance(const TopoDS_Shape& shape)
{
    double sum = 0.0;
    int count = 0;
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
        sum += BRep_Tool::Tolerance(TopoDS::Edge(edges.Current()));
        ++count;
    }
    return count == 0 ? 0.0 : sum / count;
}

Handle(Geom_Curve) ModelProjectorImpl_CurveOnSurfaceTo3D(const Handle(Geom2d_Curve)& curve,
                                                         const Handle(Geom_Surface)& surface, double tolerance)
{
    Handle(Geom2dAdaptor_Curve) curveAdaptor = new Geom2dAdaptor_Curve(curve);
    Handle(GeomAdaptor_Surface) surfaceAdaptor = new GeomAdaptor_Surface(surface);
    Adaptor3d_CurveOnSurface onSurface(curveAdaptor, surfaceAdaptor);
    Handle(Geom_Curve) result;
    double maxDeviation = 0.0, averageDeviation = 0.0;
    GeomLib::BuildCurve3d(tolerance, onSurface, curve->FirstParameter(), curve->LastParameter(), result, maxDeviation,
                          averageDeviation, GeomAbs_C1, 14, 30);
    return result;
}

void ModelProjectorImpl_SilhouetteTracer::MakeOutlines(const std::vector<Handle(Geom2d_TrimmedCurve)>& pieces)
{
    const double meanTolerance = ModelProjectorImpl_MeanEdgeTolerance(myFace);
    // A face without edges has no mean tolerance: the classifier's default band.
    // The classification band and the 3D build tolerance follow a small model's size.
    const double sizeUnit = myModelSize / 10.0;
    const double classification = THE_CLASSIFICATION_TOLERANCE * std::min(1.0, sizeUnit);
    const double tolerance = meanTolerance > 0.0 ? std::min(classification, meanTolerance) : classification;
    // Tighter on small models only: an outline built looser than the surface it lies on
    // meets its own face's grazing rays beyond the hiding threshold and is lost.
    const double buildTolerance = THE_POINT_TOLERANCE * std::min(1.0, sizeUnit);
    const double outlineTolerance =
        mySurface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ? THE_BSPLINE_OUTLINE_TOLERANCE : THE_OUTLINE_TOLERANCE;
    // A (u, v) distance below which a piece lies on an edge, relative to the box.
    const double uvTolerance = 1e-6 * (1.0 + std::sqrt(myUVBox.SquareExtent()));
    for (const Handle(Geom2d_TrimmedCurve)& piece : pieces) {
        const gp_Pnt2d middle = piece->Value((piece->FirstParameter() + piece->LastParameter()) / 2.0);
        BRepClass_FaceClassifier classifier(myFace, middle, tolerance);
        if (classifier.State() == TopAbs_OUT) {
            continue;
        }
        if (classifier.State() == TopAbs_ON && RunsAlongDrawnEdge(myFace, piece, uvTolerance)) {
            continue; // drawn once, as the edge
        }
        const Handle(Geom_Curve) curve3d = ModelProjectorImpl_CurveOnSurfaceTo3D(piece, mySurface, buildTolerance);
        if (curve3d.IsNull()) {
            continue; // nothing to project
        }
        Handle(ModelProjectorImpl_Outline) outline = new ModelProjectorImpl_Outline();
        outline->SetCurve3d(curve3d);
        outline->SetTolerance(outlineTolerance);
        outline->SetUVCurve(piece);
        outline->SetFace(myFace);
        myOutlines.push_back(outline);
    }
}

} // namespace internal
} // namespace vorna
