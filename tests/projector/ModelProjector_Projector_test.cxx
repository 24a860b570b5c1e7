// The projector's sequence: choosing and loading a generator, forwarding projections,
// keeping the previous model, sharing parameters, and writing drawings into a target.
#include <ModelProjector/ModelProjector_Projector.hxx>

#include "ModelProjectorImpl_Projector.hxx"
#include "ProjectorTestGenerator.hxx"
#include "ProjectorTestModels.hxx"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace vorna;
using internal::ModelProjectorImpl_GeneratorKind;
using internal::ModelProjectorImpl_Projector;
using test::ProjectorTestGeneratorFactory;

namespace {

ModelData_Plane XYPlane()
{
    return ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(0, 0, 1));
}
// Its normal differs from that of XYPlane(), so a test can tell which plane a result was made for.
ModelData_Plane XZPlane()
{
    return ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(0, 1, 0));
}

std::size_t CurveCount(const std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel>& result)
{
    return result->Curves().size();
}

// Names every body alike.
class SameNameFormer : public ModelProjector_BodyNameFormer
{
public:
    // Ignoring the part and the index gives all bodies one name, so their curves must end up in a
    // single group.
    Base_String FormBRepBodyName(const ModelData_Part&, std::size_t) override { return "all"; }
    Base_String FormPolyBodyName(const ModelData_Part&, std::size_t) override { return "all"; }
};

} // namespace

TEST(ModelProjectorProjector, NewProjectorGivesTheEmptyResultAndAnEmptyDrawing)
{
    ModelProjector_Projector projector;
    const ModelProjector_ProjectedModel result = projector.Perform(XYPlane());
    EXPECT_FALSE(ModelProjector_ProjectedModel::CurveIterator(result).HasNext());
    EXPECT_TRUE(result.ProjectionPlane().IsNull());
    EXPECT_TRUE(projector.Perform(ModelData_Plane()).ProjectionPlane().IsNull()); // nothing loaded: no check

    ModelData_Model target;
    projector.Perform(XYPlane(), target);
    const ModelData_Drawing drawing = target.Drawing();
    ASSERT_FALSE(drawing.IsNull());
    ASSERT_EQ(drawing.NumberOfSheets(), 1u);
    ASSERT_EQ(drawing.Sheets()[0].NumberOfViews(), 1u);
    EXPECT_EQ(drawing.Sheets()[0].Views()[0].NumberOfCurveSets(), 0u);
    EXPECT_TRUE(drawing.Sheets()[0].CurveSetNames().empty());

    EXPECT_THROW(projector.LoadModel(ModelData_Model(nullptr)), std::invalid_argument);
}

TEST(ModelProjectorProjector, LoadsAGeneratorWithTheSharedParametersAndForwardsProjections)
{
    // The internal projector is used directly because its LoadModel() accepts a factory and its
    // generator and model can be inspected.
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    const ModelData_Model model = test::MakeBRepModel(2);
    // Passing the factory through std::ref makes the projector call this very object. Were it
    // copied, the generators would be recorded in the copy and Made would stay empty here.
    projector.LoadModel(model, std::ref(factory));

    ASSERT_EQ(factory.Made.size(), 1u);
    const auto& generator = factory.Made[0];
    EXPECT_EQ(generator->Kind, ModelProjectorImpl_GeneratorKind::BRep);
    EXPECT_EQ(generator->LoadedModel, model); // the caller's model, shared
    EXPECT_EQ(projector.Model, model);
    EXPECT_TRUE(generator->IsLoaded());
    // The generator shares the projector's parameters object.
    projector.Parameters.SetSmoothEdgeAngle(0.125);
    EXPECT_EQ(generator->Parameters().SmoothEdgeAngle(), 0.125);

    // Two planes give independent results, each with its own plane.
    const auto first = projector.Perform(XYPlane());
    const auto second = projector.Perform(XZPlane());
    EXPECT_NE(first, second);
    // The first result is read only after the second projection, so a result that the generator
    // reused or overwrote would show the wrong plane here.
    EXPECT_EQ(first->Plane().Direction(), ModelData_Direction(0, 0, 1));
    EXPECT_EQ(second->Plane().Direction(), ModelData_Direction(0, 1, 0));
    // The test generator yields one curve per body of these models, so two bodies give two curves.
    // The later tests use the curve count to tell which model was projected.
    EXPECT_EQ(CurveCount(first), 2u);
    EXPECT_EQ(first->Groups().size(), 2u); // default names differ per body

    // With a generator loaded, a null plane is an error. A projector with nothing loaded returns
    // the empty result for the same argument.
    EXPECT_THROW(projector.Perform(ModelData_Plane()), std::invalid_argument);
}

TEST(ModelProjectorProjector, ModeChoosesTheGeneratorKindAtLoadOnly)
{
    // The part carries both a mesh and a B-rep, so the choice depends on Mode alone.
    const ModelData_Model both = test::MakeModel({test::MakePolyPart("both", {test::MakeTriangleSet()}, true)});
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    projector.LoadModel(both, std::ref(factory)); // default Mode 1
    projector.Parameters.SetMode(ModelProjector_ProjectorParameters::PreferBRep);
    // Changing Mode does not replace the generator already in place; the kind is chosen during the
    // load, so the model has to be loaded again.
    projector.LoadModel(both, std::ref(factory));
    ASSERT_EQ(factory.Made.size(), 2u);
    EXPECT_EQ(factory.Made[0]->Kind, ModelProjectorImpl_GeneratorKind::Poly);
    EXPECT_EQ(factory.Made[1]->Kind, ModelProjectorImpl_GeneratorKind::BRep);

    // A mesh of polylines only is not a mesh the projector can draw: nothing changes.
    projector.LoadModel(test::MakeModel({test::MakePolyPart("lines", {test::MakePolyLineSet()})}), std::ref(factory));
    EXPECT_EQ(factory.Made.size(), 2u);
    // The load ends before the factory is called and before the model is stored, so the projector
    // still holds the model from the previous load.
    EXPECT_EQ(projector.Model, both);
}

TEST(ModelProjectorProjector, ModelWithoutRepresentationsKeepsThePreviousModel)
{
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    const ModelData_Model modelA = test::MakeBRepModel(3);
    projector.LoadModel(modelA, std::ref(factory));

    ModelData_Model bare; // an empty model, then one whose part has no representation
    projector.LoadModel(bare, std::ref(factory));
    // The same model now has a root, but the part holds nothing to draw. This covers both ways of
    // finding no representation: no parts at all, and a part without content.
    bare.AddRoot(ModelData_Part());
    projector.LoadModel(bare, std::ref(factory));

    EXPECT_EQ(factory.Made.size(), 1u); // no new generator
    EXPECT_EQ(projector.Model, modelA);
    // Three curves can only come from the first model, since neither of the later ones has a body.
    EXPECT_EQ(CurveCount(projector.Perform(XYPlane())), 3u); // still A's projection
}

TEST(ModelProjectorProjector, FailedLoadLeavesTheNewGeneratorUnloaded)
{
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    projector.LoadModel(test::MakeBRepModel(1), std::ref(factory));
    // A successful projection first makes a stale result recognisable: after the failed load the
    // old model would still give one curve, where none is expected.
    ASSERT_EQ(CurveCount(projector.Perform(XYPlane())), 1u);

    factory.FailLoad = true;
    EXPECT_THROW(projector.LoadModel(test::MakeBRepModel(2), std::ref(factory)), std::runtime_error);
    ASSERT_EQ(factory.Made.size(), 2u);
    // The new generator is stored before its load runs, so an exception leaves it in place
    // unloaded. There is no way back to the previous model except loading it again.
    EXPECT_EQ(projector.Generator, factory.Made[1]); // the old generator is gone
    EXPECT_FALSE(projector.Generator->IsLoaded());
    // Perform() must test whether the generator is loaded and not just whether one exists. Here it
    // exists, and the empty result is returned without calling it.
    const auto result = projector.Perform(XYPlane());
    EXPECT_EQ(CurveCount(result), 0u);
    EXPECT_TRUE(result->Plane().IsNull());
    // The test generator adds an entry for each projection it is asked for, so an empty list
    // proves that the projector did not call it.
    EXPECT_TRUE(factory.Made[1]->ConcurrencySeen.empty()); // never asked to project

    factory.FailLoad = false;
    // The failure does not block the projector: the next load makes a fresh generator, and its two
    // bodies appear as two curves.
    projector.LoadModel(test::MakeBRepModel(2), std::ref(factory));
    EXPECT_EQ(CurveCount(projector.Perform(XYPlane())), 2u);
}

TEST(ModelProjectorProjector, KindWithoutAGeneratorGivesTheEmptyResult)
{
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    projector.LoadModel(test::MakeBRepModel(1), std::ref(factory));

    const ModelData_Model other = test::MakeBRepModel(2);
    // The model has a B-rep, so a kind is chosen and the factory is called, but it returns no
    // generator.
    projector.LoadModel(other, [](ModelProjectorImpl_GeneratorKind) { return nullptr; });
    EXPECT_EQ(projector.Generator, nullptr);
    // The model is replaced although no generator could be made. This differs from a model with
    // nothing to draw, which leaves both the old model and the old generator in place.
    EXPECT_EQ(projector.Model, other);
    const auto result = projector.Perform(XYPlane());
    EXPECT_EQ(CurveCount(result), 0u);
    EXPECT_TRUE(result->Plane().IsNull());
}

TEST(ModelProjectorProjector, ParametersReachTheLoadedGeneratorOnlyThroughTheSharedObject)
{
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    ModelProjector_ProjectorParameters first;
    projector.Parameters = first;
    projector.LoadModel(test::MakeBRepModel(1), std::ref(factory));

    ModelProjector_ProjectorParameters second;
    // Concurrency is switched off in the second object only, so the recorded flag shows which
    // object the generator reads.
    second.SetAllowConcurrency(false);
    projector.Parameters = second; // as SetParameters does
    // Assigning the projector's handle does not reach the generator, which still reads the first
    // object and records true.
    projector.Perform(XYPlane());
    first.SetAllowConcurrency(false); // through the object the generator was loaded with
    projector.Perform(XYPlane());
    // A generator that followed the projector's new handle would have recorded false both times.
    EXPECT_EQ(factory.Made[0]->ConcurrencySeen, (std::vector<bool>{true, false}));

    // The next load hands over the second object.
    projector.LoadModel(test::MakeBRepModel(1), std::ref(factory));
    ASSERT_EQ(factory.Made.size(), 2u);
    // Changed after the load, so the value can be seen only if the generator holds the second
    // object itself.
    second.SetSmoothEdgeAngle(2.0);
    EXPECT_EQ(factory.Made[1]->Parameters().SmoothEdgeAngle(), 2.0);
}

TEST(ModelProjectorProjector, BodyNameFormerGroupsCurvesAndANullFormerFallsBackToTheDefault)
{
    struct Case
    {
        const char* label;
        std::shared_ptr<ModelProjector_BodyNameFormer> former;
        std::size_t groups;
    };
    // Each model has three bodies with one curve apiece. With one shared name the three curves
    // fall into 1 group; with the default names, which differ by part uuid or index, they form 3.
    const Case cases[] = {
        {"one name for every body", std::make_shared<SameNameFormer>(), 1},
        {"null former", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ModelProjectorImpl_Projector projector;
        ProjectorTestGeneratorFactory factory;
        projector.Parameters.SetBodyNameFormer(c.former);
        const ModelData_Model model = test::MakeBRepModel(3);
        projector.LoadModel(model, std::ref(factory));
        const auto result = projector.Perform(XYPlane());
        EXPECT_EQ(CurveCount(result), 3u);
        EXPECT_EQ(result->Groups().size(), c.groups);
        // Wrapping the internal result in the public handle gives access to the conversion, which
        // must make one curve set per group.
        EXPECT_EQ(ModelProjector_ProjectedModel(result).ToDrawing().Sheets()[0].Views()[0].NumberOfCurveSets(),
                  c.groups);
        // The fallback must not write a default former into the parameters: they are shared with
        // the caller, who would see a null former turn into a real one.
        EXPECT_EQ(projector.Parameters.BodyNameFormer(), c.former); // the parameters are left as they were
    }

    // With no former the names are the built-in ones.
    ModelProjectorImpl_Projector projector;
    ProjectorTestGeneratorFactory factory;
    projector.Parameters.SetBodyNameFormer(nullptr);
    const ModelData_Model model = test::MakeBRepModel(1);
    projector.LoadModel(model, std::ref(factory));
    const ModelData_Part part = ModelData_Part::Cast(model.Roots()[0]);
    // The only body of the part has index 0, hence the suffix "/b_0" after the part's uuid.
    EXPECT_EQ(factory.Made[0]->BodyNames(), (std::vector<Base_String>{part.Uuid().ToString() + "/b_0"}));
}

TEST(ModelProjectorProjector, PerformIntoTargetDrawsTheLoadedModelOnly)
{
    ModelProjectorImpl_Projector impl;
    ProjectorTestGeneratorFactory factory;
    const ModelData_Model loaded = test::MakeBRepModel(2);
    impl.LoadModel(loaded, std::ref(factory));

    // The target has a different number of bodies from the loaded model, so projecting the wrong
    // one would give five curve sets and not two.
    ModelData_Model target = test::MakeBRepModel(5);
    // Gives the target a drawing beforehand, so that the sheet count below can tell replacing it
    // from adding to it.
    target.SetDrawing(ModelData_Drawing());
    // Taken before the projection, to show that writing a drawing leaves the target's own scene
    // graph unchanged.
    const std::vector<ModelData_SceneGraphElement> roots = target.Roots();
    impl.Perform(XYPlane(), target);

    EXPECT_EQ(factory.Made[0]->LoadedModel, loaded);
    EXPECT_EQ(target.Roots(), roots);
    const ModelData_DrawingView view = target.Drawing().Sheets()[0].Views()[0];
    EXPECT_EQ(view.NumberOfCurveSets(), 2u);          // the loaded model's two bodies, not the target's five
    EXPECT_EQ(target.Drawing().NumberOfSheets(), 1u); // the previous drawing is replaced
}

TEST(ModelProjectorProjector, ParametersHandleIsStoredAndShared)
{
    ModelProjector_Projector projector;
    ModelProjector_ProjectorParameters parameters;
    projector.SetParameters(parameters);
    // Set after the handle was passed on, so the projector sees it only if it stored the shared
    // object and not its values at that time.
    parameters.SetDiscardSmoothEdges(true);
    EXPECT_TRUE(projector.Parameters().DiscardSmoothEdges());

    ModelProjector_ProjectorParameters copy = projector.Parameters();
    // The change also travels the other way: a handle obtained from the projector writes into the
    // caller's object.
    copy.SetMode(ModelProjector_ProjectorParameters::PreferBRep);
    EXPECT_EQ(parameters.Mode(), ModelProjector_ProjectorParameters::PreferBRep);

    // Copies of a projector share it.
    const ModelProjector_Projector other = projector;
    // Comparing addresses is stricter than comparing values: both projectors must return a
    // reference to the same stored handle.
    EXPECT_EQ(&other.Parameters(), &projector.Parameters());
}

TEST(ModelProjectorProjector, PublicProjectorKeepsProjectingTheLoadedModelAndDrawsIntoATarget)
{
    // This test uses the real generator through the public class, so it can run only where the
    // factory supplies one for B-rep models.
    if (!internal::CreateProjectionGenerator(ModelProjectorImpl_GeneratorKind::BRep)) {
        GTEST_SKIP() << "the exact B-rep generator is not part of this build";
    }
    ModelProjector_Projector projector;
    const ModelData_Model cube = test::MakeModel({test::MakePart("cube", test::MakeCube(0, 0, 0, 10))});
    projector.LoadModel(cube);
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(1, 1, 1));
    const auto countCurves = [](const ModelProjector_ProjectedModel& result) {
        std::size_t n = 0;
        // The iterator advances in the loop's last clause, after HasNext() has confirmed a curve,
        // so Next() is not called at the end. An empty result counts as 0.
        for (ModelProjector_ProjectedModel::CurveIterator it(result); it.HasNext(); it.Next()) {
            ++n;
        }
        return n;
    };
    const ModelProjector_ProjectedModel first = projector.Perform(plane);
    const std::size_t curves = countCurves(first);
    // Without this check the comparisons of curve counts below could succeed as 0 equal to 0.
    ASSERT_GT(curves, 0u);
    // The direction is normalised, so (1, 1, 1) is stored as roughly (0.577, 0.577, 0.577).
    // Comparing by angle with a small tolerance allows for that rounding.
    EXPECT_LT(Handle(Geom_Plane)(first.ProjectionPlane())->Position().Direction().Angle(gp_Dir(1, 1, 1)), 1e-12);

    projector.LoadModel(ModelData_Model()); // nothing to project: the cube stays loaded
    EXPECT_EQ(countCurves(projector.Perform(plane)), curves);
    // The empty model did not unload the cube, so the generator is still active and a null plane
    // is still refused.
    EXPECT_THROW(projector.Perform(ModelData_Plane()), std::invalid_argument);

    // The target gets the cube's drawing and is not projected itself.
    ModelData_Model target = test::MakeBRepModel(4);
    projector.Perform(plane, target);
    const ModelData_DrawingSheet sheet = target.Drawing().Sheets().at(0);
    ASSERT_EQ(sheet.NumberOfViews(), 1u);
    const ModelData_DrawingView view = sheet.Views()[0];
    // The target's own four bodies would have shown up as further curve sets.
    ASSERT_EQ(view.NumberOfCurveSets(), 1u); // one body
    EXPECT_EQ(sheet.CurveSetNames(),
              std::vector<Base_String>{ModelData_Part::Cast(cube.Roots()[0]).Uuid().ToString() + "/b_0"});
    // All curves of the projection belong to the single body, so its set must hold as many as the
    // iterator counted.
    EXPECT_EQ(view.CurveSets()[0].NumberOfCurves(), curves);

    // Without a former the bodies get the built-in names.
    ModelProjector_ProjectorParameters noFormer;
    noFormer.SetBodyNameFormer(nullptr);
    // A separate projector is needed because the first one keeps its own parameters with the
    // default former.
    ModelProjector_Projector other;
    other.SetParameters(noFormer);
    other.LoadModel(cube);
    ModelData_Model otherTarget;
    other.Perform(plane, otherTarget);
    // Both projectors load the same part, so the uuid and index in the names agree. The null
    // former must therefore give exactly the names that the default former gave.
    EXPECT_EQ(otherTarget.Drawing().Sheets().at(0).CurveSetNames(), sheet.CurveSetNames());
}
