// The binding tests' fixtures and native reference results, checked natively: the
// managed tests compare against these functions, so they must be right on their own.
#include "fixture/VornaBindingsFixtures.hxx"

#include <ModelData/ModelData_Plane.hxx>

#include <gtest/gtest.h>

#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include "../../bindings/VornaBindings_Core.hxx"

using namespace vorna;

TEST(BindingsFixtures, ModelsHoldWhatTheTestsExpect)
{
    // Six sides and the wall of the bore make seven faces; the plain box has the six alone.
    EXPECT_EQ(bindings::CountModel(bindings_test::MakeBoxWithHole()).Faces, 7);
    EXPECT_EQ(bindings::CountModel(bindings_test::MakeBoxModel()).Faces, 6);
    const bindings::ModelCounts shared = bindings::CountModel(bindings_test::MakeSharedPartAssembly());
    EXPECT_EQ(shared.Parts, 3);
    EXPECT_EQ(shared.Bodies, 5);
    EXPECT_EQ(bindings::CountModel(bindings_test::MakeSmallBoxes(10)).Bodies, 11);
    // Only a lower bound is set, so the exact number of triangles may change.
    EXPECT_GT(bindings_test::TriangleCount(bindings_test::MakeMeshModel()), 1000);
    EXPECT_TRUE(bindings_test::MakeNullModel().IsNull());
}

TEST(BindingsFixtures, NativeSmallBodiesRemovesTheCubesAndCountsItsPredicate)
{
    // Ten small boxes gave eleven bodies above, so three give four, and one body left means three
    // were removed. The call count has a floor only, since further questions are allowed.
    const bindings_test::NativeRun run = bindings_test::NativeSmallBodies(bindings_test::MakeSmallBoxes(3), false);
    EXPECT_EQ(run.Bodies, 1);
    EXPECT_GE(run.Calls, 3);
}

TEST(BindingsFixtures, NativeInternalFacesRemovesTheContactFaces)
{
    // Two cubes of six faces make 12; losing the touching pair, one face from each, leaves 10.
    const ModelData_Model cubes = bindings_test::MakeTouchingCubes();
    EXPECT_EQ(bindings_test::FaceCount(cubes), 12);
    const bindings_test::NativeRun run = bindings_test::NativeInternalFaces(cubes);
    EXPECT_EQ(run.Faces, 10);
    EXPECT_GT(run.Calls, 0);
}

TEST(BindingsFixtures, NativeHoleRemovalFillsTheSmallHoleAndAsksOnce)
{
    // The 40-deep bore spans the box along z, so the default thresholds keep it.
    const ModelData_Model box = bindings_test::MakeBoxWithHole();
    // The argument is the same `true` that fills the plate's hole below, yet the bore stays. The
    // predicate is still called once.
    const bindings_test::NativeRun deep = bindings_test::NativeHoleRemoval(box, true);
    EXPECT_EQ(deep.Faces, 7);
    EXPECT_EQ(deep.Calls, 1);
    const ModelData_Model plate = bindings_test::MakePlateWithHole();
    EXPECT_EQ(bindings_test::FaceCount(plate), 7);
    const bindings_test::NativeRun filled = bindings_test::NativeHoleRemoval(plate, true);
    EXPECT_EQ(filled.Faces, 6);
    EXPECT_EQ(filled.Calls, 1);
    // Only the last argument differs from the filled run: the wall of the hole stays, 7 faces
    // instead of 6, after the same single call.
    const bindings_test::NativeRun kept = bindings_test::NativeHoleRemoval(plate, false);
    EXPECT_EQ(kept.Faces, 7);
    EXPECT_EQ(kept.Calls, 1);
    // Counting again after both runs shows that removal leaves the model it was given unchanged.
    EXPECT_EQ(bindings_test::FaceCount(plate), 7);
}

TEST(BindingsFixtures, NativePresetPipelineFillsTheHoleAndAsksItsPredicate)
{
    // The result matches the filled plate above, 6 faces in one body, but the number of calls is
    // left open.
    const bindings_test::NativeRun run = bindings_test::NativePresetPipeline(bindings_test::MakePlateWithHole());
    EXPECT_EQ(run.Faces, 6);
    EXPECT_EQ(run.Bodies, 1);
    EXPECT_GT(run.Calls, 0);
}

TEST(BindingsFixtures, NativeProjectionTextIsStable)
{
    const ModelData_Plane plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)));
    const std::string text = bindings_test::NativeProjectionText(bindings_test::MakeBoxModel(), plane);
    EXPECT_FALSE(text.empty());
    // The model is requested again and projected again, so text that carried anything varying
    // between runs, such as an address, would fail here.
    EXPECT_EQ(text, bindings_test::NativeProjectionText(bindings_test::MakeBoxModel(), plane));
}

TEST(BindingsFixtures, NewThreadCallsRaiseOnTheCaller)
{
    struct Refusing : ModelSimplifier_ShapePredicate
    {
        bool CanSimplifyShape(const ModelData_Shape&) const override { throw std::runtime_error("refused"); }
        bool CanSplitShape(const ModelData_Shape&) const override { return false; }
    };
    // An exception that escapes a std::thread function ends the process, so it has to be carried
    // over and thrown again on the calling thread.
    EXPECT_THROW(bindings_test::AskOnNewThread(std::make_shared<Refusing>(), bindings_test::MakeBoxShape()),
                 std::runtime_error);
    // std::invalid_argument does not derive from std::runtime_error, so the two refusals cannot be
    // mistaken for each other.
    EXPECT_THROW(bindings_test::AskOnNewThread(nullptr, bindings_test::MakeBoxShape()), std::invalid_argument);
}

TEST(BindingsCore, ReadBRepRefusesAMissingFile)
{
    EXPECT_THROW(bindings::ReadBRep("/nonexistent/file.brep"), std::runtime_error);
    // Six zeros leave no direction to normalise, and the refusal must arrive as
    // std::invalid_argument.
    EXPECT_THROW(bindings::MakePlane(0, 0, 0, 0, 0, 0), std::invalid_argument);
}
