// The exact-box scope of a tool's Perform: its own cache or the one in scope, and bodies
// or faces measured in parallel that give the very boxes measured without any cache.
#include "ModelSimplifierImpl_ExactBoxScope.hxx"

#include "VornaTestFixtures.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

namespace {

// Twenty placements of every kind a model brings: translated near and far, rotated about
// skew axes, mirrored, scaled up and down with a turn.
std::vector<gp_Trsf> MixedPlacements()
{
    std::vector<gp_Trsf> placements;
    for (int i = 0; i < 5; ++i) {
        gp_Trsf moved;
        moved.SetTranslation(gp_Vec(13.0 * i, -0.1 * i, std::pow(10.0, 2 * i)));
        gp_Trsf turned;
        turned.SetRotation(gp_Ax1(gp_Pnt(i, 2, -3), gp_Dir(1, 0.3 * i + 0.1, 0.7)), 0.37 + i);
        turned.SetTranslationPart(gp_Vec(1e6 * i, 0, 0.5));
        gp_Trsf mirrored;
        mirrored.SetMirror(gp_Ax2(gp_Pnt(0.5 * i, 0, 1), gp_Dir(0.2 * i, 1, 0.4)));
        gp_Trsf scaled;
        scaled.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.3 * i);
        scaled.SetScaleFactor(i % 2 == 0 ? 3.0 + i : 1e-3 * (i + 1));
        placements.insert(placements.end(), {moved, turned, mirrored, scaled});
    }
    return placements;
}

} // namespace

// Bodies placed many times are measured on each thread's own copy, with the placement-free
// facts found once per body: every occurrence's box must still be the uncached box of the
// original, bit for bit, whatever the body and the placement (a copy that lost a location
// or a curve, or facts that leaked from one body to another, would move a box).
TEST(ExactBoxScope, BodiesMeasuredOnCopiesGiveTheUncachedBoxOfEveryOccurrence)
{
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(2, 3, 4));
    gp_Trsf nanShift;
    nanShift.SetTranslation(gp_Vec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    const TopoDS_Shape fused =
        BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 4, 1, 1), BRepPrimAPI_MakeSphere(gp_Pnt(1, 0, 0), 2.0).Shape()).Shape();
    const std::vector<TopoDS_Shape> bodies = {
        fused,
        // A body under a location of its own.
        BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(1, 1, 1), gp_Dir(1, 2, 3)), 5.0, 1.0).Shape().Moved(TopLoc_Location(shift)),
        // Sub-shapes under locations of their own, reversed, and at 1e-6 and 1e12 scale.
        test::MakeCompound(
            {test::MakeCube(0, 0, 0, 1).Moved(TopLoc_Location(shift)), test::MakeCube(1, 1, 1, 2).Reversed()}),
        test::MakeCompound({test::MakeCube(1e-6, 0, 0, 1e-6), test::MakeCube(0, 0, 1e12, 1e12)}),
        // Not made of faces only: a lone edge and a lone vertex beside a face.
        test::MakeCompound({BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(3, -1, 2)).Shape(),
                            BRepBuilderAPI_MakeVertex(gp_Pnt(-5, 0, 0)).Shape(), test::MakeCube(0, 0, 0, 1)}),
        // Unmeasurable: a sub-shape under a not-a-number location.
        test::MakeCompound({test::MakeCube(0, 0, 0, 1), test::MakeCube(0, 0, 0, 1).Moved(TopLoc_Location(nanShift))}),
    };
    const ModelData_Model model = PlacedModel(test::MakeCompound(bodies), MixedPlacements());

    // Four threads: 6 bodies x 20 placements is enough bodies per thread to share bodies
    // out, and 20 placements of a body is enough to copy it.
    tbb::task_arena arena(4);
    arena.execute([&] {
        ModelAlgo_BoundingBoxCache cache;
        const ModelAlgo_BoundingBoxCache::Scope scope(cache);
        const std::vector<ModelAlgo_BoundingBoxCache::Occurrence> occurrences = cache.MissingBoxes(model);
        ASSERT_EQ(occurrences.size(), bodies.size() * MixedPlacements().size());
        ModelSimplifierImpl_ExactBoxScope boxes;
        boxes.Measure(model, true);
        ASSERT_EQ(cache.Size(), occurrences.size());
        int measured = 0;
        for (const ModelAlgo_BoundingBoxCache::Occurrence& occurrence : occurrences) {
            ModelData_Box expected;
            ModelAlgo_BoundingBox::ComputeWithoutCache(occurrence.Shape, occurrence.Placement, expected);
            ModelData_Box held;
            cache.Compute(occurrence.Shape, occurrence.Placement, held);
            EXPECT_EQ(held.IsInfinite(), expected.IsInfinite());
            if (!expected.IsInfinite()) {
                ++measured;
                EXPECT_EQ(held.MinCorner(), expected.MinCorner());
                EXPECT_EQ(held.MaxCorner(), expected.MaxCorner());
            }
        }
        EXPECT_EQ(cache.NumberOfComputations(), 0u) << "every box came from the parallel measure";
        // Every body but the one under a not-a-number location is measured in every placement.
        EXPECT_EQ(measured, static_cast<int>((bodies.size() - 1) * MixedPlacements().size()));
    });
}
