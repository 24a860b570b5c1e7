// Contracts of the value types: boxes and transformations.
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorna;

TEST(ModelDataBox, StartsInfiniteAndAddFollowsTheInfiniteRules)
{
    const double huge = std::numeric_limits<double>::max();
    ModelData_Box box;
    EXPECT_TRUE(box.IsInfinite());
    EXPECT_EQ(box.MinCorner(), ModelData_Point(-huge, -huge, -huge));
    EXPECT_EQ(box.MaxCorner(), ModelData_Point(huge, huge, huge));
    EXPECT_EQ(box.Diagonal(), 0.0);

    const ModelData_Box unit(ModelData_Point(0, 0, 0), ModelData_Point(1, 1, 1));
    box.Add(unit); // an infinite box adopts the argument
    EXPECT_FALSE(box.IsInfinite());
    EXPECT_EQ(box, unit);

    box.Add(ModelData_Box()); // adding an infinite box changes nothing
    EXPECT_EQ(box, unit);

    box.Add(ModelData_Point(2, -1, 0.5));
    EXPECT_EQ(box.MinCorner(), ModelData_Point(0, -1, 0));
    EXPECT_EQ(box.MaxCorner(), ModelData_Point(2, 1, 1));

    ModelData_Box fromPoint;
    fromPoint.Add(ModelData_Point(3, 4, 5));
    EXPECT_FALSE(fromPoint.IsInfinite());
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
    const ModelData_Point p = ModelData_Point(1, 0, 0).Transformed(t);
    EXPECT_NEAR(p.X(), 1.0, 1e-12);
    EXPECT_NEAR(p.Y(), 1.0, 1e-12);

    ModelData_Transformation u = rotate;
    u.Multiply(move);
    const ModelData_Point q = ModelData_Point(1, 0, 0).Transformed(u);
    EXPECT_NEAR(q.X(), 0.0, 1e-12);
    EXPECT_NEAR(q.Y(), 2.0, 1e-12);

    // Equality by value.
    EXPECT_EQ(ModelData_Transformation(ModelData_Vector(1, 0, 0)), move);
    EXPECT_NE(move, rotate);

    // Round trips through gp_Trsf and TopLoc_Location.
    EXPECT_EQ(ModelData_Transformation(t.ToOCC()), t);
    EXPECT_EQ(ModelData_Transformation(t.ToLocation()), t);
    EXPECT_EQ(ModelData_Transformation(TopLoc_Location()), identity);

    EXPECT_TRUE(t.Multiplied(t.Inverted()).ToOCC().TranslationPart().Modulus() < 1e-12);
}

TEST(ModelDataDirection, RejectsZeroVectors)
{
    EXPECT_THROW(ModelData_Direction(0, 0, 0), std::invalid_argument);
    const ModelData_Direction d(0, 3, 4);
    EXPECT_DOUBLE_EQ(d.Y(), 0.6);
}
