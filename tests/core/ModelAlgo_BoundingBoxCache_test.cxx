// The box cache: the same boxes as without it, each (shape, placement) measured once inside
// a scope and only on the scope's thread, scopes that nest, and pruning to a model's bodies.
#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Model.hxx>

#include "VornaTestFixtures.hxx"

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace vorna;

namespace {

ModelData_Transformation Rotation()
{
    gp_Trsf trsf;
    trsf.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0)), 0.7);
    return ModelData_Transformation(trsf);
}

ModelData_Transformation Scaling()
{
    gp_Trsf trsf;
    trsf.SetScale(gp_Pnt(5, 0, 0), 3.0);
    return ModelData_Transformation(trsf);
}

ModelData_Transformation Mirror()
{
    gp_Trsf trsf;
    trsf.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    return ModelData_Transformation(trsf);
}

struct CacheCase
{
    const char* Name;
    ModelData_Shape Shape;
    ModelData_Transformation Trsf;
};

std::vector<CacheCase> CacheCases()
{
    const TopoDS_Face floor = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, -5), gp_Dir(0, 0, 1))).Face();
    const ModelData_Shape sphere(BRepPrimAPI_MakeSphere(gp_Pnt(1, 0, 0), 2.0).Shape());
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(2, 3, 4));
    gp_Trsf nanShift;
    nanShift.SetTranslation(gp_Vec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    // Compounds of a cube and a cube under a location of its own: a good one, and one whose
    // not-a-number location leaves the compound unmeasurable. Each is asked for under two
    // placements, so the second request takes what was found of the shape at the first.
    const auto pair = [](const TopoDS_Shape& a, const TopoDS_Shape& b) {
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        builder.Add(compound, a);
        builder.Add(compound, b);
        return ModelData_Shape(compound);
    };
    const ModelData_Shape located = pair(test::MakeCube(0, 0, 0, 1), test::MakeCube(0, 0, 0, 1).Moved(shift));
    const ModelData_Shape nanLocated = pair(test::MakeCube(0, 0, 0, 1), test::MakeCube(0, 0, 0, 1).Moved(nanShift));
    return {
        {"located sub-shape", located, ModelData_Transformation()},
        {"located sub-shape, turned", located, Rotation()},
        {"sub-shape under a not-a-number location", nanLocated, ModelData_Transformation()},
        {"sub-shape under a not-a-number location, moved", nanLocated,
         ModelData_Transformation(ModelData_Vector(5, 0, 0))},
        {"body under a not-a-number location", ModelData_Shape(test::MakeCube(0, 0, 0, 1).Moved(nanShift)),
         ModelData_Transformation()},
        {"identity", sphere, ModelData_Transformation()},
        {"translation", sphere, ModelData_Transformation(ModelData_Vector(1e6, -3, 0))},
        {"rotation", sphere, Rotation()},
        {"scaling", sphere, Scaling()},
        {"mirror", ModelData_Shape(test::MakeBox(1, 2, 3, 4, 5, 6)), Mirror()},
        {"unbounded half-space", ModelData_Shape(BRepPrimAPI_MakeHalfSpace(floor, gp_Pnt(0, 0, -10)).Solid()),
         ModelData_Transformation()},
        {"null shape", ModelData_Shape(), ModelData_Transformation()},
    };
}

ModelData_Model TwoOccurrencesOfOnePart(const ModelData_Part& part)
{
    ModelData_Assembly root("root");
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 20, 0)));
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

} // namespace

// Cached answers are the very boxes measured without a cache, on a fresh box and on one
// already extended, and a repeated request measures nothing again.
TEST(ModelAlgoBoundingBoxCache, GivesTheUncachedBoxOncePerShapeAndPlacement)
{
    ModelAlgo_BoundingBoxCache cache;
    std::size_t measurable = 0;
    for (const CacheCase& c : CacheCases()) {
        SCOPED_TRACE(c.Name);
        for (const bool extended : {false, true}) {
            ModelData_Box expected;
            ModelData_Box cached;
            if (extended) {
                expected.Add(ModelData_Point(-7, -7, -7));
                cached.Add(ModelData_Point(-7, -7, -7));
            }
            ModelAlgo_BoundingBox::ComputeWithoutCache(c.Shape, c.Trsf, expected);
            cache.Compute(c.Shape, c.Trsf, cached);
            EXPECT_EQ(cached, expected);
        }
        measurable += c.Shape.IsNull() ? 0 : 1;
    }
    EXPECT_EQ(cache.NumberOfComputations(), measurable);
    EXPECT_EQ(cache.Size(), measurable);
}

TEST(ModelAlgoBoundingBoxCache, ScopeServesTheModelBoxOnItsThreadOnly)
{
    const ModelData_Model model =
        TwoOccurrencesOfOnePart(test::MakePart("cubes", test::MakeCube(0, 0, 0, 1), test::MakeCube(3, 0, 0, 1)));
    ModelData_Box uncached;
    ModelAlgo_BoundingBox::Compute(model, uncached);

    ModelAlgo_BoundingBoxCache cache;
    EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), nullptr);
    {
        const ModelAlgo_BoundingBoxCache::Scope scope(cache);
        EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &cache);
        for (int pass = 0; pass < 3; ++pass) {
            ModelData_Box box;
            ModelAlgo_BoundingBox::Compute(model, box);
            EXPECT_EQ(box, uncached);
        }
        // Two bodies at two placements, measured in the first pass only.
        EXPECT_EQ(cache.NumberOfComputations(), 4u);

        // Another thread measures for itself and leaves the cache alone.
        ModelAlgo_BoundingBoxCache* seen = &cache;
        ModelData_Box other;
        std::thread worker([&] {
            seen = ModelAlgo_BoundingBoxCache::Current();
            ModelAlgo_BoundingBox::Compute(ModelData_Shape(test::MakeCube(9, 9, 9, 1)), other);
        });
        worker.join();
        EXPECT_EQ(seen, nullptr);
        EXPECT_FALSE(other.IsInfinite());
        EXPECT_EQ(cache.NumberOfComputations(), 4u);

        ModelAlgo_BoundingBoxCache inner;
        {
            const ModelAlgo_BoundingBoxCache::Scope nested(inner);
            EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &inner);
        }
        EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), &cache);
    }
    EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), nullptr);
}

// Retain keeps the boxes of the model's bodies and drops those of bodies it no longer has.
TEST(ModelAlgoBoundingBoxCache, RetainDropsTheBoxesOfBodiesNoLongerInTheModel)
{
    const TopoDS_Shape kept = test::MakeCube(0, 0, 0, 1);
    const TopoDS_Shape replaced = test::MakeCube(3, 0, 0, 1);
    ModelAlgo_BoundingBoxCache cache;
    {
        const ModelAlgo_BoundingBoxCache::Scope scope(cache);
        ModelData_Box box;
        ModelAlgo_BoundingBox::Compute(TwoOccurrencesOfOnePart(test::MakePart("both", kept, replaced)), box);
    }
    ASSERT_EQ(cache.Size(), 4u);

    cache.Retain(TwoOccurrencesOfOnePart(test::MakePart("one", kept)));
    EXPECT_EQ(cache.Size(), 2u);
    // The same body in the opposite orientation is another shape.
    cache.Retain(TwoOccurrencesOfOnePart(test::MakePart("turned", kept.Reversed())));
    EXPECT_EQ(cache.Size(), 0u);
}

// A body rebuilt from some faces of a measured body (as internal-faces removal and hole
// filling do) gets, from the faces' boxes, the box it gets measured as a whole.
TEST(ModelAlgoBoundingBoxCache, BodyRebuiltFromMeasuredFacesGetsItsOwnBox)
{
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(1, 0, 0), 2.0).Shape();
    const TopoDS_Shape body = BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 4, 1, 1), sphere).Shape();
    ModelAlgo_BoundingBoxCache cache;
    for (const ModelData_Transformation& trsf : {ModelData_Transformation(), Rotation(), Scaling()}) {
        ModelData_Box whole;
        cache.Compute(ModelData_Shape(body), trsf, whole);

        // A shell of every face but the first.
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        TopExp_Explorer faces(body, TopAbs_FACE);
        for (faces.Next(); faces.More(); faces.Next()) {
            builder.Add(shell, faces.Current());
        }
        ModelData_Box expected;
        ModelData_Box cached;
        ModelAlgo_BoundingBox::ComputeWithoutCache(ModelData_Shape(shell), trsf, expected);
        cache.Compute(ModelData_Shape(shell), trsf, cached);
        EXPECT_EQ(cached, expected);
    }
}

// On real models the box assembled from face boxes is the box of the whole body, to the
// last bit, under every kind of placement.
TEST(ModelAlgoBoundingBoxCacheCorpus, FaceByFaceBoxesEqualWholeBodyBoxes)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(1e3, -20, 0.5));
    const std::vector<ModelData_Transformation> placements = {ModelData_Transformation(), Rotation(), Scaling(),
                                                              Mirror(), ModelData_Transformation(moved)};
    for (const char* name : {"Ball.brep", "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep", "Pump_Nut.brep",
                             "Pump_TopCover.brep", "bottle.brep", "hammer.brep", "shell1.brep"}) {
        SCOPED_TRACE(name);
        TopoDS_Shape shape;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(shape, (dir + "/" + name).c_str(), builder));
        ModelAlgo_BoundingBoxCache cache;
        for (const ModelData_Transformation& trsf : placements) {
            for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
                const ModelData_Shape body(it.Value());
                ModelData_Box expected;
                ModelData_Box cached;
                ModelAlgo_BoundingBox::ComputeWithoutCache(body, trsf, expected);
                cache.Compute(body, trsf, cached);
                EXPECT_EQ(cached, expected);
            }
        }
    }
}
