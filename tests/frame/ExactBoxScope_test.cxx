// The exact-box scope of a tool's Perform: its own cache or the one in scope, and bodies
// or faces measured in parallel that give the very boxes measured without any cache.
#include "ModelSimplifierImpl_ExactBoxScope.hxx"

#include "VornaTestFixtures.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace vorna;
using internal::ModelSimplifierImpl_ExactBoxScope;

namespace {

// Occurrences of the shape's sub-shapes as bodies of one part, placed as given.
ModelData_Model PlacedModel(const TopoDS_Shape& shape, const std::vector<gp_Trsf>& placements)
{
    ModelData_Part part(Base_UTF16String("part"));
    part.AddRepresentation(test::BodiesOf(shape));
    ModelData_Assembly root(Base_UTF16String("root"));
    for (const gp_Trsf& trsf : placements) {
        root.AddInstance(part, ModelData_Transformation(trsf));
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// Enough translated copies for every thread to measure several bodies.
std::vector<gp_Trsf> ManyPlacements()
{
    std::vector<gp_Trsf> placements;
    const int count = 5 * std::max(1, tbb::this_task_arena::max_concurrency());
    for (int i = 0; i < count; ++i) {
        gp_Trsf moved;
        moved.SetTranslation(gp_Vec(10.0 * i, 0, 0));
        placements.push_back(moved);
    }
    return placements;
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

// The model's box with its bodies or faces measured on several threads, against the box
// measured without a cache.
void ExpectParallelMeasuresGiveTheExactBox(const ModelData_Model& model)
{
    ModelData_Box expected;
    ModelAlgo_BoundingBox::Compute(model, expected);
    ASSERT_EQ(ModelAlgo_BoundingBoxCache::Current(), nullptr);
    ModelData_Box cached;
    {
        ModelSimplifierImpl_ExactBoxScope scope;
        ASSERT_NE(ModelAlgo_BoundingBoxCache::Current(), nullptr);
        scope.Measure(model, true);
        ModelAlgo_BoundingBox::Compute(model, cached);
        EXPECT_TRUE(ModelAlgo_BoundingBoxCache::Current()->MissingBoxes(model).empty());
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
    ExpectParallelMeasuresGiveTheExactBox(model);
    ExpectParallelMeasuresGiveTheExactBox(PlacedModel(body, ManyPlacements()));

    ModelAlgo_BoundingBoxCache run;
    const ModelAlgo_BoundingBoxCache::Scope outer(run);
    {
        ModelSimplifierImpl_ExactBoxScope scope;
        EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &run);
        scope.Measure(model, true);
        ModelData_Box box;
        ModelAlgo_BoundingBox::Compute(model, box);
        // Without concurrency nothing is measured ahead.
        scope.Measure(PlacedModel(test::MakeCube(0, 0, 0, 1), Placements()), false);
    }
    EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &run);
    // One body under four placements.
    EXPECT_EQ(run.Size(), 4u);
    EXPECT_TRUE(run.MissingBoxes(model).empty()) << "a second Perform measures nothing again";
}

TEST(ExactBoxScopeCorpus, ParallelFaceBoxesGiveTheExactModelBoxOfLargeBodies)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    for (const char* name : {"CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep", "Pump_TopCover.brep"}) {
        SCOPED_TRACE(name);
        TopoDS_Shape shape;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(shape, (dir + "/" + name).c_str(), builder));
        ExpectParallelMeasuresGiveTheExactBox(PlacedModel(shape, Placements()));
    }
}
