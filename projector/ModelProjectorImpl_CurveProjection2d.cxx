#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI.hxx>
#include <GeomProjLib.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeCustom_BSplineRestriction.hxx>
#include <gp_Pln.hxx>
#include <Standard_Failure.hxx>
#include <StdFail_InfiniteSolutions.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Curves shorter than this are not drawn.
constexpr double theMinimalLength = 0.001;
// Trimmed hyperbolas with a radius at or below this are converted to B-splines.
constexpr double theThinHyperbolaRadius = 0.01;
// B-splines with at least this many knots and at most this length are reduced.
constexpr int theRestrictionKnots = 200;
constexpr double theRestrictionLength = 10.0;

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
                                                  double first, double last)
{
    if (curve.IsNull() || std::abs(first - last) < 1e-6) {
        return nullptr;
    }
    return ProjectCurveOnPlane2d(new Geom_TrimmedCurve(curve, first, last, Standard_True, Standard_True), plane);
}

Handle(Geom2d_Curve) NormalizeCurve2d(const Handle(Geom2d_Curve)& curve)
{
    if (curve.IsNull()) {
        return nullptr;
    }
    const double length = GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve), 1e-7);
    if (!(length >= theMinimalLength)) {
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
        if (hyperbola->MinorRadius() <= theThinHyperbolaRadius || hyperbola->MajorRadius() <= theThinHyperbolaRadius) {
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
        const Handle(Geom2d_TrimmedCurve) range = new Geom2d_TrimmedCurve(hyperbola, first, last, Standard_True, Standard_True);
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
    if (knots < theRestrictionKnots || length > theRestrictionLength) {
        return false;
    }
    ShapeCustom_BSplineRestriction restriction;
    restriction.SetMaxDegree(2 * bspline->Degree());
    restriction.SetMaxNbSegments(static_cast<int>(static_cast<double>(knots / 10) * (0.25 * length + 1.0)));
    // Keep rational curves rational unless degree or segments force an approximation.
    restriction.SetConvRational(Standard_False);
    Handle(Geom2d_Curve) restricted;
    double reached = 0.0;
    if (!restriction.ConvertCurve2d(bspline, restricted, Standard_True, first, last, reached, Standard_True)
        || restricted.IsNull()) {
        return false;
    }
    result = restricted;
    return true;
}

} // namespace internal
} // namespace vorna
