#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <BndLib_Add2dCurve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI.hxx>
#include <GeomProjLib.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeCustom_BSplineRestriction.hxx>
#include <Standard_Failure.hxx>
#include <StdFail_InfiniteSolutions.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Trimmed hyperbolas with a radius at or below this are converted to B-splines.
constexpr double THE_THIN_HYPERBOLA_RADIUS = 0.01;
// B-splines with at least this many knots and at most this length are reduced.
constexpr int THE_RESTRICTION_KNOTS = 200;
constexpr double THE_RESTRICTION_LENGTH = 10.0;

} // namespace

Handle(Geom2d_Curve) ProjectCurveOnPlane2d(const Handle(Geom_Curve)& curve, const Handle(Geom_Plane)& plane)
{
    if (curve.IsNull() || plane.IsNull()) {
        return nullptr;
    }
    try {
        const gp_Dir normal = plane->Position().Direction();
        const Handle(Geom_Curve) projected = GeomProjLib::ProjectOnPlane(curve, plane, normal, Standard_True);
        if (projected.IsNull()) {
            return nullptr;
        }
        return GeomAPI::To2d(projected, plane->Pln());
    } catch (const StdFail_InfiniteSolutions&) {
        return nullptr;
    }
}

Handle(Geom2d_Curve) ProjectTrimmedCurveOnPlane2d(const Handle(Geom_Curve)& curve, const Handle(Geom_Plane)& plane,
                                                  double first, double last, double shortestRange)
{
    if (curve.IsNull() || !std::isfinite(first) || !std::isfinite(last) || Precision::IsInfinite(first) ||
        Precision::IsInfinite(last) || std::abs(first - last) < shortestRange) {
        return nullptr;
    }
    return ProjectCurveOnPlane2d(new Geom_TrimmedCurve(curve, first, last, Standard_True, Standard_True), plane);
}

Handle(Geom2d_Curve) NormalizeCurve2d(const Handle(Geom2d_Curve)& curve, double shortestLength)
{
    if (curve.IsNull()) {
        return nullptr;
    }
    const double length = GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve), 1e-7);
    if (!(length >= shortestLength)) {
        return nullptr;
    }
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    Handle(Geom2d_Curve) restricted;
    const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
    if (trimmed.IsNull()) {
        return RestrictBSpline2d(curve, length, first, last, restricted) ? restricted : curve;
    }
    const Handle(Geom2d_Curve) basis = trimmed->BasisCurve();
    if (basis.IsNull()) {
        return curve;
    }
    const Handle(Geom2d_Hyperbola) hyperbola = Handle(Geom2d_Hyperbola)::DownCast(basis);
    if (!hyperbola.IsNull()) {
        if (hyperbola->MinorRadius() <= THE_THIN_HYPERBOLA_RADIUS ||
            hyperbola->MajorRadius() <= THE_THIN_HYPERBOLA_RADIUS) {
            const Handle(Geom2d_BSplineCurve) bspline = HyperbolaToBSpline2d(hyperbola, first, last);
            if (!bspline.IsNull()) {
                return Handle(Geom2d_Curve)(bspline);
            }
        }
        return curve;
    }
    return RestrictBSpline2d(basis, length, first, last, restricted) ? restricted : curve;
}

Handle(Geom2d_BSplineCurve) HyperbolaToBSpline2d(const Handle(Geom2d_Hyperbola)& hyperbola, double first, double last)
{
    if (hyperbola.IsNull()) {
        return nullptr;
    }
    // OCCT's conic conversion keeps the weights (a hyperbola is a rational curve) and
    // raises on ranges it cannot represent; the caller then keeps the hyperbola.
    try {
        const Handle(Geom2d_TrimmedCurve) range =
            new Geom2d_TrimmedCurve(hyperbola, first, last, Standard_True, Standard_True);
        return Geom2dConvert::CurveToBSplineCurve(range);
    } catch (const Standard_Failure&) {
        return nullptr;
    }
}

bool RestrictBSpline2d(const Handle(Geom2d_Curve)& curve, double length, double first, double last,
                       Handle(Geom2d_Curve)& result)
{
    const Handle(Geom2d_BSplineCurve) bspline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
    if (bspline.IsNull()) {
        return false;
    }
    const int knots = bspline->NbKnots();
    if (knots < THE_RESTRICTION_KNOTS || length > THE_RESTRICTION_LENGTH) {
        return false;
    }
    ShapeCustom_BSplineRestriction restriction;
    restriction.SetMaxDegree(2 * bspline->Degree());
    // The segment budget grows with whole tens of knots (the count is at least
    // THE_RESTRICTION_KNOTS here, so this is at least 20), scaled up for longer curves.
    const int tensOfKnots = knots / 10;
    restriction.SetMaxNbSegments(static_cast<int>(static_cast<double>(tensOfKnots) * (0.25 * length + 1.0)));
    // Keep rational curves rational unless degree or segments force an approximation.
    restriction.SetConvRational(Standard_False);
    Handle(Geom2d_Curve) restricted;
    double reached = 0.0;
    if (!restriction.ConvertCurve2d(bspline, restricted, Standard_True, first, last, reached, Standard_True) ||
        restricted.IsNull()) {
        return false;
    }
    result = restricted;
    return true;
}

void AddCurveBox2d(const Handle(Geom2d_Curve)& curve, double gap, Bnd_Box2d& box)
{
    try {
        Bnd_Box2d own;
        BndLib_Add2dCurve::Add(curve, gap, own);
        box.Add(own);
        return;
    } catch (const Standard_Failure&) {
    }
    constexpr int samples = 256;
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    Bnd_Box2d own;
    double step = 0.0;
    gp_Pnt2d previous = curve->Value(first);
    own.Add(previous);
    for (int k = 1; k <= samples; ++k) {
        const gp_Pnt2d p = curve->Value(k == samples ? last : first + (last - first) * k / samples);
        step = std::max(step, p.Distance(previous));
        own.Add(p);
        previous = p;
    }
    own.Enlarge(gap + step);
    box.Add(own);
}

} // namespace internal
} // namespace vorna
