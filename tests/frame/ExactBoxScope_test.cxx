// The exact-box scope of a tool's Perform: its own cache or the one in scope, and face
// boxes measured in parallel that give the very boxes measured without any cache.
#include "ModelSimplifierImpl_ExactBoxScope.hxx"

#include "VornaTestFixtures.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorna;
using internal::ModelSimplifierImpl_ExactBoxScope;

namespace {

// Occurrences of the shape's sub-shapes as bodies of one part, placed as given.
ModelData_Model PlacedModel(const TopoDS_Shape& shape, const std::vector<gp_Trsf>& placements)
{
    ModelData_BRepRepresentation rep;
    if (shape.ShapeType() == TopAbs_COMPOUND) {
        for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
            rep.Add(ModelData_Shape(it.Value()));
        }
    } else {
        rep.Add(ModelData_Shape(shape));
    }
    ModelData_Part part(Base_UTF16String("part"));
    part.AddRepresentation(rep);
    ModelData_Assembly root(Base_UTF16String("root"));
    for (const gp_Trsf& trsf : placements) {
        root.AddInstance(part, ModelData_Transformation(trsf));
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

std::vector<gp_Trsf> Placements()
{
    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(40, -3, 7));
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0)), 0.7);
    gp_Trsf scaled;
    scaled.SetScale(gp_Pnt(5, 0, 0), 3.0);
    return {gp_Trsf(), moved, turned, scaled};
}

// The model's box with its face boxes measured on several threads, against the box
// measured without a cache.
void ExpectParallelFacesGiveTheExactBox(const ModelData_Model& model)
{
    ModelData_Box expected;
    ModelAlgo_BoundingBox::Compute(model, expected);
    ASSERT_EQ(ModelAlgo_BoundingBoxCache::Current(), nullptr);
    ModelData_Box cached;
    {
        ModelSimplifierImpl_ExactBoxScope scope;
        ASSERT_NE(ModelAlgo_BoundingBoxCache::Current(), nullptr);
        scope.MeasureFaces(model, true);
        EXPECT_TRUE(ModelAlgo_BoundingBoxCache::Current()->MissingFaceBoxes(model).empty());
        ModelAlgo_BoundingBox::Compute(model, cached);
    }
    EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), nullptr) << "the scope's own cache ends with it";
    EXPECT_EQ(cached, expected);
}

} // namespace

TEST(ExactBoxScope, UsesTheCacheInScopeOrItsOwn)
{
    const TopoDS_Shape body =
        BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 4, 1, 1), BRepPrimAPI_MakeSphere(gp_Pnt(1, 0, 0), 2.0).Shape()).Shape();
    const ModelData_Model model = PlacedModel(body, Placements());
    ExpectParallelFacesGiveTheExactBox(model);

    ModelAlgo_BoundingBoxCache run;
    const ModelAlgo_BoundingBoxCache::Scope outer(run);
    {
        ModelSimplifierImpl_ExactBoxScope scope;
        EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &run);
        scope.MeasureFaces(model, true);
        ModelData_Box box;
        ModelAlgo_BoundingBox::Compute(model, box);
    }
    EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &run);
    // One body under four placements.
    EXPECT_EQ(run.Size(), 4u);
    EXPECT_TRUE(run.MissingFaceBoxes(model).empty()) << "a second Perform measures nothing again";
}

TEST(ExactBoxScopeCorpus, ParallelFaceBoxesGiveTheExactModelBox)
{
    const std::string dir = test::ModelsDir();
    if (dir.empty()) {
        GTEST_SKIP() << "the sample models folder ../shared/models is absent";
    }
    for (const char* name : {"CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep", "Pump_TopCover.brep"}) {
        SCOPED_TRACE(name);
        TopoDS_Shape shape;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(shape, (dir + "/" + name).c_str(), builder));
        ExpectParallelFacesGiveTheExactBox(PlacedModel(shape, Placements()));
    }
}
