// Recognition of planes, cylinders and cones in B-spline and swept surfaces.
#include <AlgoRecognition/AlgoRecognition_Surface.hxx>

#include <Geom2dAPI_Interpolate.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace vorna;
using namespace vorna::internal;

namespace {

// The surface is trimmed first because planes, cylinders and cones run on without end in at least
// one parameter, while the B-spline conversion needs a finite patch. The four limits are in the
// parameters of the source surface, so for a cylinder u is an angle in radians and v a height.
Handle(Geom_Surface) AsBSpline(const Handle(Geom_Surface)& surface, double u0, double u1, double v0, double v1)
{
    return GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(surface, u0, u1, v0, v1));
}

// A closed periodic curve through points on r(theta) in the plane z = 0.
Handle(Geom_BSplineCurve) RadialCurve(const std::function<double(double)>& radius, int count)
{
    // The array is 1-based, so index i stands for step i - 1 around the circle.
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, count);
    for (int i = 1; i <= count; ++i) {
        // The step divides by count, not count - 1, because a periodic interpolation closes the
        // curve itself and must not be given the first point twice. With count = 32 the last point
        // lies at 31/32 of a turn, 11.25 degrees short of the start.
        const double t = 2.0 * M_PI * (i - 1) / count;
        points->SetValue(i, gp_Pnt(radius(t) * std::cos(t), radius(t) * std::sin(t), 0.0));
    }
    GeomAPI_Interpolate interpolate(points, /*periodic*/ true, 1e-9);
    interpolate.Perform();
    return interpolate.Curve();
}

// A wavy plate z = amplitude * sin(x) sin(y) over [0, 2 pi]^2 scaled to 100.
Handle(Geom_Surface) WavyPlate(double amplitude)
{
    // The 25 by 25 grid spans 24 equal steps, so both ends of the period are included and the
    // border of the plate lies at z = 0. The sine peaks fall on grid points: i = 7 gives x = pi/2,
    // so the samples reach the full amplitude.
    TColgp_Array2OfPnt points(1, 25, 1, 25);
    for (int i = 1; i <= 25; ++i) {
        for (int j = 1; j <= 25; ++j) {
            const double x = 2.0 * M_PI * (i - 1) / 24.0, y = 2.0 * M_PI * (j - 1) / 24.0;
            points.SetValue(
                i, j, gp_Pnt(100.0 * x / (2 * M_PI), 100.0 * y / (2 * M_PI), amplitude * std::sin(x) * std::sin(y)));
        }
    }
    // The fit may use degrees 3 to 8 with C2 continuity. Its 1e-9 tolerance is far below the
    // amplitudes used here, so the waviness comes from the points and not from the fitting.
    return Handle(Geom_Surface)(GeomAPI_PointsToBSplineSurface(points, 3, 8, GeomAbs_C2, 1e-9).Surface());
}

// A cone generatrix from radius 10 at z 0 to radius 4 at z 20, bent by amplitude * sin(2 pi t)
// across itself.
Handle(Geom_Surface) BentCone(double amplitude)
{
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 21);
    // The generatrix runs along (-6, 0, 20), and (20, 0, 6) is perpendicular to it, since -120 +
    // 120 = 0. Normalising makes amplitude a true distance from the straight cone.
    const gp_Vec across = gp_Vec(20.0, 0.0, 6.0).Normalized();
    for (int i = 1; i <= 21; ++i) {
        const double t = (i - 1) / 20.0;
        const gp_Pnt base(10.0 - 6.0 * t, 0.0, 20.0 * t);
        // The offset is zero at both ends and in the middle. At t = 0.25 the base point (8.5, 0,
        // 5) moves outward by the full amplitude, and at t = 0.75 the base point moves inward by
        // as much.
        points->SetValue(i, base.Translated(across * (amplitude * std::sin(2.0 * M_PI * t))));
    }
    GeomAPI_Interpolate interpolate(points, false, 1e-9);
    interpolate.Perform();
    return new Geom_SurfaceOfRevolution(interpolate.Curve(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
}

// One row of the table: how to build a surface, the range to examine, the tolerance, and the
// outcome expected.
struct SurfaceCase
{
    std::string Name;
    // The surface is built when its row runs, so a construction failure falls under that row's
    // trace.
    std::function<Handle(Geom_Surface)()> Make;
    // Starting values for the range. The loop replaces all four for a B-spline, the u pair for an
    // extrusion and the v pair for a revolution, so the number that counts in an extrusion row is
    // the height 0 to 30, and in a revolution row the full turn in u.
    double UMin, UMax, VMin, VMax;
    double Tolerance; // 0: the default
    bool Recognised;
    // Compared when Recognised is true; rows that expect a free form do not check it.
    GeomAbs_SurfaceType Type;
};

} // namespace

// Runs exact surfaces at the default tolerance, and slightly deformed ones twice with the same
// shape, once with a tolerance above the deformation and once below it. The pairs pin down that
// the tolerance decides the outcome, not the representation of the surface.
TEST(AlgoRecognitionSurface, TableOfExactAndNoisySurfaces)
{
    const Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 10.0);
    // The radius is 10 at z = 0 and grows by 0.3 per unit of height, because the tangent of the
    // half angle is 0.3.
    const Handle(Geom_Surface) cone = new Geom_ConicalSurface(gp_Ax3(gp::XOY()), std::atan(0.3), 10.0);
    const Handle(Geom_Surface) plane = new Geom_Plane(gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1)));
    // The height of the deformation in the noisy rows; their tolerances are multiples of it.
    const double eps = 0.01;
    // The lambdas capture the surfaces and eps by reference, so the table must not outlive this
    // test body.
    const SurfaceCase cases[] = {
        {"plane as B-spline", [&] { return AsBSpline(plane, -5, 5, -5, 5); }, 0, 1, 0, 1, 0, true, GeomAbs_Plane},
        {"full cylinder as B-spline", [&] { return AsBSpline(cylinder, 0, 2 * M_PI, 0, 30); }, 0, 1, 0, 1, 0, true,
         GeomAbs_Cylinder},
        {"quarter cylinder as B-spline", [&] { return AsBSpline(cylinder, 0, M_PI / 2, 0, 30); }, 0, 1, 0, 1, 0, true,
         GeomAbs_Cylinder},
        {"cone frustum as B-spline", [&] { return AsBSpline(cone, 0, 2 * M_PI, 0, 20); }, 0, 1, 0, 1, 0, true,
         GeomAbs_Cone},
        {"extruded circle",
         [&] {
             return Handle(Geom_Surface)(
                 new Geom_SurfaceOfLinearExtrusion(RadialCurve([](double) { return 10.0; }, 32), gp_Dir(0, 0, 1)));
         },
         0, 1, 0, 30, 0, true, GeomAbs_Cylinder},
        {"wavy cylinder just inside",
         [&] {
             // The radius swings between 9.99 and 10.01, so a cylinder of radius 10 fits within
             // about 0.01. That passes the tolerance of 0.02 here and fails the 0.005 of the next
             // row.
             return Handle(Geom_Surface)(new Geom_SurfaceOfLinearExtrusion(
                 RadialCurve([&](double t) { return 10.0 + eps * std::sin(5 * t); }, 64), gp_Dir(0, 0, 1)));
         },
         0, 1, 0, 30, 2.0 * eps, true, GeomAbs_Cylinder},
        {"wavy cylinder just outside",
         [&] {
             return Handle(Geom_Surface)(new Geom_SurfaceOfLinearExtrusion(
                 RadialCurve([&](double t) { return 10.0 + eps * std::sin(5 * t); }, 64), gp_Dir(0, 0, 1)));
         },
         0, 1, 0, 30, 0.5 * eps, false, GeomAbs_OtherSurface},
        {"wavy plate just inside", [&] { return WavyPlate(eps); }, 0, 1, 0, 1, 2.0 * eps, true, GeomAbs_Plane},
        {"wavy plate just outside", [&] { return WavyPlate(eps); }, 0, 1, 0, 1, 0.5 * eps, false, GeomAbs_OtherSurface},
        {"bent cone just inside", [&] { return BentCone(eps); }, 0, 2 * M_PI, 0, 1, 3.0 * eps, true, GeomAbs_Cone},
        {"bent cone just outside", [&] { return BentCone(eps); }, 0, 2 * M_PI, 0, 1, 0.3 * eps, false,
         GeomAbs_OtherSurface},
        {"strongly wavy plate at the default tolerance", [&] { return WavyPlate(5.0); }, 0, 1, 0, 1, 0, false,
         GeomAbs_OtherSurface},
    };
    // The bent cone rows use 3 and 0.3 times eps rather than 2 and 0.5. A cone of slightly
    // different slope can take up about a third of the sine, so the best fit is off by roughly
    // 0.007, which still lies between 0.03 and 0.003.
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Handle(Geom_Surface) surface = c.Make();
        double u0 = c.UMin, u1 = c.UMax, v0 = c.VMin, v1 = c.VMax;
        // The knot range of a converted surface need not be 0 to 1, so it is read from the surface
        // itself.
        if (surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) {
            surface->Bounds(u0, u1, v0, v1);
        } else if (auto extrusion = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface)) {
            // The u of an extrusion is the parameter of its basis curve, whose range comes from
            // the interpolation. Its v is unbounded and stays as given in the row.
            u0 = extrusion->BasisCurve()->FirstParameter();
            u1 = extrusion->BasisCurve()->LastParameter();
        } else if (auto revolution = Handle(Geom_SurfaceOfRevolution)::DownCast(surface)) {
            // For a revolution the roles are reversed: u is the angle and v runs along the
            // generatrix.
            v0 = revolution->BasisCurve()->FirstParameter();
            v1 = revolution->BasisCurve()->LastParameter();
        }
        AlgoRecognition_Surface recognition(surface, u0, u1, v0, v1);
        recognition.SetTolerance(c.Tolerance);
        // Perform succeeds and the status is Done even when no elementary surface fits; a free
        // form is a valid answer, told apart by ResultKind.
        ASSERT_TRUE(recognition.Perform());
        EXPECT_EQ(recognition.Status(), AlgoRecognition_Done);
        if (!c.Recognised) {
            EXPECT_EQ(recognition.ResultKind(), AlgoRecognition_RK_FreeForm) << recognition.Type();
            // There is no surface to hand out for a free form, so callers must look at ResultKind
            // before asking for the result.
            EXPECT_THROW(recognition.Result(), std::logic_error);
            continue;
        }
        ASSERT_EQ(recognition.ResultKind(), AlgoRecognition_RK_Recognized);
        EXPECT_EQ(recognition.Type(), c.Type);
        EXPECT_LE(recognition.Deviation(), recognition.UsedTolerance());
        const Handle(Geom_Surface) result = recognition.Result();
        if (c.Type == GeomAbs_Cylinder) {
            const auto cyl = Handle(Geom_CylindricalSurface)::DownCast(result);
            ASSERT_FALSE(cyl.IsNull());
            EXPECT_NEAR(cyl->Radius(), 10.0, c.Tolerance > 0 ? c.Tolerance : 1e-4);
            // IsParallel accepts both senses of the axis, so this row does not fix its direction.
            EXPECT_TRUE(cyl->Axis().Direction().IsParallel(gp::DZ(), 1e-6));
            // The reference point takes the height of the axis location, so the distance measures
            // the sideways offset from the Z axis and leaves the height free.
            EXPECT_LT(cyl->Axis().Location().Distance(gp_Pnt(0, 0, cyl->Axis().Location().Z())),
                      std::max(1e-4, c.Tolerance));
        } else if (c.Type == GeomAbs_Cone) {
            const auto con = Handle(Geom_ConicalSurface)::DownCast(result);
            ASSERT_FALSE(con.IsNull());
            // The half angle is expected positive for both cones, although the bent one narrows
            // upward. Its axis then has to point down, which the parallel check below allows.
            EXPECT_NEAR(std::tan(con->SemiAngle()), 0.3, 1e-3);
            EXPECT_TRUE(con->Axis().Direction().IsParallel(gp::DZ(), 1e-4));
            // The frame sits at the smallest sampled height with the radius there.
            const double z = con->Axis().Location().Z();
            // The radius for the cone that widens upward; at z = 0 it is 10.
            const double expected = 10.0 + 0.3 * z;
            // Rows whose name begins with "bent" use the narrowing cone instead: 10 at z = 0 and
            // 10 - 6 = 4 at z = 20. Renaming such a row would switch the formula.
            EXPECT_NEAR(con->RefRadius(), c.Name.rfind("bent", 0) == 0 ? 10.0 - 0.3 * z : expected,
                        c.Tolerance > 0 ? 5 * c.Tolerance : 1e-6);
        } else if (c.Type == GeomAbs_Plane) {
            EXPECT_FALSE(Handle(Geom_Plane)::DownCast(result).IsNull());
        }
    }
}

// Checks orientation, which matters to callers that keep the face's side after replacing its
// surface. A match in shape alone would not notice a flipped normal.
TEST(AlgoRecognitionSurface, ResultKeepsTheInputsNormalSide)
{
    // A plane whose B-spline normal points along -Z (u and v swapped).
    const Handle(Geom_Surface) down = AsBSpline(new Geom_Plane(gp_Ax3(gp::Origin(), -gp::DZ())), -5, 5, -5, 5);
    AlgoRecognition_Surface planeRecognition(down, 0, 1, 0, 1);
    ASSERT_TRUE(planeRecognition.Perform());
    const auto plane = Handle(Geom_Plane)::DownCast(planeRecognition.Result());
    ASSERT_FALSE(plane.IsNull());
    // IsEqual, unlike IsParallel, rejects the opposite direction, so a plane facing +Z would fail.
    EXPECT_TRUE(plane->Axis().Direction().IsEqual(-gp::DZ(), 1e-9));

    // Cylinders with outward (direct frame) and inward (indirect frame) normals.
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "outward" : "inward");
        gp_Ax3 frame(gp::XOY());
        if (!direct) {
            // Reversing Y makes the frame left-handed but leaves its Z axis alone. At u = 0 the u
            // tangent turns from +Y to -Y, so its cross product with +Z turns from +X, outward, to
            // -X, inward.
            frame.YReverse();
        }
        const Handle(Geom_Surface) source = AsBSpline(new Geom_CylindricalSurface(frame, 10.0), 0, M_PI, 0, 5);
        double u0, u1, v0, v1;
        source->Bounds(u0, u1, v0, v1);
        AlgoRecognition_Surface recognition(source, u0, u1, v0, v1);
        ASSERT_TRUE(recognition.Perform());
        const auto cyl = Handle(Geom_CylindricalSurface)::DownCast(recognition.Result());
        ASSERT_FALSE(cyl.IsNull());
        // The handedness of the result's frame carries the side of the normal, so it must match
        // that of the source.
        EXPECT_EQ(cyl->Position().Direct(), direct);
        // The axis runs the way the input's v grows (+Z).
        EXPECT_GT(cyl->Axis().Direction().Z(), 0.9);
    }
}

// Covers the states around Perform: not done before it, the input itself as the result when it is
// already elementary, and failure for ranges that cannot be sampled.
TEST(AlgoRecognitionSurface, ElementaryInputBadInputAndUnboundedRanges)
{
    const Handle(Geom_Surface) plane = new Geom_Plane(gp::XOY());
    AlgoRecognition_Surface elementary(plane, 0, 1, 0, 1);
    EXPECT_EQ(elementary.Status(), AlgoRecognition_NotDone);
    ASSERT_TRUE(elementary.Perform());
    EXPECT_EQ(elementary.ResultKind(), AlgoRecognition_RK_Input);
    EXPECT_EQ(elementary.Type(), GeomAbs_Plane);
    // Handles compare by pointer, so this demands the very same surface object and not an equal
    // copy.
    EXPECT_EQ(elementary.Result(), plane);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A null surface and limits that are not finite numbers are refused by the constructor, before
    // there is an object to run.
    EXPECT_THROW(AlgoRecognition_Surface(Handle(Geom_Surface)(), 0, 1, 0, 1), std::invalid_argument);
    EXPECT_THROW(AlgoRecognition_Surface(plane, nan, 1, 0, 1), std::invalid_argument);
    EXPECT_THROW(AlgoRecognition_Surface(plane, 0, 1, 0, std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
    EXPECT_THROW(elementary.SetTolerance(nan), std::invalid_argument);

    // An extrusion over an unbounded range, and over a degenerate (single point) range.
    const Handle(Geom_Surface) extrusion =
        new Geom_SurfaceOfLinearExtrusion(RadialCurve([](double) { return 10.0; }, 16), gp::DZ());
    // The limits are finite doubles, so the constructor takes them, but 2e100 is OCCT's own value
    // for infinity. The failure is therefore reported by Perform and the status rather than by an
    // exception.
    AlgoRecognition_Surface unbounded(extrusion, 0, 1, -2e100, 2e100);
    EXPECT_FALSE(unbounded.Perform());
    EXPECT_EQ(unbounded.Status(), AlgoRecognition_Failed);
    EXPECT_THROW(unbounded.Result(), std::logic_error);
    AlgoRecognition_Surface point(extrusion, 0.5, 0.5, 3, 3);
    EXPECT_FALSE(point.Perform());
}

// A fixed tolerance could not serve both ends: the radii here are 1e-5 and 1e7, and 1e-4 would be
// ten times the whole radius of the small cylinder.
TEST(AlgoRecognitionSurface, LargeAndTinyScalesUseARelativeTolerance)
{
    for (double scale : {1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        const Handle(Geom_Surface) cylinder =
            AsBSpline(new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(scale, 0, 0), gp::DZ()), 10.0 * scale), 0, M_PI / 2, 0,
                      30 * scale);
        double u0, u1, v0, v1;
        cylinder->Bounds(u0, u1, v0, v1);
        AlgoRecognition_Surface recognition(cylinder, u0, u1, v0, v1);
        ASSERT_TRUE(recognition.Perform());
        ASSERT_EQ(recognition.ResultKind(), AlgoRecognition_RK_Recognized);
        EXPECT_EQ(recognition.Type(), GeomAbs_Cylinder);
        // The allowed error scales too and is one part in ten million of the radius.
        EXPECT_NEAR(Handle(Geom_CylindricalSurface)::DownCast(recognition.Result())->Radius(), 10.0 * scale,
                    1e-6 * scale);
    }
}
