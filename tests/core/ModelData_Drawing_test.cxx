// Contracts of drawings: sheets, views, curve sets, the sheet's names, and a model's drawing.
#include <ModelData/ModelData_Drawing.hxx>
#include <ModelData/ModelData_Factory.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <GCE2d_MakeSegment.hxx>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vorna;

namespace {

// Builds a drawing from the bottom up, curves into sets, sets into views, views into sheets, and
// checks that items come back in the order they were added. Null handles are refused as arguments,
// and reading through one throws. The last test covers the drawing held by a model, which can be
// replaced or removed.
ModelData_Curve2d Segment(double x0, double y0, double x1, double y1)
{
    return ModelData_Factory::Create(GCE2d_MakeSegment(gp_Pnt2d(x0, y0), gp_Pnt2d(x1, y1)).Value());
}

} // namespace

TEST(ModelDataDrawing, BuildsSheetsViewsAndCurveSetsInOrder)
{
    const ModelData_Curve2d a = Segment(0, 0, 1, 0);
    const ModelData_Curve2d b = Segment(0, 0, 0, 1);
    ModelData_DrawingCurveSet set;
    EXPECT_EQ(set.NumberOfCurves(), 0u);
    // The second curve goes in first, so the checks tell insertion order from order of creation.
    set.AddCurve(b);
    set.AddCurve(a);
    ASSERT_EQ(set.NumberOfCurves(), 2u);
    EXPECT_EQ(set.Curves()[0], b);
    EXPECT_EQ(set.Curves()[1], a);

    const ModelData_Axis2Placement2d placement(ModelData_Point2d(5, 5), ModelData_Direction2d::YDir());
    ModelData_DrawingView view(placement);
    EXPECT_EQ(view.Placement(), placement);
    EXPECT_EQ(ModelData_DrawingView().Placement(), ModelData_Axis2Placement2d());
    view.Add(set);
    // A set without curves is accepted by the view; a null one is not.
    ModelData_DrawingCurveSet second;
    view.Add(second);
    ASSERT_EQ(view.NumberOfCurveSets(), 2u);
    EXPECT_EQ(view.CurveSets()[0], set); // shared, not copied
    EXPECT_EQ(view.CurveSets()[1], second);

    ModelData_DrawingSheet sheet;
    EXPECT_TRUE(sheet.CurveSetNames().empty());
    sheet.AddView(view);
    sheet.SetCurveSetNames({"first", "second"});
    ASSERT_EQ(sheet.CurveSetNames().size(), 2u);
    EXPECT_EQ(sheet.CurveSetNames()[1], Base_String("second"));

    EXPECT_EQ(ModelData_Drawing().NumberOfSheets(), 0u);
    ModelData_Drawing drawing(sheet);
    ASSERT_EQ(drawing.NumberOfSheets(), 1u);
    EXPECT_EQ(drawing.Sheets()[0], sheet);
    drawing.AddSheet(ModelData_DrawingSheet());
    EXPECT_EQ(drawing.NumberOfSheets(), 2u);
}

TEST(ModelDataDrawing, NullArgumentsAndNullHandlesThrow)
{
    // A default curve is null, whereas a default curve set, view or sheet is a usable empty
    // object. The lines below therefore pass nullptr to get a null handle.
    EXPECT_THROW(ModelData_DrawingCurveSet().AddCurve(ModelData_Curve2d()), std::invalid_argument);
    EXPECT_THROW(ModelData_DrawingView().Add(ModelData_DrawingCurveSet(nullptr)), std::invalid_argument);
    EXPECT_THROW(ModelData_DrawingSheet().AddView(ModelData_DrawingView(nullptr)), std::invalid_argument);
    EXPECT_THROW(ModelData_Drawing(ModelData_DrawingSheet(nullptr)), std::invalid_argument);
    EXPECT_THROW(ModelData_Drawing().AddSheet(nullptr), std::invalid_argument);

    // Here the object itself is null, which gives std::logic_error, the base class of the
    // std::invalid_argument used for null arguments.
    EXPECT_THROW(ModelData_DrawingCurveSet(nullptr).Curves(), std::logic_error);
    EXPECT_THROW(ModelData_DrawingView(nullptr).CurveSets(), std::logic_error);
    EXPECT_THROW(ModelData_DrawingSheet(nullptr).CurveSetNames(), std::logic_error);
    EXPECT_THROW(ModelData_Drawing(nullptr).Sheets(), std::logic_error);
}

TEST(ModelDataModel, SetDrawingReplacesAndNullRemoves)
{
    ModelData_Model model;
    EXPECT_TRUE(model.Drawing().IsNull());

    // The braces matter: with parentheses, ModelData_DrawingSheet() would make this line declare a
    // function.
    const ModelData_Drawing first(ModelData_DrawingSheet{});
    model.SetDrawing(first);
    EXPECT_EQ(model.Drawing(), first);
    const ModelData_Model shared = model; // handles share the model and so its drawing
    // A default drawing has no sheets but is not null, so setting it replaces the first drawing
    // and does not remove it.
    const ModelData_Drawing second;
    model.SetDrawing(second);
    EXPECT_EQ(shared.Drawing(), second);
    EXPECT_TRUE(model.IsEmpty()); // nothing else changes

    model.SetDrawing(nullptr);
    EXPECT_TRUE(model.Drawing().IsNull());
    EXPECT_THROW(ModelData_Model(nullptr).SetDrawing(first), std::logic_error);
}
