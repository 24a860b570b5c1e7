// Conversion of 3D curves into clean 2D curves in the (u, v) coordinates of the
// projection plane.
#ifndef VORNA_MODELPROJECTORIMPL_CURVEPROJECTION2D_HXX
#define VORNA_MODELPROJECTORIMPL_CURVEPROJECTION2D_HXX

#include <Bnd_Box2d.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Plane.hxx>

namespace vorna {
namespace internal {

// Whether [first, last] is a usable parameter range: no NaN, nothing at or beyond
// OCCT's infinite value (the range of an infinite line).
bool ModelProjectorImpl_IsFiniteRange(double first, double last);

// The curve projected along the plane's normal and expressed in the plane's (u, v),
// keeping the 3D curve's parametrisation. Lines, circles and ellipses are projected
// here: a line as a 2D line (parallel to the plane) or a segment of degree 1; a conic
// as the 2D circle or ellipse where that keeps the parameter (seen face-on, or with
// its x axis parallel to the plane), else as the affine image of a Hermite B-spline
// of the unit circle in its angle, within 1e-10 of the conic's size; seen edge-on,
// that image is a segment run through there and back. Other curves go through OCCT's
// GeomProjLib::ProjectOnPlane. Null for a null curve, and when the projection has
// infinitely many solutions (StdFail_InfiniteSolutions); any other exception of the
// projection reaches the caller.
Handle(Geom2d_Curve) ProjectCurveOnPlane2d(const Handle(Geom_Curve)& curve, const Handle(Geom_Plane)& plane);

// The range [first, last] of the curve, projected as above; null for a null curve, a
// range shorter than `shortestRange` (1e-6 at the model sizes the lengths were chosen
// for) in parameter, or a range that is not finite.
Handle(Geom2d_Curve) ProjectTrimmedCurveOnPlane2d(const Handle(Geom_Curve)& curve, const Handle(Geom_Plane)& plane,
                                                  double first, double last, double shortestRange = 1e-6);

// A projected curve made fit to draw and intersect: null when it is null or shorter
// than `shortestLength` (0.001 at the model sizes the lengths were chosen for; the
// exact length is measured only where an inscribed polyline is shorter); a thin
// trimmed hyperbola becomes a B-spline; a long-knotted short B-spline is reduced;
// anything else is returned as it is.
Handle(Geom2d_Curve) NormalizeCurve2d(const Handle(Geom2d_Curve)& curve, double shortestLength = 0.001);

// The range [first, last] of the hyperbola as the exact rational B-spline of OCCT's
// conic conversion (same orientation and range); null when OCCT cannot convert it.
Handle(Geom2d_BSplineCurve) HyperbolaToBSpline2d(const Handle(Geom2d_Hyperbola)& hyperbola, double first, double last);

// Reduces a B-spline of at least 200 knots and length at most 10 over [first, last]
// to fewer segments (at most trunc((knots div 10) * (0.25 * length + 1))) of degree
// at most twice its own. False, with `result` untouched, for any other curve or when
// the reduction fails.
bool RestrictBSpline2d(const Handle(Geom2d_Curve)& curve, double length, double first, double last,
                       Handle(Geom2d_Curve)& result);

// Adds the 2D curve's box, widened by `gap`, to `box` (BndLib_Add2dCurve). Where OCCT
// fails on the curve (a B-spline piece of a tiny or huge model can raise
// Standard_RangeError), the box of 257 points at equal parameter steps, widened by
// the gap and by the largest step between them, stands in.
void AddCurveBox2d(const Handle(Geom2d_Curve)& curve, double gap, Bnd_Box2d& box);

} // namespace internal
} // namespace vorna

#endif
