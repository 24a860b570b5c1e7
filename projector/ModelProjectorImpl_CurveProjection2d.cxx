#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <BndLib_Add2dCurve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeCustom_BSplineRestriction.hxx>
#include <Standard_Failure.hxx>
#include <StdFail_InfiniteSolutions.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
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

// Projection onto the plane along its normal, in the plane's (u, v): points by their
// offsets from the plane's origin along its X and Y directions, vectors likewise.
struct PlaneCoordinates
{
    explicit PlaneCoordinates(const gp_Ax3& position)
        : Origin(position.Location().XYZ()), X(position.XDirection().XYZ()), Y(position.YDirection().XYZ())
    {
    }
    gp_XY Point(const gp_Pnt& p) const
    {
        const gp_XYZ d = p.XYZ() - Origin;
        return gp_XY(d.Dot(X), d.Dot(Y));
    }
    gp_XY Vector(const gp_XYZ& v) const { return gp_XY(v.Dot(X), v.Dot(Y)); }

    gp_XYZ Origin;
    gp_XYZ X;
    gp_XYZ Y;
};

// Relative tolerance under which two projected axes count as orthogonal, or of equal
// length, so that an exact 2D conic with the 3D curve's own parametrisation replaces
// the parametric image.
constexpr double THE_EXACT_CONIC_TOLERANCE = 1e-12;
// The parametric image of a conic: B-spline spans of at most a quarter turn, of degree
// 2k + 1 = 11, each matching the exact image and its first k = 5 derivatives at both
// ends; consecutive spans join with C5 continuity. The Hermite error bound of a span
// of width h is (h / 2)^12 / 12! of the conic's size, about 1.1e-10 for h = pi / 2.
constexpr int THE_CONIC_HALF_ORDER = 5;
constexpr int THE_CONIC_DEGREE = 2 * THE_CONIC_HALF_ORDER + 1;
constexpr double THE_CONIC_SPAN = M_PI / 2.0;
// Knot removal between spans, relative to the conic's size: the joins are C5 by
// construction, so removal only drops rounding.
constexpr double THE_CONIC_JOIN_TOLERANCE = 1e-10;
constexpr double THE_CONIC_JOIN_ROUNDING = 1e-13;

// The image of the conic O + cos(t) A + sin(t) B (in the plane's coordinates) over
// [first, last], with the conic's own parameter t. The image of a circle or an ellipse
// under the parallel projection is an affine image of the unit circle (cos t, sin t),
// and B-splines are affine invariant: each span interpolates the unit circle in Hermite
// form (values and derivatives at both ends, two-point Hermite interpolation written in
// Bezier form through the derivatives of a Bezier curve at its ends), the poles are
// mapped by the projection.
// A degenerate image (the conic's plane seen edge-on) is a segment run through as the
// conic's projection runs.
Handle(Geom2d_BSplineCurve) ConicImage(const gp_XY& o, const gp_XY& a, const gp_XY& b, double first, double last)
{
    const int k = THE_CONIC_HALF_ORDER;
    const int p = THE_CONIC_DEGREE;
    const int spans = std::max(1, static_cast<int>(std::ceil((last - first) / THE_CONIC_SPAN - 1e-9)));
    const double h = (last - first) / spans;
    // Binomial coefficients up to k, and the Bezier scale of the j-th derivative,
    // (p - j)! / p! * h^j.
    double binomial[THE_CONIC_HALF_ORDER + 1][THE_CONIC_HALF_ORDER + 1] = {};
    for (int i = 0; i <= k; ++i) {
        binomial[i][0] = binomial[i][i] = 1.0;
        for (int j = 1; j < i; ++j) {
            binomial[i][j] = binomial[i - 1][j - 1] + binomial[i - 1][j];
        }
    }
    double scale[THE_CONIC_HALF_ORDER + 1];
    scale[0] = 1.0;
    for (int j = 1; j <= k; ++j) {
        scale[j] = scale[j - 1] * h / (p - j + 1);
    }
    // The j-th derivative of (cos t, sin t) is the point turned by j quarter turns.
    const auto derivative = [](double c, double s, int j) {
        switch (j % 4) {
        case 0: return gp_XY(c, s);
        case 1: return gp_XY(-s, c);
        case 2: return gp_XY(-c, -s);
        default: return gp_XY(s, -c);
        }
    };
    TColgp_Array1OfPnt2d poles(1, spans * p + 1);
    for (int span = 0; span < spans; ++span) {
        const double t0 = first + span * h;
        const double t1 = span + 1 == spans ? last : t0 + h;
        const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
        gp_XY unit[THE_CONIC_DEGREE + 1];
        // Forward differences at the start: P_i = sum_j C(i, j) D^j P_0, with
        // D^j P_0 = scale_j f^(j)(t0); backward differences at the end alike.
        for (int i = 0; i <= k; ++i) {
            gp_XY start(0.0, 0.0), end(0.0, 0.0);
            for (int j = 0; j <= i; ++j) {
                start += binomial[i][j] * scale[j] * derivative(c0, s0, j);
                end += (j % 2 == 0 ? 1.0 : -1.0) * binomial[i][j] * scale[j] * derivative(c1, s1, j);
            }
            unit[i] = start;
            unit[p - i] = end;
        }
        for (int i = span == 0 ? 0 : 1; i <= p; ++i) {
            poles(span * p + i + 1) = gp_Pnt2d(o + unit[i].X() * a + unit[i].Y() * b);
        }
    }
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger multiplicities(1, spans + 1);
    for (int i = 0; i <= spans; ++i) {
        knots(i + 1) = i == spans ? last : first + i * h;
        multiplicities(i + 1) = i == 0 || i == spans ? p + 1 : p;
    }
    Handle(Geom2d_BSplineCurve) curve = new Geom2d_BSplineCurve(poles, knots, multiplicities, p);
    // The poles' rounding grows with their distance from the plane's origin, which may
    // be far beyond a small conic's size.
    const double tolerance =
        THE_CONIC_JOIN_TOLERANCE * std::max(a.Modulus(), b.Modulus()) + THE_CONIC_JOIN_ROUNDING * o.Modulus();
    for (int i = 2; i <= spans; ++i) {
        curve->RemoveKnot(i, p - k, tolerance); // kept as it is where removal fails
    }
    return curve;
}

// The exact image of a line, circle or ellipse (possibly trimmed to [first, last]),
// with the 3D curve's parametrisation; null for any other curve, which OCCT projects.
Handle(Geom2d_Curve) ProjectElementaryCurve(const Handle(Geom_Curve)& curve, const PlaneCoordinates& plane)
{
    Handle(Geom_Curve) basis = curve;
    const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve);
    if (!trimmed.IsNull()) {
        basis = trimmed->BasisCurve();
    }
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    if (!ModelProjectorImpl_IsFiniteRange(first, last) || !(last > first)) {
        return nullptr;
    }
    const auto trim = [&](const Handle(Geom2d_Curve)& exact) -> Handle(Geom2d_Curve) {
        if (trimmed.IsNull()) {
            return exact;
        }
        return new Geom2d_TrimmedCurve(exact, first, last, Standard_True, Standard_True);
    };
    if (const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(basis); !line.IsNull()) {
        if (trimmed.IsNull()) {
            return nullptr; // an unbounded line: left to OCCT
        }
        const gp_XY direction = plane.Vector(line->Position().Direction().XYZ());
        const double speed = direction.Modulus();
        if (std::abs(speed - 1.0) <= THE_EXACT_CONIC_TOLERANCE) {
            // Parallel to the plane: a line with the same unit-speed parameter.
            return trim(new Geom2d_Line(gp_Pnt2d(plane.Point(line->Position().Location())), gp_Dir2d(direction)));
        }
        // Foreshortened (or a point, seen end-on): the segment of degree 1 between the
        // projected ends keeps the parameter, which is linear on both.
        TColgp_Array1OfPnt2d poles(1, 2);
        poles(1) = gp_Pnt2d(plane.Point(line->Value(first)));
        poles(2) = gp_Pnt2d(plane.Point(line->Value(last)));
        TColStd_Array1OfReal knots(1, 2);
        knots(1) = first;
        knots(2) = last;
        TColStd_Array1OfInteger multiplicities(1, 2);
        multiplicities.Init(2);
        return new Geom2d_BSplineCurve(poles, knots, multiplicities, 1);
    }
    gp_Ax2 position;
    double major = 0.0, minor = 0.0;
    if (const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(basis); !circle.IsNull()) {
        position = circle->Position();
        major = minor = circle->Radius();
    } else if (const Handle(Geom_Ellipse) ellipse = Handle(Geom_Ellipse)::DownCast(basis); !ellipse.IsNull()) {
        position = ellipse->Position();
        major = ellipse->MajorRadius();
        minor = ellipse->MinorRadius();
    } else {
        return nullptr;
    }
    // A range beyond one turn is no edge of a valid model: left to OCCT.
    if (last - first > 2.0 * M_PI * (1.0 + THE_EXACT_CONIC_TOLERANCE)) {
        return nullptr;
    }
    // P(t) = O + cos(t) A + sin(t) B, projected term by term.
    const gp_XY o = plane.Point(position.Location());
    const gp_XY a = plane.Vector(major * position.XDirection().XYZ());
    const gp_XY b = plane.Vector(minor * position.YDirection().XYZ());
    const double la = a.Modulus(), lb = b.Modulus();
    const double size = std::max(la, lb);
    if (!(size > 0.0)) {
        return ConicImage(o, a, b, first, last); // a conic of radius 0
    }
    // Where the projected axes are orthogonal, non-degenerate and the first is the
    // longer, the image is the exact 2D conic of the same parameter (the frame is
    // indirect when the projection mirrors the conic).
    if (std::abs(a.Dot(b)) <= THE_EXACT_CONIC_TOLERANCE * size * size && lb > THE_EXACT_CONIC_TOLERANCE * size &&
        la >= lb * (1.0 - THE_EXACT_CONIC_TOLERANCE)) {
        const gp_Ax22d frame{gp_Pnt2d(o), gp_Dir2d(a), gp_Dir2d(b)};
        if (la - lb <= THE_EXACT_CONIC_TOLERANCE * size) {
            return trim(new Geom2d_Circle(frame, 0.5 * (la + lb)));
        }
        return trim(new Geom2d_Ellipse(frame, la, lb));
    }
    return ConicImage(o, a, b, first, last);
}

// A lower bound of the curve's length, at least `shortest` where that is cheaply
// seen: the chord between its ends, and where that is shorter (a closed curve), the
// polyline through its points at equal parameter steps.
double InscribedLength(const Handle(Geom2d_Curve)& curve, double first, double last, double shortest)
{
    constexpr int steps = 8;
    if (!ModelProjectorImpl_IsFiniteRange(first, last)) {
        return 0.0;
    }
    const gp_Pnt2d start = curve->Value(first);
    const double chord = start.Distance(curve->Value(last));
    if (chord >= shortest) {
        return chord;
    }
    double length = 0.0;
    gp_Pnt2d previous = start;
    for (int k = 1; k <= steps; ++k) {
        const gp_Pnt2d p = curve->Value(k == steps ? last : first + (last - first) * k / steps);
        length += p.Distance(previous);
        previous = p;
    }
    return std::isfinite(length) ? length : 0.0;
}

} // namespace

bool ModelProjectorImpl_IsFiniteRange(double first, double last)
{
    return std::isfinite(first) && std::isfinite(last) && !Precision::IsInfinite(first) && !Precision::IsInfinite(last);
}

Handle(Geom2d_Curve) ProjectCurveOnPlane2d(const Handle(Geom_Curve)& curve, const Handle(Geom_Plane)& plane)
{
    if (curve.IsNull() || plane.IsNull()) {
        return nullptr;
    }
    // Lines, circles and ellipses are projected here, exactly and without OCCT's
    // approximation (which keeps the parameter of an obliquely seen arc by fitting a
    // B-spline to it).
    if (Handle(Geom2d_Curve) exact = ProjectElementaryCurve(curve, PlaneCoordinates(plane->Position()));
        !exact.IsNull()) {
        return exact;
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
    if (curve.IsNull() || !ModelProjectorImpl_IsFiniteRange(first, last) || std::abs(first - last) < shortestRange) {
        return nullptr;
    }
    return ProjectCurveOnPlane2d(new Geom_TrimmedCurve(curve, first, last, Standard_True, Standard_True), plane);
}

Handle(Geom2d_Curve) NormalizeCurve2d(const Handle(Geom2d_Curve)& curve, double shortestLength)
{
    if (curve.IsNull()) {
        return nullptr;
    }
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
    // The exact length decides only near the shortest drawn length, and it sizes the
    // reduction of long-knotted B-splines. Elsewhere an inscribed polyline, never longer
    // than the curve, settles that the curve is long enough.
    const Handle(Geom2d_BSplineCurve) reducible =
        Handle(Geom2d_BSplineCurve)::DownCast(trimmed.IsNull() ? curve : trimmed->BasisCurve());
    double length = reducible.IsNull() || reducible->NbKnots() < THE_RESTRICTION_KNOTS
                        ? InscribedLength(curve, first, last, shortestLength)
                        : 0.0;
    if (!(length >= shortestLength)) {
        length = GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve), 1e-7);
    }
    if (!(length >= shortestLength)) {
        return nullptr;
    }
    Handle(Geom2d_Curve) restricted;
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
