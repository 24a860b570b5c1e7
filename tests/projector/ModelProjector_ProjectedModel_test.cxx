// The projection result: the empty result, curve iteration and conversion into a drawing.
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>

#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Factory.hxx>

#include <GCE2d_MakeSegment.hxx>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;
using internal::ModelProjectorImpl_ProjectedModel;

namespace {

// Curve k is the segment (k, 0) -> (k, 1).
std::vector<ModelData_Curve2d> Segments(std::size_t count)
{
    std::vector<ModelData_Curve2d> curves;
    for (std::size_t k = 0; k < count; ++k) {
        const double x = static_cast<double>(k);
        curves.push_back(ModelData_Factory::Create(GCE2d_MakeSegment(gp_Pnt2d(x, 0), gp_Pnt2d(x, 1)).Value()));
    }
    return curves;
}

// Each group maps a body name to indices into the curve list, so {"beta", {1}} puts the second
// curve under "beta". The plane is the same for all results made here.
ModelProjector_ProjectedModel MakeResult(const ModelProjectorImpl_ProjectedModel::CurveGroups& groups,
                                         const std::vector<ModelData_Curve2d>& curves)
{
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(0, 0, 1));
    return ModelProjector_ProjectedModel(std::make_shared<ModelProjectorImpl_ProjectedModel>(groups, curves, plane));
}

std::vector<ModelData_Curve2d> Walk(const ModelProjector_ProjectedModel& result)
{
    std::vector<ModelData_Curve2d> seen;
    ModelProjector_ProjectedModel::CurveIterator it(result);
    // HasNext() has to guard each Next(), because Next() throws once the last curve has been
    // handed out.
    while (it.HasNext()) {
        seen.push_back(it.Next());
    }
    return seen;
}

// The drawing's only view, checked to be the standard placement on the only sheet.
ModelData_DrawingView OnlyView(const ModelData_Drawing& drawing)
{
    // These are EXPECT checks because the ASSERT macros need a function returning void. With no
    // sheet or view, at(0) then throws, which fails the test without reading past the end.
    EXPECT_EQ(drawing.NumberOfSheets(), 1u);
    const ModelData_DrawingSheet sheet = drawing.Sheets().at(0);
    EXPECT_EQ(sheet.NumberOfViews(), 1u);
    ModelData_DrawingView view = sheet.Views().at(0);
    EXPECT_EQ(view.Placement(),
              ModelData_Axis2Placement2d(ModelData_Point2d::Origin(), ModelData_Direction2d::XDir(), true));
    return view;
}

} // namespace

TEST(ModelProjectorProjectedModel, EmptyResultHasNoCurvesANullPlaneAndAnEmptyDrawing)
{
    // The empty result of the framework, and a null pointer handed to the handle.
    for (const auto& impl :
         {internal::CreateEmptyProjectedModel(), std::shared_ptr<ModelProjectorImpl_ProjectedModel>()}) {
        // A null pointer has to behave like the empty result, so the same calls are made on both
        // and none may dereference null.
        const ModelProjector_ProjectedModel result(impl);
        EXPECT_TRUE(result.ProjectionPlane().IsNull());
        EXPECT_FALSE(ModelProjector_ProjectedModel::CurveIterator(result).HasNext());

        const ModelData_Drawing drawing = result.ToDrawing();
        EXPECT_EQ(OnlyView(drawing).NumberOfCurveSets(), 0u);
        EXPECT_TRUE(drawing.Sheets().at(0).CurveSetNames().empty());
    }
}

TEST(ModelProjectorProjectedModel, HandleTakesOverThePointer)
{
    auto impl = internal::CreateEmptyProjectedModel();
    // Read before the move, because impl no longer points to the object afterwards.
    const ModelProjectorImpl_ProjectedModel* raw = impl.get();
    const ModelProjector_ProjectedModel result(std::move(impl));
    EXPECT_EQ(impl, nullptr);
    // Equal addresses show that the handle refers to the very object it was given and hands out
    // its plane by reference, with no copy on the way.
    EXPECT_EQ(&result.ProjectionPlane(), &raw->Plane());
}

TEST(ModelProjectorProjectedModel, ThreeCurvesInTwoGroupsIterateInIndexOrderAndDrawByName)
{
    const std::vector<ModelData_Curve2d> curves = Segments(3);
    // The groups interleave on purpose: walking them group by group would give curves 0, 2, 1,
    // while index order gives 0, 1, 2.
    const ModelProjector_ProjectedModel result = MakeResult({{"alpha", {0, 2}}, {"beta", {1}}}, curves);
    EXPECT_EQ(result.ProjectionPlane().Direction(), ModelData_Direction(0, 0, 1));

    EXPECT_EQ(Walk(result), curves); // once each, in index order

    const ModelData_Drawing drawing = result.ToDrawing();
    const ModelData_DrawingView view = OnlyView(drawing);
    const std::vector<Base_String>& names = drawing.Sheets().at(0).CurveSetNames();
    ASSERT_EQ(view.NumberOfCurveSets(), 2u);
    ASSERT_EQ(names.size(), 2u);
    // Whatever the sets' order, the k-th name names the k-th set.
    const std::map<std::string, std::vector<ModelData_Curve2d>> expected = {{"alpha", {curves[0], curves[2]}},
                                                                            {"beta", {curves[1]}}};
    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k].Data());
        // Checked first so that an unexpected name ends the test here with its trace, before at()
        // would throw on the missing key.
        ASSERT_EQ(expected.count(names[k].Data()), 1u);
        EXPECT_EQ(view.CurveSets()[k].Curves(), expected.at(names[k].Data()));
    }
    // The loop alone would accept "alpha" twice, each time with the right curves. Two different
    // names that are both expected prove that both groups were drawn.
    EXPECT_NE(names[0], names[1]);
}

TEST(ModelProjectorProjectedModel, CurveSetFollowsTheGroupsIndexOrderAndSkipsUngroupedCurves)
{
    const std::vector<ModelData_Curve2d> curves = Segments(6);
    // The indices are given in descending order, so a conversion that sorted them would yield
    // curves 2, 5 and fail. Curves 0, 1, 3 and 4 belong to no group and must not appear in the
    // drawing.
    const ModelProjector_ProjectedModel result = MakeResult({{"body", {5, 2}}}, curves);
    EXPECT_EQ(Walk(result).size(), 6u); // every curve is iterated, grouped or not

    const ModelData_DrawingView view = OnlyView(result.ToDrawing());
    ASSERT_EQ(view.NumberOfCurveSets(), 1u);
    EXPECT_EQ(view.CurveSets()[0].Curves(), (std::vector<ModelData_Curve2d>{curves[5], curves[2]}));
}

// The drawing lists its sets in the order the generator drew them, whatever the names
// (a body name starts with the model's identifier, which hashes differently each run).
TEST(ModelProjectorProjectedModel, CurveSetsComeInTheOrderTheirCurvesWereDrawn)
{
    const std::vector<ModelData_Curve2d> curves = Segments(8);
    ModelProjectorImpl_ProjectedModel::CurveGroups groups;
    const std::vector<std::string> drawnOrder = {"0f1e/b_3", "a9c2/b_0", "77d0/b_10", "0001/b_2",
                                                 "ffff/b_1", "5e5e/b_7", "c3c3/b_4",  "1234/b_5"};
    for (std::size_t k = 0; k < drawnOrder.size(); ++k) {
        groups[Base_String(drawnOrder[k])] = {k};
    }
    groups[Base_String("zz/empty")] = {};
    groups[Base_String("aa/empty")] = {};
    const ModelData_Drawing drawing = MakeResult(groups, curves).ToDrawing();
    const std::vector<Base_String>& names = drawing.Sheets().at(0).CurveSetNames();
    std::vector<std::string> got;
    got.reserve(names.size());
    for (const Base_String& name : names) {
        got.push_back(name.Data());
    }
    std::vector<std::string> expected = drawnOrder;
    expected.push_back("aa/empty");
    expected.push_back("zz/empty");
    EXPECT_EQ(got, expected);
    const ModelData_DrawingView view = OnlyView(drawing);
    for (std::size_t k = 0; k < drawnOrder.size(); ++k) {
        EXPECT_EQ(view.CurveSets()[k].Curves(), (std::vector<ModelData_Curve2d>{curves[k]}));
    }
}

TEST(ModelProjectorProjectedModel, IteratorKeepsATemporaryResultAliveAndCopiesShareThePosition)
{
    const std::vector<ModelData_Curve2d> curves = Segments(3);
    // The result exists only as the iterator's argument.
    ModelProjector_ProjectedModel::CurveIterator it(MakeResult({}, curves));
    // The temporary is already destroyed here, so the iterator must hold its own share of the
    // result's data.
    ASSERT_TRUE(it.HasNext());
    EXPECT_EQ(it.Next(), curves[0]);

    const ModelProjector_ProjectedModel::CurveIterator copy = it; // NOLINT(performance-unnecessary-copy-initialization)
    // Next() can be called on a const iterator because the position lives in state shared by the
    // copies. The three calls take curves 0, 1 and 2 in turn, whichever handle makes them.
    EXPECT_EQ(copy.Next(), curves[1]);
    EXPECT_EQ(it.Next(), curves[2]); // the copy advanced the original too
    EXPECT_FALSE(it.HasNext());
    EXPECT_FALSE(copy.HasNext());
    EXPECT_THROW(it.Next(), std::out_of_range);

    // A new iterator starts again at the first curve.
    const ModelProjector_ProjectedModel result = MakeResult({}, curves);
    // Two iterators built separately from one result do not share a position: moving the first to
    // curve 1 leaves the second at curve 0. Only copying an iterator ties the positions together.
    ModelProjector_ProjectedModel::CurveIterator first(result);
    ModelProjector_ProjectedModel::CurveIterator again(result);
    first.Next();
    EXPECT_EQ(again.Next(), curves[0]);
}
