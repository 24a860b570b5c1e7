// Contracts of the value types: boxes and transformations.
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <Geom_Plane.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace vorna;

TEST(ModelDataBox, StartsInfiniteAndAddFollowsTheInfiniteRules)
{
    // The infinite box has the largest finite doubles as corners, not the floating-point infinity.
    const double huge = std::numeric_limits<double>::max();
    ModelData_Box box;
    EXPECT_TRUE(box.IsInfinite());
    EXPECT_EQ(box.MinCorner(), ModelData_Point(-huge, -huge, -huge));
    EXPECT_EQ(box.MaxCorner(), ModelData_Point(huge, huge, huge));
    // Computed from the corners, the diagonal would overflow, since twice the largest double is
    // infinite. An infinite box reports 0 instead.
    EXPECT_EQ(box.Diagonal(), 0.0);

    const ModelData_Box unit(ModelData_Point(0, 0, 0), ModelData_Point(1, 1, 1));
    box.Add(unit); // an infinite box adopts the argument
    EXPECT_FALSE(box.IsInfinite());
    EXPECT_EQ(box, unit);

    box.Add(ModelData_Box()); // adding an infinite box changes nothing
    EXPECT_EQ(box, unit);

    // Each axis grows on its own: x reaches up to 2, y down to -1, and z stays at 0 to 1 because
    // 0.5 lies inside.
    box.Add(ModelData_Point(2, -1, 0.5));
    EXPECT_EQ(box.MinCorner(), ModelData_Point(0, -1, 0));
    EXPECT_EQ(box.MaxCorner(), ModelData_Point(2, 1, 1));

    ModelData_Box fromPoint;
    fromPoint.Add(ModelData_Point(3, 4, 5));
    EXPECT_FALSE(fromPoint.IsInfinite());
    // The first point becomes both corners. A zero diagonal therefore does not tell a one-point
    // box from an infinite one; only IsInfinite does.
    EXPECT_EQ(fromPoint.Diagonal(), 0.0);

    box.Clear();
    EXPECT_TRUE(box.IsInfinite());
}

TEST(ModelDataTransformation, IdentityMultiplyEqualityAndConversions)
{
    ModelData_Transformation identity;
    EXPECT_TRUE(identity.IsIdentity());

    const ModelData_Transformation move(ModelData_Vector(1, 0, 0));
    gp_Trsf rotation;
    rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);
    const ModelData_Transformation rotate(rotation);

    // Right multiplication: (move * rotate) applies rotate first.
    ModelData_Transformation t = move;
    t.Multiply(rotate);
    // The rotation takes (1, 0, 0) to (0, 1, 0), then the move takes it to (1, 1, 0).
    const ModelData_Point p = ModelData_Point(1, 0, 0).Transformed(t);
    // A tolerance is needed because the cosine of M_PI / 2 is not exactly zero in double
    // precision.
    EXPECT_NEAR(p.X(), 1.0, 1e-12);
    EXPECT_NEAR(p.Y(), 1.0, 1e-12);

    ModelData_Transformation u = rotate;
    u.Multiply(move);
    // With the order swapped the point moves to (2, 0, 0) first and then turns to (0, 2, 0), so
    // the two products cannot be confused.
    const ModelData_Point q = ModelData_Point(1, 0, 0).Transformed(u);
    EXPECT_NEAR(q.X(), 0.0, 1e-12);
    EXPECT_NEAR(q.Y(), 2.0, 1e-12);

    // Equality by value.
    EXPECT_EQ(ModelData_Transformation(ModelData_Vector(1, 0, 0)), move);
    EXPECT_NE(move, rotate);

    // Round trips through gp_Trsf and TopLoc_Location.
    EXPECT_EQ(ModelData_Transformation(t.ToOCC()), t);
    EXPECT_EQ(ModelData_Transformation(t.ToLocation()), t);
    // A default TopLoc_Location carries no transformation at all and must be read as the identity.
    EXPECT_EQ(ModelData_Transformation(TopLoc_Location()), identity);

    // The product is the identity only up to rounding, so the size of the leftover translation is
    // checked instead of IsIdentity.
    EXPECT_TRUE(t.Multiplied(t.Inverted()).ToOCC().TranslationPart().Modulus() < 1e-12);
}

TEST(ModelDataDirection, RejectsZeroVectors)
{
    EXPECT_THROW(ModelData_Direction(0, 0, 0), std::invalid_argument);
    const ModelData_Direction d(0, 3, 4);
    // The constructor normalises: (0, 3, 4) has length 5, so y becomes 3 / 5. A zero vector has no
    // length to divide by, hence the exception above.
    EXPECT_DOUBLE_EQ(d.Y(), 0.6);
}

namespace {

// A rotation about z with one entry replaced, as a reader of a damaged file would set it.
gp_Trsf TrsfWithEntry(int row, int col, double value)
{
    gp_Trsf trsf;
    trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.3);
    // Three rows are enough, since the fourth row of the homogeneous matrix is implied as 0, 0, 0,
    // 1.
    double m[3][4];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = trsf.Value(r + 1, c + 1);
        }
    }
    // Row and column count from 1, as in gp_Trsf::Value, while the array counts from 0. Column 4
    // is the translation.
    m[row - 1][col - 1] = value;
    // SetValues derives a scale factor and orthogonalises the rotation part, so one bad rotation
    // entry can spread to others. The translation column is taken as given.
    trsf.SetValues(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1], m[2][2],
                   m[2][3]);
    return trsf;
}

} // namespace

TEST(ModelDataTransformation, EveryWayInRefusesNonFiniteEntries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* Name;
        int Row, Col;
        double Value;
    };
    // NaN and infinity need separate cases: a plain size comparison catches infinity, but every
    // ordered comparison with NaN is false.
    const Case cases[] = {{"NaN rotation entry", 1, 1, nan},
                          {"NaN translation", 2, 4, nan},
                          {"infinite rotation entry", 3, 2, inf},
                          {"minus infinite translation", 1, 4, -inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const gp_Trsf bad = TrsfWithEntry(c.Row, c.Col, c.Value);
        // The braces matter: with parentheses this statement would declare a new variable called
        // bad instead of converting the existing one.
        EXPECT_THROW(ModelData_Transformation{bad}, std::invalid_argument);
        EXPECT_THROW(ModelData_Transformation{TopLoc_Location(bad)}, std::invalid_argument);
        // IsFinite gives the same verdict without an exception, for callers that want to ask
        // first.
        EXPECT_FALSE(ModelData_Transformation::IsFinite(bad));
    }
    EXPECT_THROW(ModelData_Transformation(ModelData_Vector(nan, 0, 0)), std::invalid_argument);
    EXPECT_THROW(ModelData_Transformation(ModelData_Vector(0, 0, inf)), std::invalid_argument);
    // Finite entries whose product overflows: Multiply throws and keeps the left side.
    ModelData_Transformation far(ModelData_Vector(1e308, 0, 0));
    // The argument below is the object itself, so a product written in place before the check
    // would already have spoilt it. This copy is what shows that far was kept.
    const ModelData_Transformation before = far;
    // The translations add up to 2e308, above the largest double of about 1.8e308.
    EXPECT_THROW(far.Multiply(far), std::invalid_argument);
    EXPECT_EQ(far, before);
    gp_Trsf huge;
    huge.SetScale(gp_Pnt(0, 0, 0), 1e300);
    ModelData_Transformation scaled(huge);
    // The scales multiply to 1e600, so here it is the scale that overflows and not the
    // translation.
    EXPECT_THROW(scaled.Multiplied(scaled), std::invalid_argument);
    // The inverse of a tiny scale overflows.
    gp_Trsf tiny;
    // The inverse scale, 1e300, is still finite. Scaling about x = 1e10 leaves a translation of
    // about 1e10, and inverting that gives about -1e310, which is not.
    tiny.SetScale(gp_Pnt(1e10, 0, 0), 1e-300);
    // A different exception type from the constructors: the transformation itself is valid, but
    // its inverse cannot be represented.
    EXPECT_THROW(ModelData_Transformation(tiny).Inverted(), std::domain_error);
    // Finite transformations pass, and equal ones compare equal.
    const gp_Trsf good = TrsfWithEntry(1, 4, 5.0);
    EXPECT_EQ(ModelData_Transformation(good), ModelData_Transformation(TopLoc_Location(good)));
}

TEST(ModelDataPlane, EveryConstructorRefusesNonFiniteCoordinates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ModelData_Direction z(0, 0, 1);
    const ModelData_Direction x(1, 0, 0);
    EXPECT_THROW(ModelData_Plane(ModelData_Point(nan, 0, 0), z), std::invalid_argument);
    EXPECT_THROW(ModelData_Plane(ModelData_Point(0, inf, 0), z, x), std::invalid_argument);
    EXPECT_THROW(ModelData_Plane(gp_Pln(gp_Pnt(0, 0, -inf), gp_Dir(0, 0, 1))), std::invalid_argument);
    // gp_Dir lets a not-a-number through; the plane does not.
    EXPECT_THROW(ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(gp_Dir(nan, 0, 1))),
                 std::invalid_argument);
    // A plane that arrives as a ready-made handle is checked too, although its coordinates were
    // set elsewhere.
    EXPECT_THROW(ModelData_Plane(Handle(Geom_Plane)(new Geom_Plane(gp_Pnt(nan, nan, nan), gp_Dir(0, 1, 0)))),
                 std::invalid_argument);
    // Finite planes and the null plane are made as before.
    EXPECT_EQ(ModelData_Plane(ModelData_Point(1, 2, 3), z).Location(), ModelData_Point(1, 2, 3));
    // A null handle means no plane and is accepted, unlike a plane with unusable coordinates.
    EXPECT_TRUE(ModelData_Plane(Handle(Geom_Plane)()).IsNull());
}
