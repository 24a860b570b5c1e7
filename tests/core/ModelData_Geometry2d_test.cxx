// Contracts of the 2D values, 2D curves and planes that the projector builds on.
#include <ModelData/ModelData_Axis2Placement2d.hxx>
#include <ModelData/ModelData_Curve2d.hxx>
#include <ModelData/ModelData_Factory.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_Point2d.hxx>

#include <GCE2d_MakeSegment.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace vorna;

// Checks the 2D value types by exact numbers, then the curve and plane handles for how they share
// or copy the OCCT object behind them. The two differ: the factory keeps the caller's curve, while
// a plane built from a Geom_Plane holds its own copy. A default curve or plane is null, and
// reading its geometry throws std::logic_error. The plane tests also take a point to plane
// parameters and back.
TEST(ModelDataValues2d, PointsDirectionsAndPlacement)
{
    EXPECT_EQ(ModelData_Point2d::Origin(), ModelData_Point2d(0, 0));
    EXPECT_DOUBLE_EQ(ModelData_Point2d(1, 1).Distance(ModelData_Point2d(4, 5)), 5.0);

    EXPECT_EQ(ModelData_Direction2d::XDir(), ModelData_Direction2d(1, 0));
    EXPECT_EQ(ModelData_Direction2d::YDir(), ModelData_Direction2d(0, 1));
    // The input is normalised: (3, 4) has length 5, which gives (0.6, 0.8).
    const ModelData_Direction2d d(3, 4);
    EXPECT_DOUBLE_EQ(d.X(), 0.6);
    EXPECT_DOUBLE_EQ(d.Y(), 0.8);
    EXPECT_THROW(ModelData_Direction2d(0, 0), std::invalid_argument);
    // NaN needs its own care, since comparisons with it are false and a plain "length too small"
    // test would let it through.
    EXPECT_THROW(ModelData_Direction2d(std::numeric_limits<double>::quiet_NaN(), 1), std::invalid_argument);

    const ModelData_Axis2Placement2d standard(ModelData_Point2d::Origin(), ModelData_Direction2d::XDir(), true);
    EXPECT_EQ(standard, ModelData_Axis2Placement2d());
    EXPECT_EQ(standard.YDirection(), ModelData_Direction2d::YDir());
    const ModelData_Axis2Placement2d indirect(ModelData_Point2d(1, 2), ModelData_Direction2d::XDir(), false);
    EXPECT_FALSE(indirect.IsDirect());
    // With the last argument false, Y is X turned clockwise, so it is (0, -1) and not (0, 1).
    EXPECT_DOUBLE_EQ(indirect.YDirection().Y(), -1.0);
    // The handedness must survive the conversion to OCCT; a type that keeps just the origin and X
    // would lose it.
    EXPECT_FALSE(indirect.ToOCC().YAxis().Direction().IsEqual(standard.ToOCC().YAxis().Direction(), 1e-12));
}

TEST(ModelDataCurve2d, FactorySharesTheCurveAndRejectsNull)
{
    const ModelData_Curve2d null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_THROW(null.FirstParameter(), std::logic_error);
    EXPECT_THROW(null.Value(0.0), std::logic_error);

    const Handle(Geom2d_TrimmedCurve) segment = GCE2d_MakeSegment(gp_Pnt2d(1, 2), gp_Pnt2d(4, 6)).Value();
    const ModelData_Curve2d curve = ModelData_Factory::Create(segment);
    EXPECT_FALSE(curve.IsNull());
    EXPECT_EQ(curve.Curve(), segment); // shared, not copied
    EXPECT_EQ(curve.StartPoint(), ModelData_Point2d(1, 2));
    EXPECT_EQ(curve.EndPoint(), ModelData_Point2d(4, 6));
    // The segment is parametrised by length: from (1, 2) to (4, 6) the steps are 3 and 4, so the
    // range is 5 long.
    EXPECT_DOUBLE_EQ(curve.LastParameter() - curve.FirstParameter(), 5.0);

    const ModelData_Curve2d copy = curve; // NOLINT(performance-unnecessary-copy-initialization): a copy is tested
    EXPECT_EQ(copy, curve);
    EXPECT_NE(ModelData_Factory::Create(new Geom2d_Line(gp_Pnt2d(1, 2), gp_Dir2d(0, 1))), curve);

    EXPECT_THROW(ModelData_Factory::Create(Handle(Geom2d_Curve)()), std::invalid_argument);
}

TEST(ModelDataPlane, NullPlaneAndAccessorsThrow)
{
    const ModelData_Plane plane;
    EXPECT_TRUE(plane.IsNull());
    // Converting a null plane gives a null handle, while the accessors below throw.
    EXPECT_TRUE(Handle(Geom_Plane)(plane).IsNull());
    EXPECT_THROW(plane.Direction(), std::logic_error);
    EXPECT_THROW(plane.Location(), std::logic_error);
    // A null Geom_Plane gives a null plane without an exception, unlike the curve factory, which
    // rejects a null curve.
    EXPECT_TRUE(ModelData_Plane(Handle(Geom_Plane)()).IsNull());
}

TEST(ModelDataPlane, FrameAndParametersFollowTheGivenAxes)
{
    // Normal +Y, X direction given off the plane: it is projected into the plane.
    const ModelData_Plane plane(ModelData_Point(1, 2, 3), ModelData_Direction(0, 1, 0), ModelData_Direction(1, 1, 0));
    EXPECT_EQ(plane.Location(), ModelData_Point(1, 2, 3));
    EXPECT_EQ(plane.Direction(), ModelData_Direction(0, 1, 0));
    // Removing the part of (1, 1, 0) along the normal (0, 1, 0) leaves (1, 0, 0).
    EXPECT_NEAR(plane.XDirection().X(), 1.0, 1e-12);
    EXPECT_NEAR(plane.XDirection().Y(), 0.0, 1e-12);
    // Y = normal x X: a right-handed frame.
    EXPECT_NEAR(plane.YDirection().Z(), -1.0, 1e-12);

    // The offset from the location is (3, 8, -5). Along X that is 3, along Y = (0, 0, -1) it is 5,
    // and the 8 along the normal is dropped.
    const ModelData_Point2d uv = plane.Parameters(ModelData_Point(4, 10, -2));
    EXPECT_NEAR(uv.X(), 3.0, 1e-12);
    EXPECT_NEAR(uv.Y(), 5.0, 1e-12);
    // Going back gives (1, 2, 3) + 3 * (1, 0, 0) + 5 * (0, 0, -1) = (4, 2, -2), so a point off the
    // plane does not return to itself.
    const ModelData_Point back = plane.Value(uv.X(), uv.Y());
    EXPECT_NEAR(back.Distance(ModelData_Point(4, 2, -2)), 0.0, 1e-12); // the foot of the point

    // An X direction opposite to the normal projects to zero length, so no frame can be built from
    // it.
    EXPECT_THROW(ModelData_Plane(ModelData_Point(), ModelData_Direction(0, 0, 1), ModelData_Direction(0, 0, -1)),
                 std::invalid_argument);

    // Without an X direction the frame is OCCT's choice for the normal.
    const ModelData_Plane chosen(ModelData_Point(), ModelData_Direction(0, 0, 1));
    const gp_Ax3 expected(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    EXPECT_TRUE(Handle(Geom_Plane)(chosen)->Position().XDirection().IsEqual(expected.XDirection(), 1e-12));
}

TEST(ModelDataPlane, CopiesTheCallersPlaneAndCastsSurfaces)
{
    Handle(Geom_Plane) source = new Geom_Plane(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1));
    const ModelData_Plane plane(source);
    source->SetLocation(gp_Pnt(0, 0, -7)); // the caller's later change does not reach the plane
    EXPECT_EQ(plane.Location(), ModelData_Point(0, 0, 5));

    const ModelData_Surface& surface = plane;
    const ModelData_Plane cast = ModelData_Plane::Cast(surface);
    // The cast returns the same Geom_Plane object, so it does not copy, in contrast to
    // construction from a handle.
    EXPECT_EQ(Handle(Geom_Plane)(cast), Handle(Geom_Plane)(plane));
    EXPECT_TRUE(ModelData_Plane::Cast(ModelData_Surface()).IsNull());

    const ModelData_Plane fromPln(gp_Pln(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0)));
    EXPECT_EQ(fromPln.Direction(), ModelData_Direction(1, 0, 0));
    // Coplanarity ignores the sense of the normal, and (1, 5, 5) lies on the plane x = 1, so the
    // flipped frame still matches.
    EXPECT_TRUE(fromPln.ToOCC().Position().IsCoplanar(gp_Ax3(gp_Pnt(1, 5, 5), gp_Dir(-1, 0, 0)), 1e-12, 1e-12));
}
