// The exact B-rep projection on input a user's data brings: non-finite placements
// inside a shape and non-finite planes, unbounded edges, scenes where an OCCT
// routine fails on one curve pair, and the same model at sizes from 1e-9 to 1e12.
#include "BRepProjectionTestSupport.hxx"

#include <ModelData/ModelData_Assembly.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace vorna;
using namespace vorna::internal;

namespace {

constexpr double THE_NAN = std::numeric_limits<double>::quiet_NaN();
constexpr double THE_INFINITY = std::numeric_limits<double>::infinity();

// A box whose location holds a non-finite entry, set behind gp_Trsf's setters (which
// would otherwise normalise or refuse it).
TopoDS_Shape BoxWithLocation(const gp_Trsf& trsf)
{
    TopoDS_Shape box = test::MakeBox(0, 0, 0, 1, 2, 3);
    box.Location(TopLoc_Location(trsf));
    return test::MakeCompound({test::MakeBox(5, 0, 0, 1, 1, 1), box});
}

// The shape's model, plain or placed through a mirror (the scene-graph conversion copies
// mirrored occurrences with their placement applied to the geometry).
ModelData_Model ShapeModel(const TopoDS_Shape& shape, bool mirrored)
{
    if (!mirrored) {
        return test::MakeShapeModel(shape);
    }
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    ModelData_Assembly root("root");
    root.AddInstance(test::MakePart("shape", shape), ModelData_Transformation(mirror), "mirrored");
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

} // namespace

TEST(BRepProjectionBadInput, NonFiniteLocationsInsideTheShapeAreRefusedAtLoad)
{
    gp_Trsf translation;
    translation.SetTranslation(gp_Vec(THE_NAN, 0, 0));
    gp_Trsf infinite;
    infinite.SetTranslation(gp_Vec(0, THE_INFINITY, 0));
    gp_Trsf rotation;
    rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), THE_NAN);
    gp_Trsf scale;
    scale.SetValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    scale.SetScaleFactor(THE_NAN);
    for (const bool concurrency : {false, true}) {
        for (const bool mirrored : {false, true}) {
            for (const gp_Trsf& trsf : {translation, infinite, rotation, scale}) {
                auto generator = std::make_shared<ModelProjectorImpl_BRepProjectionGenerator>();
                ModelProjector_ProjectorParameters parameters;
                parameters.SetAllowConcurrency(concurrency);
                generator->SetParameters(parameters);
                EXPECT_THROW(generator->LoadModel(ShapeModel(BoxWithLocation(trsf), mirrored)), std::invalid_argument)
                    << "mirrored " << mirrored;
                // Nothing of the refused model is kept: projecting draws nothing.
                generator->Perform(test::ViewPlane(gp_Dir(1, 2, 3)));
                EXPECT_TRUE(generator->Result()->Curves().empty());
            }
        }
    }
}

TEST(BRepProjectionBadInput, NonFinitePlanesAreRefusedAtPerform)
{
    const auto generator = test::LoadGenerator(test::MakeShapeModel(test::MakeBox(0, 0, 0, 1, 2, 3)));
    const ModelData_Plane good = test::ViewPlane(gp_Dir(1, 2, 3));
    generator->Perform(good);
    const std::size_t drawn = generator->Result()->Curves().size();
    EXPECT_GT(drawn, 0u);

    // The core refuses non-finite planes where they are made; a plane handle can still
    // be changed afterwards.
    const auto changed = [](const std::function<void(Geom_Plane&)>& change) {
        ModelData_Plane plane = test::ViewPlane(gp_Dir(1, 2, 3));
        Handle(Geom_Plane) handle = plane;
        change(*handle);
        return plane;
    };
    const ModelData_Plane bad[] = {
        changed([](Geom_Plane& p) { p.SetLocation(gp_Pnt(THE_NAN, 0, 0)); }),
        changed([](Geom_Plane& p) { p.SetLocation(gp_Pnt(0, 0, THE_INFINITY)); }),
        // gp_Dir refuses no NaN (its check is a comparison): a NaN normal.
        changed([](Geom_Plane& p) { p.SetAxis(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(THE_NAN, 0, 1))); }),
    };
    for (const ModelData_Plane& plane : bad) {
        EXPECT_THROW(generator->Perform(plane), std::invalid_argument);
    }
    // The generator stays loaded and draws as before.
    generator->Perform(good);
    EXPECT_EQ(generator->Result()->Curves().size(), drawn);
}

TEST(BRepProjectionBadInput, EdgesWithoutAFiniteRangeAreSkipped)
{
    const TopoDS_Edge infiniteLine = BRepBuilderAPI_MakeEdge(new Geom_Line(gp_Pnt(0, 0, 10), gp_Dir(1, 0, 0))).Edge();
    const TopoDS_Edge halfLine =
        BRepBuilderAPI_MakeEdge(new Geom_Line(gp_Pnt(0, 0, 10), gp_Dir(0, 1, 0)), 0.0, Precision::Infinite()).Edge();
    const TopoDS_Shape box = test::MakeBox(0, 0, 0, 1, 2, 3);
    const ModelData_Model alone = test::MakeShapeModel(box);
    const ModelData_Model mixed = test::MakeShapeModel(test::MakeCompound({box, infiniteLine, halfLine}));
    for (const bool concurrency : {false, true}) {
        const auto expected = test::Project(alone, gp_Dir(1, 2, 3), concurrency);
        std::shared_ptr<ModelProjectorImpl_ProjectedModel> result;
        ASSERT_NO_THROW(result = test::Project(mixed, gp_Dir(1, 2, 3), concurrency));
        EXPECT_EQ(result->Curves().size(), expected->Curves().size());
        EXPECT_NEAR(test::VisibleLength(*result), test::VisibleLength(*expected), 1e-9);
    }
}

TEST(BRepProjectionBadInput, AKernelFailureOnOneCurvePairCostsOnlyThatPair)
{
    // A cylinder of radius 0.001 on a box, seen along its axis: its circles project onto
    // curves as small as the 2D split tolerance, on which OCCT's curve intersection fails.
    for (const double radius : {0.001, 0.0005}) {
        for (const gp_Dir& axis : {gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)}) {
            const TopoDS_Shape box = test::MakeBox(0, 0, 0, 1, 1, 1);
            const TopoDS_Shape onTop =
                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.5, 0.5, 1.0), axis), radius, 0.25).Shape();
            const TopoDS_Shape alongEdge =
                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), axis), radius, 0.25).Shape();
            for (const TopoDS_Shape& scene : {test::MakeCompound({box, onTop}), BRepAlgoAPI_Fuse(box, onTop).Shape(),
                                              test::MakeCompound({box, alongEdge})}) {
                // Nothing else of the drawing is lost: it agrees with the ray cast.
                const double expected = test::RayCastVisibility(scene, gp_Dir(0, 0, 1), 50).VisibleLength;
                for (const bool concurrency : {false, true}) {
                    std::shared_ptr<ModelProjectorImpl_ProjectedModel> result;
                    const auto generator = test::LoadGenerator(test::MakeShapeModel(scene), concurrency);
                    ASSERT_NO_THROW(generator->Perform(test::ViewPlane(gp_Dir(0, 0, 1)))) << radius;
                    result = generator->Result();
                    // The lying cylinder's rulings are drawn beside the edges.
                    const test::OutlineJudgement outlines =
                        test::JudgeOutlinesByRayCast(*generator, generator->Shape(), gp_Dir(0, 0, 1));
                    EXPECT_LT(outlines.DrawnHidden, 0.01 * expected) << radius;
                    EXPECT_NEAR(test::VisibleLength(*result), expected + outlines.Drawn, 0.01 * expected) << radius;
                }
            }
        }
    }
}

// The drawing of a scaled model is the scaled drawing.
TEST(BRepProjectionBadInput, ScaledModelsDrawTheScaledDrawing)
{
    const gp_Dir direction(1, 2, 3);
    const auto reference = test::Project(test::MakeShapeModel(test::MakeBox(0, 0, 0, 1, 2, 3)), direction);
    const double length = test::VisibleLength(*reference);
    ASSERT_GT(length, 0.0);
    for (const double s : {1e-9, 1e-6, 1e-4, 1e-3, 1e-2, 1.0, 1e3, 1e6, 1e9, 1e12}) {
        gp_Trsf trsf;
        trsf.SetScale(gp_Pnt(0, 0, 0), s);
        // Copied at that size, and placed by a scaled instance (which copies the shape
        // too); the tolerances scale with the geometry.
        const ModelData_Model made =
            test::MakeShapeModel(BRepBuilderAPI_Transform(test::MakeBox(0, 0, 0, 1, 2, 3), trsf, true).Shape());
        ModelData_Assembly root;
        root.AddInstance(test::MakePart("box", test::MakeBox(0, 0, 0, 1, 2, 3)), ModelData_Transformation(trsf));
        ModelData_Model placed;
        placed.AddRoot(root);
        for (const ModelData_Model* model : {&made, static_cast<const ModelData_Model*>(&placed)}) {
            SCOPED_TRACE(testing::Message() << "scale " << s << (model == &made ? " copied" : " placed"));
            std::shared_ptr<ModelProjectorImpl_ProjectedModel> result;
            ASSERT_NO_THROW(result = test::Project(*model, direction));
            if (s > 1e-7) {
                // Below OCCT's confusion tolerance (1e-7) its projection returns the
                // lines as approximating B-splines, which cross one another in more
                // places: the same drawing in more pieces.
                EXPECT_EQ(result->Curves().size(), reference->Curves().size());
            }
            EXPECT_NEAR(test::VisibleLength(*result) / s, length, 1e-6 * length);
        }
    }
}
