// Least-squares recognition of lines and circles on samples of a 2D curve.
#include <AlgoRecognition/AlgoRecognition_Curve2d.hxx>

#include <ElCLib.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Circ2d.hxx>
#include <math_Gauss.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// Decides whether a stretch of a 2D curve is a line or a circular arc within a tolerance. Perform
// accepts curves that already are lines or circles, and otherwise samples the curve and tries a
// line first, then a circle. The circle starts from an algebraic fit, which is refined on true
// distances and then checked for deviation and steady turning. Outcome, deviation and new
// parameter range are left in members, and Result hands out the curve only after a success.
constexpr int THE_SAMPLES = 41;
constexpr double THE_RELATIVE_TOLERANCE = 1e-3;
constexpr double THE_MIN_TOLERANCE = 1e-7;
constexpr double THE_UNBOUNDED = 1e100;
// Limits the radius relative to the size of the samples: with a diagonal of 2, circles of radius
// above 20000 are rejected as too flat.
constexpr double THE_MAX_RELATIVE_RADIUS = 1e4;
constexpr int THE_REFINEMENT_STEPS = 20;

// Strips nested trims so that the type test sees the underlying curve; sampling still uses the
// curve as given.
Handle(Geom2d_Curve) Unwrapped(Handle(Geom2d_Curve) curve)
{
    while (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) {
        curve = trimmed->BasisCurve();
    }
    return curve;
}

// Kasa's algebraic fit: x^2 + y^2 + D x + E y + F = 0 in the least-squares sense.
bool AlgebraicCircle(const std::vector<gp_XY>& points, gp_XY& centre, double& radius)
{
    // Accumulates the 3x3 normal equations for D, E and F, one row (x, y, 1) per sample.
    math_Matrix m(1, 3, 1, 3, 0.0);
    math_Vector b(1, 3, 0.0);
    for (const gp_XY& p : points) {
        const double row[3] = {p.X(), p.Y(), 1.0};
        const double rhs = -(p.X() * p.X() + p.Y() * p.Y());
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m(i + 1, j + 1) += row[i] * row[j];
            }
            b(i + 1) += row[i] * rhs;
        }
    }
    math_Gauss gauss(m, 1e-20);
    // Exactly collinear samples make the system singular, so no circle exists for them.
    if (!gauss.IsDone()) {
        return false;
    }
    math_Vector x(1, 3);
    gauss.Solve(b, x);
    // Completing the square gives the centre (-D/2, -E/2) and r^2 = |centre|^2 - F. For D = -2, E
    // = 0, F = -3 that is centre (1, 0) and radius 2.
    centre.SetCoord(-0.5 * x(1), -0.5 * x(2));
    const double r2 = centre.SquareModulus() - x(3);
    if (!(r2 > 0.0) || !std::isfinite(r2)) {
        return false;
    }
    radius = std::sqrt(r2);
    return true;
}

// Gauss-Newton steps on the geometric distances |p - c| - r.
void RefineCircle(const std::vector<gp_XY>& points, gp_XY& centre, double& radius)
{
    for (int step = 0; step < THE_REFINEMENT_STEPS; ++step) {
        math_Matrix m(1, 3, 1, 3, 0.0);
        math_Vector b(1, 3, 0.0);
        for (const gp_XY& p : points) {
            const gp_XY d = p - centre;
            const double dist = d.Modulus();
            // The distance has no gradient at the centre itself, and the division below would
            // fail; the estimate reached so far is kept.
            if (dist < 1e-300) {
                return;
            }
            // Derivatives of |p - c| - r by the centre coordinates and the radius; the right-hand
            // side takes the negated residual, so the solution is a step to add.
            const double row[3] = {-d.X() / dist, -d.Y() / dist, -1.0};
            const double residual = dist - radius;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    m(i + 1, j + 1) += row[i] * row[j];
                }
                b(i + 1) -= row[i] * residual;
            }
        }
        math_Gauss gauss(m, 1e-20);
        if (!gauss.IsDone()) {
            return;
        }
        math_Vector x(1, 3);
        gauss.Solve(b, x);
        centre += gp_XY(x(1), x(2));
        radius += x(3);
        if (std::abs(x(1)) + std::abs(x(2)) + std::abs(x(3)) < 1e-15 * std::max(1.0, radius)) {
            return;
        }
    }
}

} // namespace

// Reversed bounds are swapped, so (5, 2) becomes the range 2 to 5.
AlgoRecognition_Curve2d::AlgoRecognition_Curve2d(const Handle(Geom2d_Curve)& curve, double first, double last)
    : myCurve(curve), myInFirst(std::min(first, last)), myInLast(std::max(first, last))
{
    if (curve.IsNull()) {
        throw std::invalid_argument("AlgoRecognition_Curve2d: null curve");
    }
    if (!std::isfinite(first) || !std::isfinite(last)) {
        throw std::invalid_argument("AlgoRecognition_Curve2d: non-finite parameter bound");
    }
}

// Zero or a negative value is accepted and makes Perform derive the tolerance from the size of the
// samples.
void AlgoRecognition_Curve2d::SetTolerance(double tolerance)
{
    if (!std::isfinite(tolerance)) {
        throw std::invalid_argument("AlgoRecognition_Curve2d::SetTolerance: non-finite tolerance");
    }
    myTolerance = tolerance;
}

Handle(Geom2d_Curve) AlgoRecognition_Curve2d::Result() const
{
    if (myKind != AlgoRecognition_RK_Recognized && myKind != AlgoRecognition_RK_Input) {
        throw std::logic_error("AlgoRecognition_Curve2d::Result: nothing recognised");
    }
    return myResult;
}

// Clears the previous outcome first, so it can be called again after a change of tolerance. A true
// return also covers a curve that fits neither shape, with the kind AlgoRecognition_RK_FreeForm;
// check the kind before calling Result, which throws then.
bool AlgoRecognition_Curve2d::Perform()
{
    myStatus = AlgoRecognition_Failed;
    myKind = AlgoRecognition_RK_None;
    myType = GeomAbs_OtherCurve;
    myResult.Nullify();
    myDeviation = 0.0;
    myFirst = myInFirst;
    myLast = myInLast;

    const Handle(Geom2d_Curve) basis = Unwrapped(myCurve);
    // Comes before the range checks, so a line over an unbounded range is still accepted. The
    // result is the input curve itself, any trim included, with the input range.
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Line)) || basis->IsKind(STANDARD_TYPE(Geom2d_Circle))) {
        myStatus = AlgoRecognition_Done;
        myKind = AlgoRecognition_RK_Input;
        myType = basis->IsKind(STANDARD_TYPE(Geom2d_Line)) ? GeomAbs_Line : GeomAbs_Circle;
        myResult = myCurve;
        return true;
    }
    if (myInLast - myInFirst >= THE_UNBOUNDED || std::max(std::abs(myInFirst), std::abs(myInLast)) >= THE_UNBOUNDED ||
        !(myInLast > myInFirst)) {
        return false;
    }

    std::vector<gp_XY> points;
    points.reserve(THE_SAMPLES);
    gp_XY boxMin(1e300, 1e300), boxMax(-1e300, -1e300), centroid(0, 0);
    for (int i = 0; i < THE_SAMPLES; ++i) {
        // Dividing by THE_SAMPLES - 1 includes both ends: over 0 to 8 the samples lie 0.2 apart.
        const gp_XY p = myCurve->Value(myInFirst + (myInLast - myInFirst) * i / (THE_SAMPLES - 1)).XY();
        if (!std::isfinite(p.X()) || !std::isfinite(p.Y())) {
            return false;
        }
        boxMin.SetCoord(std::min(boxMin.X(), p.X()), std::min(boxMin.Y(), p.Y()));
        boxMax.SetCoord(std::max(boxMax.X(), p.X()), std::max(boxMax.Y(), p.Y()));
        centroid += p;
        points.push_back(p);
    }
    centroid /= static_cast<double>(points.size());
    const double diagonal = (boxMax - boxMin).Modulus();
    if (!(diagonal > THE_MIN_TOLERANCE)) {
        return false;
    }
    // Without a set tolerance, a diagonal of 50 gives 0.05, while a diagonal of 1e-5 falls back to
    // the floor of 1e-7.
    const double tolerance =
        myTolerance > 0.0 ? myTolerance : std::max(THE_MIN_TOLERANCE, THE_RELATIVE_TOLERANCE * diagonal);
    myStatus = AlgoRecognition_Done;
    myKind = AlgoRecognition_RK_FreeForm;

    // Line: the direction of most spread through the centroid.
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (const gp_XY& p : points) {
        const gp_XY d = p - centroid;
        sxx += d.X() * d.X();
        sxy += d.X() * d.Y();
        syy += d.Y() * d.Y();
    }
    // Angle of the principal axis of the scatter. Samples along y = x have sxx = syy and sxy > 0,
    // so atan2 gives 90 degrees and the half is 45.
    const double angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    gp_XY direction(std::cos(angle), std::sin(angle));
    gp_XY travel = points.back() - points.front();
    // The ends of a nearly closed curve give no usable direction, so the middle sample stands in
    // for the last one.
    if (travel.Modulus() < tolerance) {
        travel = points[points.size() / 2] - points.front();
    }
    if (travel.Dot(direction) < 0.0) {
        direction.Reverse();
    }
    double lineDeviation = 0.0;
    for (const gp_XY& p : points) {
        lineDeviation = std::max(lineDeviation, std::abs((p - centroid).Crossed(direction)));
    }
    // Parameters are signed distances from the centroid, which becomes the origin of the line:
    // even samples from (0, 0) to (10, 0) give -5 to 5.
    const double lineFirst = (points.front() - centroid).Dot(direction);
    const double lineLast = (points.back() - centroid).Dot(direction);
    if (lineDeviation <= tolerance && lineLast > lineFirst) {
        myResult = new Geom2d_Line(gp_Pnt2d(centroid), gp_Dir2d(direction));
        myKind = AlgoRecognition_RK_Recognized;
        myType = GeomAbs_Line;
        myDeviation = lineDeviation;
        myFirst = lineFirst;
        myLast = lineLast;
        return true;
    }

    // Circle.
    gp_XY centre;
    double radius = 0.0;
    if (!AlgebraicCircle(points, centre, radius)) {
        return true;
    }
    RefineCircle(points, centre, radius);
    // The negated comparison also rejects a not-a-number radius left by the refinement.
    if (!(radius > tolerance) || radius > THE_MAX_RELATIVE_RADIUS * diagonal) {
        return true;
    }
    double circleDeviation = 0.0, turning = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        circleDeviation = std::max(circleDeviation, std::abs((points[i] - centre).Modulus() - radius));
        if (i > 0) {
            // Each cross product is twice the signed area swept from the centre, so the sum is
            // positive for a counter-clockwise run.
            turning += (points[i - 1] - centre).Crossed(points[i] - centre);
        }
    }
    if (circleDeviation > tolerance) {
        return true;
    }
    const bool counterClockwise = turning > 0.0;
    // A clockwise run gets a frame of the opposite sense, so the circle parameter grows along the
    // curve either way.
    const gp_Ax22d frame(gp_Pnt2d(centre), gp_Dir2d(1, 0), counterClockwise);
    const gp_Circ2d circle(frame, radius);
    // The angles of the samples along the turn, unwrapped.
    double previous = ElCLib::Parameter(circle, gp_Pnt2d(points.front()));
    const double first = previous;
    double accumulated = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double current = ElCLib::Parameter(circle, gp_Pnt2d(points[i]));
        double delta = current - previous;
        // Brings the step into (-pi, pi] where the parameter wraps: from 350 to 10 degrees is
        // -340, corrected to 20.
        while (delta > M_PI) {
            delta -= 2.0 * M_PI;
        }
        while (delta <= -M_PI) {
            delta += 2.0 * M_PI;
        }
        if (delta < 0.0) {
            return true; // the curve turns back: not one arc
        }
        accumulated += delta;
        previous = current;
    }
    // Rejects more than one full turn; the small margin lets a closed circle pass despite
    // rounding.
    if (!(accumulated > 0.0) || accumulated > 2.0 * M_PI + 1e-6) {
        return true;
    }
    myResult = new Geom2d_Circle(circle);
    myKind = AlgoRecognition_RK_Recognized;
    myType = GeomAbs_Circle;
    myDeviation = circleDeviation;
    myFirst = first;
    // May exceed 2 pi, which keeps the range increasing: a start at 350 degrees and a sweep of 30
    // end at 380.
    myLast = first + accumulated;
    return true;
}

} // namespace internal
} // namespace vorna
