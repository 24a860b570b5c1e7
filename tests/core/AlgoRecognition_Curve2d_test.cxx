// Recognition of lines and circles in 2D curves.
#include <AlgoRecognition/AlgoRecognition_Curve2d.hxx>

#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Circ2d.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace vorna::internal;

namespace {

// Trimming comes first because a line is unbounded and a full circle would otherwise ignore the
// range. The conversion represents lines and circular arcs exactly, up to rounding, so the table
// can use these curves with a tolerance of 0.
Handle(Geom2d_Curve) AsBSpline(const Handle(Geom2d_Curve)& curve, double first, double last)
{
    return Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(curve, first, last));
}

// An open curve through points of r(theta) for theta in [0, span].
Handle(Geom2d_Curve) RadialArc(const std::function<double(double)>& radius, double span, int count)
{
    // The array is 1-based, and count must be at least 2 because the parameter step divides by
    // count - 1.
    Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, count);
    for (int i = 1; i <= count; ++i) {
        // Both ends are included: with span 3 and count 61 the step is 0.05, from 0 at i = 1 to 3
        // at i = 61.
        const double t = span * (i - 1) / (count - 1);
        points->SetValue(i, gp_Pnt2d(5.0 + radius(t) * std::cos(t), -3.0 + radius(t) * std::sin(t)));
    }
    // False asks for a non-periodic curve, so the ends stay apart; 1e-9 is the distance below
    // which neighbouring points count as coincident.
    Geom2dAPI_Interpolate interpolate(points, false, 1e-9);
    interpolate.Perform();
    return Handle(Geom2d_Curve)(interpolate.Curve());
}

// One table row. Radius and CounterClockwise are compared for circle rows only, so the other rows
// hold fillers there.
struct CurveCase
{
    std::string Name;
    std::function<Handle(Geom2d_Curve)()> Make;
    double Tolerance;
    GeomAbs_CurveType Type; // GeomAbs_OtherCurve: not recognised
    double Radius;
    bool CounterClockwise;
};

} // namespace

TEST(AlgoRecognitionCurve2d, TableOfExactAndNoisyCurves)
{
    const double eps = 0.01;
    // The last axis argument sets the turning sense, so the two circles share centre and radius
    // and differ only in direction.
    const Handle(Geom2d_Curve) ccw = new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(5, -3), gp_Dir2d(1, 0), true), 10.0);
    const Handle(Geom2d_Curve) cw = new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(5, -3), gp_Dir2d(1, 0), false), 10.0);
    // The wave leaves radius 10 by up to 0.01: a tolerance of 0.02 accepts it as a circle, 0.005
    // does not. The spiral's radius grows from 10 to 13, far from any one circle.
    const CurveCase cases[] = {
        {"segment as B-spline", [] { return AsBSpline(new Geom2d_Line(gp_Pnt2d(1, 1), gp_Dir2d(3, 4)), 0, 10); }, 0,
         GeomAbs_Line, 0, true},
        {"quarter arc as B-spline", [&] { return AsBSpline(ccw, 0.3, 0.3 + M_PI / 2); }, 0, GeomAbs_Circle, 10, true},
        {"clockwise arc as B-spline", [&] { return AsBSpline(cw, 1.0, 4.0); }, 0, GeomAbs_Circle, 10, false},
        {"full circle as B-spline", [&] { return AsBSpline(ccw, 0, 2 * M_PI); }, 0, GeomAbs_Circle, 10, true},
        {"wavy arc just inside", [&] { return RadialArc([&](double t) { return 10 + eps * std::sin(9 * t); }, 3, 61); },
         2 * eps, GeomAbs_Circle, 10, true},
        {"wavy arc just outside",
         [&] { return RadialArc([&](double t) { return 10 + eps * std::sin(9 * t); }, 3, 61); }, 0.5 * eps,
         GeomAbs_OtherCurve, 0, true},
        {"spiral at the default tolerance", [] { return RadialArc([](double t) { return 10 + t; }, 3, 31); }, 0,
         GeomAbs_OtherCurve, 0, true},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Handle(Geom2d_Curve) curve = c.Make();
        AlgoRecognition_Curve2d recognition(curve, curve->FirstParameter(), curve->LastParameter());
        recognition.SetTolerance(c.Tolerance);
        ASSERT_TRUE(recognition.Perform());
        // Finding no line or circle is still a successful run, so Perform returns true and only
        // the result kind tells; there is no geometry to compare further.
        if (c.Type == GeomAbs_OtherCurve) {
            EXPECT_EQ(recognition.ResultKind(), AlgoRecognition_RK_FreeForm);
            continue;
        }
        ASSERT_EQ(recognition.ResultKind(), AlgoRecognition_RK_Recognized);
        ASSERT_EQ(recognition.Type(), c.Type);
        const Handle(Geom2d_Curve) result = recognition.Result();
        // The result's range runs from the input's start to its end.
        const double tol = c.Tolerance > 0 ? 2 * c.Tolerance : 1e-6;
        EXPECT_LT(result->Value(recognition.FirstParameter()).Distance(curve->Value(curve->FirstParameter())), tol);
        EXPECT_LT(result->Value(recognition.LastParameter()).Distance(curve->Value(curve->LastParameter())), tol);
        // The range must increase even for the clockwise arc, so direction has to be carried by
        // the circle's own sense, checked below.
        EXPECT_LT(recognition.FirstParameter(), recognition.LastParameter());
        const double mid = 0.5 * (curve->FirstParameter() + curve->LastParameter());
        // Matching ends cannot tell an arc from its complement, but the middles can: for the
        // quarter arc they would lie 20 apart. The limit of 0.5 is loose because a B-spline's
        // parameter need not follow the angle evenly.
        const double resultMid = 0.5 * (recognition.FirstParameter() + recognition.LastParameter());
        if (c.Type == GeomAbs_Circle) {
            const auto circle = Handle(Geom2d_Circle)::DownCast(result);
            ASSERT_FALSE(circle.IsNull());
            EXPECT_NEAR(circle->Radius(), c.Radius, tol);
            EXPECT_EQ(circle->Circ2d().IsDirect(), c.CounterClockwise);
            EXPECT_LT(circle->Location().Distance(gp_Pnt2d(5, -3)), tol);
            // A closed curve starts and ends at one point, so the end checks would also pass for
            // an empty range; the span must be a full turn.
            if (c.Name.rfind("full", 0) == 0) {
                EXPECT_NEAR(recognition.LastParameter() - recognition.FirstParameter(), 2 * M_PI, 1e-6);
            } else {
                // The middle of the range is the middle of the arc.
                EXPECT_LT(result->Value(resultMid).Distance(curve->Value(mid)), 0.05 * c.Radius);
            }
        }
    }
}

TEST(AlgoRecognitionCurve2d, InputKindsAndBadInput)
{
    const Handle(Geom2d_Curve) line = new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(1, 0));
    // A curve that is already a line, even under a trim, is reported as the input itself rather
    // than as recognised.
    AlgoRecognition_Curve2d self(new Geom2d_TrimmedCurve(line, 0, 5), 0, 5);
    ASSERT_TRUE(self.Perform());
    EXPECT_EQ(self.ResultKind(), AlgoRecognition_RK_Input);
    EXPECT_EQ(self.Type(), GeomAbs_Line);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A null curve or a NaN bound is rejected on construction, before Perform can run.
    EXPECT_THROW(AlgoRecognition_Curve2d(Handle(Geom2d_Curve)(), 0, 1), std::invalid_argument);
    EXPECT_THROW(AlgoRecognition_Curve2d(line, nan, 1), std::invalid_argument);

    const Handle(Geom2d_Curve) arc = AsBSpline(new Geom2d_Circle(gp_Ax22d(), 1.0), 0, 1);
    // An empty range is accepted by the constructor and fails only in Perform, after which asking
    // for the result throws.
    AlgoRecognition_Curve2d point(arc, 0.5, 0.5);
    EXPECT_FALSE(point.Perform());
    EXPECT_EQ(point.Status(), AlgoRecognition_Failed);
    EXPECT_THROW(point.Result(), std::logic_error);
}
