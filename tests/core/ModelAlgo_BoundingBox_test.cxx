#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_Model.hxx>

#include "VornaTestFixtures.hxx"

#include <BRepPrimAPI_MakeSphere.hxx>

#include <gtest/gtest.h>

using namespace vorna;

namespace {
void ExpectBox(const ModelData_Box& box, double x0, double y0, double z0, double x1, double y1, double z1, double tol)
{
    ASSERT_FALSE(box.IsInfinite());
    EXPECT_NEAR(box.MinCorner().X(), x0, tol);
    EXPECT_NEAR(box.MinCorner().Y(), y0, tol);
    EXPECT_NEAR(box.MinCorner().Z(), z0, tol);
    EXPECT_NEAR(box.MaxCorner().X(), x1, tol);
    EXPECT_NEAR(box.MaxCorner().Y(), y1, tol);
    EXPECT_NEAR(box.MaxCorner().Z(), z1, tol);
}
} // namespace

TEST(ModelAlgoBoundingBox, ShapeBoxesAreTight)
{
    ModelData_Box box;
    ModelAlgo_BoundingBox::Compute(ModelData_Shape(test::MakeBox(1, 2, 3, 4, 5, 6)), box);
    ExpectBox(box, 1, 2, 3, 5, 7, 9, 1e-9);

    ModelData_Box sphere;
    ModelAlgo_BoundingBox::Compute(ModelData_Shape(BRepPrimAPI_MakeSphere(2.0).Shape()), sphere);
    ExpectBox(sphere, -2, -2, -2, 2, 2, 2, 1e-6);
}

TEST(ModelAlgoBoundingBox, ExtendsUnderTransformationAndStaysInfiniteWhenNothingIsMeasured)
{
    ModelData_Box box;
    ModelAlgo_BoundingBox::Compute(ModelData_Shape(), box);
    EXPECT_TRUE(box.IsInfinite());
    ModelAlgo_BoundingBox::Compute(ModelData_BRepRepresentation(), ModelData_Transformation(), box);
    EXPECT_TRUE(box.IsInfinite());
    ModelAlgo_BoundingBox::Compute(ModelData_Model(), box);
    EXPECT_TRUE(box.IsInfinite());

    box.Add(ModelData_Point(-1, -1, -1));
    ModelData_BRepRepresentation rep(ModelData_Shape(test::MakeCube(0, 0, 0, 1)));
    ModelAlgo_BoundingBox::Compute(rep, ModelData_Transformation(ModelData_Vector(10, 0, 0)), box);
    ExpectBox(box, -1, -1, -1, 11, 1, 1, 1e-9);
}

TEST(ModelAlgoBoundingBox, ModelBoxCoversEveryPlacedOccurrence)
{
    ModelData_Part part = test::MakePart("cube", test::MakeCube(0, 0, 0, 1));
    ModelData_Assembly root("root");
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 20, 0)));
    ModelData_Model model;
    model.AddRoot(root);
    ModelData_Box box;
    ModelAlgo_BoundingBox::Compute(model, box);
    ExpectBox(box, 0, 0, 0, 1, 21, 1, 1e-9);
}
