// The pipeline and its builder: running order, empty handles and empty pipelines, the
// preset tool layout and parameter tables, the shared predicate, and the preset pipeline
// on instanced parts, a mesh-only model and a windowed plate.
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>

#include "ModelSimplifierImpl_Simplifier.hxx"
#include "PipelineTestSupport.hxx"
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>
#include <Base/Base_Settings.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;

namespace {

using Builder = ModelSimplifier_SimplifierBuilder;
using ToolList = internal::ModelSimplifierImpl_Simplifier::ToolList;

// Sets the splitter switch for one scope and forgets it afterwards.
class SplitterSetting
{
public:
    // This writes to the process-wide default settings, which the builder reads in CreatePipeline.
    // The object must therefore be alive when that call is made; setting it afterwards does not
    // alter a pipeline already built.
    explicit SplitterSetting(bool on)
    {
        Base_Settings::Default().SetBoolValue(Base_Settings::PipelineIncludesSolidSplitter, on);
    }
    // Being in the destructor, the reset also happens when a failed ASSERT returns early from the
    // test, so the switch does not leak into the tests that follow.
    ~SplitterSetting() { Base_Settings::Default().Reset(Base_Settings::PipelineIncludesSolidSplitter); }
};

// Appends its name to a shared log and returns its input, or throws when asked to.
class RecordingTool : public ModelSimplifier_SimplifierTool
{
public:
    // The log is held by shared pointer so that several tools, and the test itself, see one common
    // list in running order.
    RecordingTool(std::string name, std::shared_ptr<std::vector<std::string>> log, bool throws = false)
        : myName(std::move(name)), myLog(std::move(log)), myThrows(throws)
    {
    }

    ModelData_Model Perform(const ModelData_Model& model) const override
    {
        // The name is logged before the throw, so a failing tool still appears in the log as the
        // last one that was started.
        myLog->push_back(myName);
        if (myThrows) {
            throw std::runtime_error("tool " + myName + " failed");
        }
        // The result is a new model that carries the tool's name and the input's roots. The name
        // tells a test which tool made the final model, and the new model can be told from the
        // input even though the geometry is the same.
        ModelData_Model result{Base_UTF16String(myName)};
        for (const ModelData_SceneGraphElement& root : model.Roots()) {
            result.AddRoot(root);
        }
        return result;
    }

private:
    std::string myName;
    std::shared_ptr<std::vector<std::string>> myLog;
    bool myThrows;
};

// Returns no model at all, as a tool written by a caller may.
class NullResultTool : public ModelSimplifier_SimplifierTool
{
public:
    ModelData_Model Perform(const ModelData_Model&) const override { return ModelData_Model(nullptr); }
};

// Refuses both simplification and splitting for whatever shape it is asked about, so a tool that
// obeys it has to leave the bodies alone.
class NoShapePredicate : public ModelSimplifier_ShapePredicate
{
public:
    bool CanSimplifyShape(const ModelData_Shape&) const override { return false; }
    bool CanSplitShape(const ModelData_Shape&) const override { return false; }
};

// The properties are computed with unit density, so the mass is the volume.
double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// A Boolean operation returns its result wrapped in a compound. Taking the solid out gives the
// tests a plain solid as the body; a shape without a solid is handed back as it is.
TopoDS_Shape FirstSolid(const TopoDS_Shape& shape)
{
    TopExp_Explorer solids(shape, TopAbs_SOLID);
    return solids.More() ? solids.Current() : shape;
}

// A 100 by 100 by 2 plate with one through hole of radius 0.5.
TopoDS_Shape DrilledPlate()
{
    // The cylinder runs from z = -1 to z = 3 while the plate lies between 0 and 2. Sticking out at
    // both ends keeps its caps off the plate's faces, so the cut leaves just one new face, the
    // hole's wall: 7 faces instead of 6.
    return FirstSolid(
        BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 100, 100, 2),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 50, -1), gp_Dir(0, 0, 1)), 0.5, 4).Shape())
            .Shape());
}

ModelData_Model ModelOf(const ModelData_SceneGraphElement& root)
{
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// --- the pipeline ----------------------------------------------------------------------

TEST(Simplifier, RunsToolsInOrderEachOnThePreviousResult)
{
    auto log = std::make_shared<std::vector<std::string>>();
    auto a = std::make_shared<RecordingTool>("a", log);
    auto b = std::make_shared<RecordingTool>("b", log);
    ModelSimplifier_Simplifier pipeline;
    // The same object is added twice on purpose: the list must keep repeated tools and their
    // order, as the preset pipeline relies on this for its small-bodies tool.
    pipeline.AddTool(a).AddTool(b).AddTool(a);
    const ModelData_Model input = ModelOf(test::MakePart("p", test::MakeCube(0, 0, 0, 1)));
    const ModelData_Model result = pipeline.Perform(input);
    EXPECT_EQ(*log, (std::vector<std::string>{"a", "b", "a"}));
    // Each tool names its model after itself, so the name "a" shows that the third step's result
    // was returned, not that of "b".
    EXPECT_EQ(result.Name().ToUtf8(), "a") << "the last tool's result is the pipeline's";
    EXPECT_FALSE(result == input);

    // Copies of the handle share the list.
    ModelSimplifier_Simplifier copy = pipeline;
    // The tool is added through the copy but the original is run. Its list has become a, b, a, b,
    // hence four entries; the log is cleared first so that the three entries of the earlier run do
    // not count.
    copy.AddTool(b);
    log->clear();
    pipeline.Perform(input);
    EXPECT_EQ(log->size(), 4u);
}

// With no tool to run, no new model is made: the caller gets back a handle equal to the one passed
// in. Code that changes the result of an empty pipeline would therefore be working on its own
// input.
TEST(Simplifier, EmptyPipelineReturnsItsInputModelItself)
{
    const ModelData_Model input = ModelOf(test::MakePart("p", test::MakeCube(0, 0, 0, 1)));
    const ModelData_Model result = ModelSimplifier_Simplifier().Perform(input);
    EXPECT_TRUE(result == input);
}

// The refusal must come before the list is touched. The list is still empty after the throw, and
// the pipeline can still be run.
TEST(Simplifier, EmptyToolHandleIsRefused)
{
    ModelSimplifier_Simplifier pipeline;
    EXPECT_THROW(pipeline.AddTool(nullptr), std::invalid_argument);
    EXPECT_TRUE(internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline).empty());
    const ModelData_Model input = ModelOf(test::MakePart("p", test::MakeCube(0, 0, 0, 1)));
    EXPECT_NO_THROW(pipeline.Perform(input));
}

// An exception from a tool reaches the caller with its type kept, and the tools behind it do not
// start: "b" logs itself and throws, so "c" is missing from the log.
TEST(Simplifier, ToolExceptionStopsTheRun)
{
    auto log = std::make_shared<std::vector<std::string>>();
    ModelSimplifier_Simplifier pipeline;
    pipeline.AddTool(std::make_shared<RecordingTool>("a", log))
        .AddTool(std::make_shared<RecordingTool>("b", log, /*throws*/ true))
        .AddTool(std::make_shared<RecordingTool>("c", log));
    EXPECT_THROW(pipeline.Perform(ModelOf(test::MakePart("p", test::MakeCube(0, 0, 0, 1)))), std::runtime_error);
    EXPECT_EQ(*log, (std::vector<std::string>{"a", "b"}));
}

// A null model from a tool ends the run with an exception naming its place, whether
// another tool would have come next or the result would have gone to the caller.
TEST(Simplifier, ToolReturningNoModelStopsTheRun)
{
    const ModelData_Model input = ModelOf(test::MakePart("p", test::MakeCube(0, 0, 0, 1)));
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last tool" : "middle tool");
        auto log = std::make_shared<std::vector<std::string>>();
        ModelSimplifier_Simplifier pipeline;
        pipeline.AddTool(std::make_shared<RecordingTool>("a", log)).AddTool(std::make_shared<NullResultTool>());
        if (!last) {
            pipeline.AddTool(std::make_shared<RecordingTool>("c", log));
        }
        try {
            pipeline.Perform(input);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("place 1 returned a null model"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(*log, (std::vector<std::string>{"a"}));
        EXPECT_TRUE(pipeline.LastToolTimes().empty());
    }
}

// The public view: the tools in running order (one object at each of its places), their
// times after a complete run, and no times while none belongs to the current tool list.
TEST(Simplifier, ViewShowsToolsAndTheTimesOfTheLastCompleteRun)
{
    auto log = std::make_shared<std::vector<std::string>>();
    const auto a = std::make_shared<RecordingTool>("a", log);
    const auto b = std::make_shared<RecordingTool>("b", log);
    ModelSimplifier_Simplifier pipeline;
    pipeline.AddTool(a).AddTool(b).AddTool(a);
    ASSERT_EQ(pipeline.NumberOfTools(), 3u);
    EXPECT_EQ(pipeline.Tool(0), a);
    EXPECT_EQ(pipeline.Tool(1), b);
    EXPECT_EQ(pipeline.Tool(2), a);
    EXPECT_THROW(pipeline.Tool(3), std::out_of_range);
    EXPECT_TRUE(pipeline.LastToolTimes().empty());

    const ModelData_Model input = ModelOf(test::MakePart("p", test::MakeCube(0, 0, 0, 1)));
    pipeline.Perform(input);
    const std::vector<double> times = pipeline.LastToolTimes();
    ASSERT_EQ(times.size(), 3u);
    for (const double t : times) {
        EXPECT_TRUE(std::isfinite(t) && t >= 0.0) << t;
    }
    // A copy shares the pipeline, and so its last run.
    const ModelSimplifier_Simplifier copy = pipeline;
    EXPECT_EQ(copy.LastToolTimes().size(), 3u);

    // A new tool makes the old times stale; a run that a tool ends leaves none.
    pipeline.AddTool(std::make_shared<RecordingTool>("c", log, /*throws*/ true));
    EXPECT_TRUE(pipeline.LastToolTimes().empty());
    EXPECT_THROW(pipeline.Perform(input), std::runtime_error);
    EXPECT_TRUE(pipeline.LastToolTimes().empty());
}

// --- the builder: layout and tables --------------------------------------------------------

template <typename Tool>
std::shared_ptr<Tool> At(const ToolList& tools, std::size_t index)
{
    // Null means either that the list is too short or that the tool at this place has another
    // type, so one truth check on the result covers both.
    return index < tools.size() ? std::dynamic_pointer_cast<Tool>(tools[index]) : nullptr;
}

// Pins the place of the tools in the preset pipeline. The other builder tests fetch tools by these
// fixed indexes, so a change of the layout has to be carried over to them as well.
TEST(SimplifierBuilder, ToolLayoutFollowsTheSplitterSetting)
{
    const Builder builder;
    EXPECT_EQ(builder.Level(), Builder::Level_Medium);
    EXPECT_EQ(builder.FeatureSize(), Builder::FeatureSize_Small);
    {
        SplitterSetting setting(false);
        const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
        const ToolList& tools = internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline);
        // Without the splitter the order is small bodies, mesh, small bodies, holes, internal
        // faces, small bodies.
        ASSERT_EQ(tools.size(), 6u);
        ASSERT_TRUE(At<ModelSimplifier_SmallBodiesRemoverTool>(tools, 0));
        EXPECT_TRUE(At<ModelSimplifier_MeshSimplifierTool>(tools, 1));
        EXPECT_TRUE(At<ModelSimplifier_HoleRemoverTool>(tools, 3));
        EXPECT_TRUE(At<ModelSimplifier_InternalFacesRemoverTool>(tools, 4));
        // The small-bodies tool is one object used in three places. Pointer equality with place 0
        // also settles the type at places 2 and 5, and it means that a parameter set on the tool
        // holds for all three runs.
        EXPECT_EQ(tools[0], tools[2]);
        EXPECT_EQ(tools[0], tools[5]);

        // Every call makes new tools.
        const ModelSimplifier_Simplifier second = builder.CreatePipeline();
        const ToolList& again = internal::ModelSimplifierImpl_Simplifier::ToolsOf(second);
        ASSERT_EQ(again.size(), 6u);
        // New tools for each pipeline mean that changing a tool of one pipeline cannot affect
        // another pipeline from the same builder.
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NE(tools[i], again[i]) << i;
        }
    }
    {
        // Read at every call, not once.
        SplitterSetting setting(true);
        const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
        const ToolList& tools = internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline);
        // The splitter goes in at place 2, right after the mesh tool, and moves the later tools up
        // by one: holes from 3 to 4, internal faces from 4 to 5, the last small-bodies run from 5
        // to 6.
        ASSERT_EQ(tools.size(), 7u);
        EXPECT_TRUE(At<ModelSimplifier_SmallBodiesRemoverTool>(tools, 0));
        EXPECT_TRUE(At<ModelSimplifier_MeshSimplifierTool>(tools, 1));
        EXPECT_TRUE(At<AdvancedGeom_SolidSplitterTool>(tools, 2));
        EXPECT_TRUE(At<ModelSimplifier_HoleRemoverTool>(tools, 4));
        EXPECT_TRUE(At<ModelSimplifier_InternalFacesRemoverTool>(tools, 5));
        EXPECT_EQ(tools[0], tools[3]);
        EXPECT_EQ(tools[0], tools[6]);
    }
}

// The expected parameters of every preset tool.
struct PresetCase
{
    // Level and feature size are plain ints so that the table can also hold values outside the
    // enumerations, such as 7 or -3.
    int Level;
    int FeatureSize;
    bool HoleCheck;
    bool SplitterCheck;
    bool SewComplexHoles;
    bool UseBooleans;
    double HoleExtent;
    double HoleVolume;
    double HoleDiagonal;
    double SmallThreshold;
    double SmallVisualQuality;
    double InternalLinear;
    ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType MeshDegree;
};

TEST(SimplifierBuilder, LevelAndFeatureSizeTables)
{
    // The tools' own defaults, read from new tools.
    const ModelSimplifier_HoleRemoverTool hr;
    const ModelSimplifier_SmallBodiesRemoverTool sb;
    const ModelSimplifier_InternalFacesRemoverTool ifr;
    const AdvancedGeom_SolidSplitterTool ss;
    const bool hrCheck = hr.PerformInterferenceCheck();
    const bool ssCheck = ss.PerformInterferenceCheck();
    const bool ssSew = ss.SewComplexHoles();
    const bool ssBool = ss.UseBooleanOperations();
    const double hrE = hr.ExtentThreshold(), hrV = hr.VolumeThreshold(), hrD = hr.DiagonalThreshold();
    const double sbT = sb.Threshold(), sbQ = sb.VisualQualityThreshold(), ifL = ifr.LinearTolerance();
    const auto medium = ModelSimplifier_MeshSimplifierParameters::Medium;
    const auto high = ModelSimplifier_MeshSimplifierParameters::High;

    const PresetCase cases[] = {
        // level 1 (the default) and the three feature sizes
        // (hole removal keeps its interference check at every level)
        {1, 1, hrCheck, false, ssSew, ssBool, 0.02, 0.01, 0.05, 0.5, 0.01, 0.02, medium},
        {1, 2, hrCheck, false, ssSew, ssBool, 0.05, 0.05, 0.1, 1.0, 0.1, 0.05, high},
        {1, 0, hrCheck, false, ssSew, ssBool, hrE, hrV, hrD, sbT, sbQ, ifL, medium},
        // level 2: the splitter's check, sewing and Booleans off
        {2, 1, hrCheck, false, false, false, 0.02, 0.01, 0.05, 0.5, 0.01, 0.02, medium},
        {2, 2, hrCheck, false, false, false, 0.05, 0.05, 0.1, 1.0, 0.1, 0.05, high},
        // level 0: every tool at its defaults
        {0, 0, hrCheck, ssCheck, ssSew, ssBool, hrE, hrV, hrD, sbT, sbQ, ifL, medium},
        {0, 2, hrCheck, ssCheck, ssSew, ssBool, 0.05, 0.05, 0.1, 1.0, 0.1, 0.05, high},
        // values outside 0 to 2 take the last row of both tables
        {7, -1, hrCheck, ssCheck, ssSew, ssBool, hrE, hrV, hrD, sbT, sbQ, ifL, medium},
        {-3, 3, hrCheck, ssCheck, ssSew, ssBool, hrE, hrV, hrD, sbT, sbQ, ifL, medium},
    };
    SplitterSetting setting(true);
    for (const PresetCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.Level) + ", feature size " + std::to_string(c.FeatureSize));
        Builder builder;
        builder.SetLevel(static_cast<Builder::SimplificationLevel>(c.Level));
        builder.SetFeatureSize(static_cast<Builder::SimplifiedFeatureSize>(c.FeatureSize));
        EXPECT_EQ(static_cast<int>(builder.Level()), c.Level);
        EXPECT_EQ(static_cast<int>(builder.FeatureSize()), c.FeatureSize);
        const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
        const ToolList& tools = internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline);
        const auto small = At<ModelSimplifier_SmallBodiesRemoverTool>(tools, 0);
        const auto mesh = At<ModelSimplifier_MeshSimplifierTool>(tools, 1);
        const auto splitter = At<AdvancedGeom_SolidSplitterTool>(tools, 2);
        const auto holes = At<ModelSimplifier_HoleRemoverTool>(tools, 4);
        const auto internal = At<ModelSimplifier_InternalFacesRemoverTool>(tools, 5);
        ASSERT_TRUE(small && mesh && splitter && holes && internal);

        EXPECT_EQ(holes->PerformInterferenceCheck(), c.HoleCheck);
        EXPECT_EQ(splitter->PerformInterferenceCheck(), c.SplitterCheck);
        EXPECT_EQ(splitter->SewComplexHoles(), c.SewComplexHoles);
        EXPECT_EQ(splitter->UseBooleanOperations(), c.UseBooleans);
        EXPECT_DOUBLE_EQ(holes->ExtentThreshold(), c.HoleExtent);
        EXPECT_DOUBLE_EQ(holes->VolumeThreshold(), c.HoleVolume);
        EXPECT_DOUBLE_EQ(holes->DiagonalThreshold(), c.HoleDiagonal);
        EXPECT_DOUBLE_EQ(small->Threshold(), c.SmallThreshold);
        EXPECT_DOUBLE_EQ(small->VisualQualityThreshold(), c.SmallVisualQuality);
        EXPECT_DOUBLE_EQ(internal->LinearTolerance(), c.InternalLinear);
        EXPECT_EQ(mesh->Parameters().DegreeOfSimplification(), c.MeshDegree);
        // Whatever the presets: sharing off, visual-quality-aware small bodies, other
        // parameters at the tools' defaults.
        EXPECT_FALSE(internal->PreserveSharing());
        EXPECT_TRUE(small->RemovalIsVisualQualityAware());
        EXPECT_DOUBLE_EQ(internal->AngularTolerance(), ifr.AngularTolerance());
        EXPECT_EQ(internal->IsLinearToleranceRelative(), ifr.IsLinearToleranceRelative());
    }
}

// The one predicate reaches the hole, internal-faces and small-bodies tools only, and an
// empty pointer clears it.
TEST(SimplifierBuilder, PredicateIsSharedByTheCleanUpTools)
{
    const auto predicate = std::make_shared<NoShapePredicate>();
    Builder builder;
    builder.SetShapePredicate(predicate);
    // One reference is held by this test and one by the builder. The counts that follow start from
    // these two.
    EXPECT_EQ(predicate.use_count(), 2);
    {
        const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
        // Held here, by the builder, and by the three clean-up tools (once each).
        EXPECT_EQ(predicate.use_count(), 5);
    }
    EXPECT_EQ(predicate.use_count(), 2) << "the pipeline's tools released the predicate";

    // The predicate is in force: the hidden small cube is kept, and so is the hole.
    const TopoDS_Shape plate = DrilledPlate();
    // The cube spans z = 0.5 to 1.5 inside the plate's 0 to 2 and is clear of the hole, so it is
    // hidden from outside. The part has two bodies with 7 + 6 = 13 faces.
    const ModelData_Model model = ModelOf(test::MakePart("plate", plate, test::MakeCube(20, 20, 0.5, 1)));
    const test::ModelCounts before = test::CountModel(model);
    const test::ModelCounts kept = test::CountModel(builder.CreatePipeline().Perform(model));
    EXPECT_EQ(kept.Bodies, before.Bodies);
    EXPECT_EQ(kept.Faces, before.Faces);

    // Clearing drops the builder's reference at once, which leaves the test's own as the only one.
    builder.SetShapePredicate(nullptr);
    EXPECT_EQ(predicate.use_count(), 1);
    const ModelSimplifier_Simplifier free = builder.CreatePipeline();
    EXPECT_EQ(predicate.use_count(), 1) << "no tool holds a cleared predicate";
    const test::ModelCounts simplified = test::CountModel(free.Perform(model));
    EXPECT_EQ(simplified.Bodies, 1u) << "the hidden cube is removed";
    // Losing the cube alone would leave 13 - 6 = 7 faces. The strict comparison with 7 thus holds
    // only if the hole's wall has gone too, which leaves the plate's 6.
    EXPECT_LT(simplified.Faces, before.Faces - 6) << "the small hole is filled";
}

// --- the preset pipeline on models ------------------------------------------------------------

// Two instances of one part with a small hole: the per-occurrence tools (small bodies in
// its visual-quality mode, internal faces without sharing) give each occurrence its own part.
TEST(SimplifierBuilder, InstancedPartGivesOnePartPerOccurrence)
{
    const TopoDS_Shape plate = DrilledPlate();
    const ModelData_Part part = test::MakePart("plate", plate);
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 0, 50)));
    const ModelData_Model model = ModelOf(root);
    const test::ModelSnapshot snapshot = test::TakeSnapshot(model);

    const ModelData_Model result = Builder().CreatePipeline().Perform(model);
    const std::vector<test::Occurrence> occurrences = test::Occurrences(result);
    ASSERT_EQ(occurrences.size(), 2u);
    EXPECT_FALSE(occurrences[0].Part == occurrences[1].Part) << "two occurrences, two parts";
    for (const test::Occurrence& occurrence : occurrences) {
        ASSERT_FALSE(occurrence.Part.BRepRepresentation().IsNull());
        ASSERT_EQ(occurrence.Part.BRepRepresentation().Get().Size(), 1u);
        const TopoDS_Shape body = occurrence.Part.BRepRepresentation().Get().Element(0).ToOCC();
        EXPECT_TRUE(BRepCheck_Analyzer(body).IsValid());
        EXPECT_EQ(test::CountSubshapes(body, TopAbs_FACE), 6u) << "the hole is filled";
        EXPECT_NEAR(Volume(body), 2e4, 1e-3);
    }
    EXPECT_TRUE(test::TakeSnapshot(model) == snapshot) << "the input model is unchanged";
}

// The pipeline measures each body once for the whole run; its result is the one the tools
// give run one by one, each measuring for itself, also where tools replace bodies (a hole
// filled, a hidden cube removed) so that a later pass must not see the old bodies' boxes.
TEST(SimplifierBuilder, RunWithOneBoxCacheGivesTheResultOfTheToolsRunAlone)
{
    const ModelData_Part drilled = test::MakePart("plate", DrilledPlate(), test::MakeCube(20, 20, 0.5, 1));
    const ModelData_Part ball = test::MakePart("ball", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 3).Shape());
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 1)), 0.4);
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(drilled, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(drilled, ModelData_Transformation(turned));
    root.AddInstance(ball, ModelData_Transformation(ModelData_Vector(50, 50, 30)));
    const ModelData_Model model = ModelOf(root);

    for (const Builder::SimplificationLevel level : {Builder::Level_Default, Builder::Level_Medium}) {
        SCOPED_TRACE(static_cast<int>(level));
        Builder builder;
        builder.SetLevel(level);
        const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
        const ModelData_Model cached = pipeline.Perform(model);
        ModelData_Model alone = model;
        for (const auto& tool : internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline)) {
            alone = tool->Perform(alone);
        }

        const std::vector<test::Occurrence> a = test::Occurrences(cached);
        const std::vector<test::Occurrence> b = test::Occurrences(alone);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(test::CountModel(cached).Faces, test::CountModel(alone).Faces);
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].Part.BRepRepresentation().IsNull(), b[i].Part.BRepRepresentation().IsNull());
            if (a[i].Part.BRepRepresentation().IsNull()) {
                continue;
            }
            const auto& bodiesA = a[i].Part.BRepRepresentation().Get();
            const auto& bodiesB = b[i].Part.BRepRepresentation().Get();
            ASSERT_EQ(bodiesA.Size(), bodiesB.Size());
            for (std::size_t k = 0; k < bodiesA.Size(); ++k) {
                EXPECT_NEAR(Volume(bodiesA.Element(k).ToOCC()), Volume(bodiesB.Element(k).ToOCC()), 1e-6);
            }
            ModelData_Box boxA;
            ModelData_Box boxB;
            ModelAlgo_BoundingBox::Compute(a[i].Part.BRepRepresentation(), a[i].Trsf, boxA);
            ModelAlgo_BoundingBox::Compute(b[i].Part.BRepRepresentation(), b[i].Trsf, boxB);
            EXPECT_EQ(boxA, boxB);
        }
    }
    EXPECT_EQ(ModelAlgo_BoundingBoxCache::Current(), nullptr) << "the run's cache is out of scope afterwards";
}

// A mesh-only model passes the B-rep tools and is decimated by the mesh tool: it keeps its
// geometry, with fewer triangles, instead of coming out empty.
TEST(SimplifierBuilder, MeshOnlyModelComesOutDecimated)
{
    const ModelData_IndexedTriangleSet sphere =
        test::MeshShape(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 10).Shape(), 0.01, 0.1);
    ModelData_Part part(Base_UTF16String("mesh"));
    ModelData_PolyRepresentation poly;
    poly.Add(sphere);
    part.AddRepresentation(poly);
    const ModelData_Model model = ModelOf(part);
    const std::size_t before = sphere.NumberOfFaces();
    ASSERT_GT(before, 1000u);
    // Every B-rep tool must hand a mesh-only part on with its meshes; where one does not,
    // say which instead of failing on the pipeline's result.
    const std::shared_ptr<ModelSimplifier_SimplifierTool> brepTools[] = {
        std::make_shared<ModelSimplifier_SmallBodiesRemoverTool>(), std::make_shared<ModelSimplifier_HoleRemoverTool>(),
        std::make_shared<ModelSimplifier_InternalFacesRemoverTool>()};
    const char* names[] = {"small-bodies removal", "hole removal", "internal-faces removal"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::vector<test::Occurrence> passed = test::Occurrences(brepTools[i]->Perform(model));
        ASSERT_TRUE(passed.size() == 1 && test::TriangleCount(passed.front().Part) == before)
            << names[i] << " does not pass mesh-only parts through: the preset pipeline cannot keep them";
    }

    for (int size : {1, 2}) {
        Builder builder;
        builder.SetFeatureSize(static_cast<Builder::SimplifiedFeatureSize>(size));
        const ModelData_Model result = builder.CreatePipeline().Perform(model);
        const std::vector<test::Occurrence> occurrences = test::Occurrences(result);
        ASSERT_EQ(occurrences.size(), 1u) << "feature size " << size;
        const std::size_t after = test::TriangleCount(occurrences.front().Part);
        EXPECT_GT(after, 0u) << "feature size " << size;
        EXPECT_LT(after, before) << "feature size " << size;
        const ModelData_PolyRepresentation out = occurrences.front().Part.PolyRepresentation(ModelData_RM_Any);
        ASSERT_FALSE(out.IsNull());
        const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(out.Get().Element(0));
        ASSERT_FALSE(set.IsNull());
        EXPECT_LT(test::SampledHausdorff(sphere, set), 0.5) << "the sphere keeps its shape";
    }
    EXPECT_EQ(sphere.NumberOfFaces(), before) << "the input mesh is unchanged";
}

// At the default level the window of a plate (too large to fill) comes back as a closed
// solid of the same volume.
TEST(SimplifierBuilder, WindowPlateStaysClosedAtTheDefaultLevel)
{
    const TopoDS_Shape plate =
        FirstSolid(BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 100, 100, 2), test::MakeBox(20, 20, -1, 60, 60, 4)).Shape());
    const double volume = Volume(plate);
    const ModelSimplifier_Simplifier pipeline = Builder().CreatePipeline();
    const ModelData_Model result = pipeline.Perform(ModelOf(test::MakePart("window", plate)));
    const std::vector<test::Occurrence> occurrences = test::Occurrences(result);
    ASSERT_EQ(occurrences.size(), 1u);
    ASSERT_EQ(occurrences.front().Part.BRepRepresentation().Get().Size(), 1u);
    const TopoDS_Shape body = occurrences.front().Part.BRepRepresentation().Get().Element(0).ToOCC();
    EXPECT_TRUE(BRepCheck_Analyzer(body).IsValid());
    EXPECT_EQ(test::CountSubshapes(body, TopAbs_SOLID), 1u);
    EXPECT_EQ(test::CountSubshapes(body, TopAbs_SHELL), 1u);
    EXPECT_NEAR(Volume(body), volume, 1e-6 * volume);
}

// A plate whose small hole is crossed by a bar of the same solid: at every level the
// preset pipeline's hole removal leaves that hole open, rather than closing it with a cap
// that cuts through the bar (the solid's volume and faces stay). The other tools are
// left out: internal-faces removal judges the bar-crossed hole's faces by its sampling.
TEST(SimplifierBuilder, HoleCrossedByABarOfTheSameSolidStaysOpenAtEveryLevel)
{
    TopoDS_Shape plate = BRepAlgoAPI_Cut(test::MakeBox(-200, -200, 0, 400, 400, 2),
                                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), 3, 4).Shape())
                             .Shape();
    TopoDS_Shape arch =
        BRepAlgoAPI_Fuse(test::MakeBox(-0.5, -0.5, -5, 1, 1, 15), test::MakeBox(-0.5, -0.5, 9, 21, 1, 1)).Shape();
    arch = BRepAlgoAPI_Fuse(arch, test::MakeBox(19.5, -0.5, 1, 1, 1, 9)).Shape();
    const TopoDS_Shape body = FirstSolid(BRepAlgoAPI_Fuse(plate, arch).Shape());
    const double volume = Volume(body);
    const std::size_t faces = test::CountSubshapes(body, TopAbs_FACE);
    SplitterSetting setting(false);
    for (int level : {0, 1, 2}) {
        for (int size : {0, 1, 2}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", feature size " + std::to_string(size));
            Builder builder;
            builder.SetLevel(static_cast<Builder::SimplificationLevel>(level));
            builder.SetFeatureSize(static_cast<Builder::SimplifiedFeatureSize>(size));
            const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
            const auto holes =
                At<ModelSimplifier_HoleRemoverTool>(internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline), 3);
            ASSERT_TRUE(holes);
            const ModelData_Model result = holes->Perform(ModelOf(test::MakePart("arch", body)));
            const std::vector<test::Occurrence> occurrences = test::Occurrences(result);
            ASSERT_EQ(occurrences.size(), 1u);
            ASSERT_EQ(occurrences.front().Part.BRepRepresentation().Get().Size(), 1u);
            const TopoDS_Shape out = occurrences.front().Part.BRepRepresentation().Get().Element(0).ToOCC();
            EXPECT_EQ(test::CountSubshapes(out, TopAbs_FACE), faces) << "the hole should stay";
            EXPECT_NEAR(Volume(out), volume, 1e-6 * volume);
        }
    }
}

// Bodies the clean-up tools have nothing to do with pass the preset pipeline whole, each
// as one body with all it holds: loose edges typed as a general body (a wireframe with a
// vertex), and the unsewn faces of a box beside a solid plate.
TEST(SimplifierBuilder, BodiesWithoutClosedShellsPassThePresetPipelineWhole)
{
    BRep_Builder builder;
    TopoDS_Compound wires;
    builder.MakeCompound(wires);
    for (int i = 0; i < 20; ++i) {
        builder.Add(wires, BRepBuilderAPI_MakeEdge(gp_Pnt(0, i, 0), gp_Pnt(50, i, 0)).Edge());
    }
    builder.Add(wires, BRepBuilderAPI_MakeVertex(gp_Pnt(5, 5, 5)).Vertex());
    TopoDS_Compound unsewn;
    builder.MakeCompound(unsewn);
    for (TopExp_Explorer faces(test::MakeCube(0, 0, 10, 20), TopAbs_FACE); faces.More(); faces.Next()) {
        builder.Add(unsewn, BRepBuilderAPI_Copy(faces.Current()).Shape());
    }
    SplitterSetting setting(false);
    const ModelData_Model input = ModelOf(test::MakePart("p", DrilledPlate(), wires, unsewn));
    const ModelData_Model result = Builder().CreatePipeline().Perform(input);
    const std::vector<test::Occurrence> occurrences = test::Occurrences(result);
    ASSERT_EQ(occurrences.size(), 1u);
    std::size_t edges = 0;
    std::size_t looseFaces = 0;
    for (const ModelData_Body& body : occurrences.front().Part.BRepRepresentation().Get()) {
        if (body.ToOCC().IsEqual(wires)) {
            ++edges;
        }
        if (body.ToOCC().IsEqual(unsewn)) {
            ++looseFaces;
        }
    }
    EXPECT_EQ(edges, 1u) << "the edges as one body, unchanged";
    EXPECT_EQ(looseFaces, 1u) << "the loose faces as one body, unchanged";
}

} // namespace
