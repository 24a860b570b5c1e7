// Every public entry point against the one error rule its header states: a null model
// (or solid, representation, plane) and a parameter that cannot mean anything (NaN, an
// infinity, a negative size) throw std::invalid_argument naming what is wrong; a model
// with nothing in it comes back empty without an exception. What the tools do with bodies
// of non-finite geometry is checked in NonFiniteGeometry_test.cxx.
#include "PipelineEntryPoints.hxx"
#include "PipelineTestSupport.hxx"
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <BRepPrimAPI_MakeBox.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// Every entry point that takes a model, with default parameters: the model tools, the
// pipelines, the mesh simplifier itself and the projector's load.
std::vector<test::NamedOperation> ModelEntryPoints()
{
    std::vector<test::NamedOperation> entryPoints = test::ModelOperations();
    entryPoints.push_back({"mesh simplifier", [](const ModelData_Model& model) {
                               return ModelSimplifier_MeshSimplifier().Perform(model);
                           }});
    entryPoints.push_back(
        {"empty pipeline", [](const ModelData_Model& model) { return ModelSimplifier_Simplifier().Perform(model); }});
    entryPoints.push_back({"projector load", [](const ModelData_Model& model) {
                               ModelProjector_Projector().LoadModel(model);
                               return model;
                           }});
    return entryPoints;
}

// Expects `run` to throw std::invalid_argument whose message holds `word`.
void ExpectInvalidArgument(const std::function<void()>& run, const std::string& word)
{
    try {
        run();
        ADD_FAILURE() << "no exception; expected std::invalid_argument naming \"" << word << "\"";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find(word), std::string::npos)
            << "the message \"" << error.what() << "\" does not name \"" << word << "\"";
    } catch (const std::exception& error) {
        ADD_FAILURE() << "another exception type: " << error.what();
    }
}

ModelData_Model CubeModel()
{
    ModelData_Model model;
    model.AddRoot(test::MakePart("cube", test::MakeCube(0, 0, 0, 1)));
    return model;
}

// A model whose one part holds a mesh of a box: what the mesh tools and the mesh
// projection work on.
ModelData_Model MeshModel()
{
    ModelData_Part part(Base_UTF16String("mesh"));
    ModelData_PolyRepresentation poly;
    poly.Add(test::MeshShape(BRepPrimAPI_MakeBox(4, 4, 4).Shape(), 0.01, 0.1));
    part.AddRepresentation(poly, ModelData_RM_FineLOD);
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

constexpr double THE_NAN = std::numeric_limits<double>::quiet_NaN();
constexpr double THE_INF = std::numeric_limits<double>::infinity();

// One numeric parameter of one tool: how to set it on a new tool and run the tool on a
// model, the values it must refuse, and a legal value next to them that must work.
struct NumericParameter
{
    std::string Name;
    std::function<void(double value, const ModelData_Model& model)> SetAndRun;
    std::vector<double> Refused;
    double Legal;
};

template <typename Tool>
std::function<void(double, const ModelData_Model&)> SetOnTool(void (Tool::*setter)(double))
{
    return [setter](double value, const ModelData_Model& model) {
        Tool tool;
        (tool.*setter)(value);
        tool.Perform(model);
    };
}

// A size or spacing that may be 0, and one that must be more than 0.
const std::vector<double> THE_BAD_SIZES = {THE_NAN, THE_INF, -THE_INF, -1.0, -1e-300};
const std::vector<double> THE_BAD_SPACINGS = {THE_NAN, THE_INF, -THE_INF, -1.0, 0.0};

std::vector<NumericParameter> NumericParameters()
{
    using Small = ModelSimplifier_SmallBodiesRemoverTool;
    using Holes = ModelSimplifier_HoleRemoverTool;
    using Internal = ModelSimplifier_InternalFacesRemoverTool;
    return {
        {"Threshold", SetOnTool<Small>(&Small::SetThreshold), THE_BAD_SIZES, 0.0},
        {"VisualQualityThreshold", SetOnTool<Small>(&Small::SetVisualQualityThreshold), THE_BAD_SIZES, 0.0},
        {"DiagonalThreshold", SetOnTool<Holes>(&Holes::SetDiagonalThreshold), THE_BAD_SIZES, 0.0},
        {"ExtentThreshold", SetOnTool<Holes>(&Holes::SetExtentThreshold), THE_BAD_SIZES, 0.0},
        {"VolumeThreshold", SetOnTool<Holes>(&Holes::SetVolumeThreshold), THE_BAD_SIZES, 0.0},
        {"LinearTolerance", SetOnTool<Internal>(&Internal::SetLinearTolerance), THE_BAD_SPACINGS, 0.05},
        {"AngularTolerance",
         SetOnTool<Internal>(&Internal::SetAngularTolerance),
         {THE_NAN, THE_INF, -THE_INF, -1.0, 0.0, M_PI + 1e-6},
         M_PI},
        {"MaxDeviation",
         [](double value, const ModelData_Model& model) {
             ModelSimplifier_MeshSimplifierParameters parameters;
             parameters.SetMaxDeviation(value);
             ModelSimplifier_MeshSimplifierTool tool;
             tool.SetParameters(parameters);
             tool.Perform(model);
         },
         THE_BAD_SIZES, 0.0},
        {"SmoothEdgeAngle",
         [](double value, const ModelData_Model& model) {
             ModelProjector_Projector projector;
             ModelProjector_ProjectorParameters parameters;
             parameters.SetSmoothEdgeAngle(value);
             projector.SetParameters(parameters);
             projector.LoadModel(model);
             projector.Perform(ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(1, 1, 1)));
         },
         THE_BAD_SIZES, 0.0},
    };
}

} // namespace

TEST(ErrorRule, NullInputIsRefusedByEveryEntryPoint)
{
    const ModelData_Model null(nullptr);
    for (const test::NamedOperation& operation : ModelEntryPoints()) {
        SCOPED_TRACE(operation.Name);
        ExpectInvalidArgument([&] { operation.Run(null); }, "null model");
    }
    SCOPED_TRACE("the other inputs");
    ExpectInvalidArgument([] { ModelSimplifier_MeshSimplifier().Perform(ModelData_PolyRepresentation(nullptr)); },
                          "null poly representation");
    ExpectInvalidArgument([] { AdvancedGeom_SolidSplitter().Split(ModelData_Solid()); }, "null solid");
    ExpectInvalidArgument([] { AdvancedGeom_SolidSplitter().Split(ModelData_Solid(), false, false, false); },
                          "null solid");
    ModelProjector_Projector projector;
    projector.LoadModel(CubeModel());
    ExpectInvalidArgument([&] { projector.Perform(ModelData_Plane()); }, "null plane");
    ModelData_Model target(nullptr);
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(0, 0, 1));
    ExpectInvalidArgument([&] { projector.Perform(plane, target); }, "null model");
    ExpectInvalidArgument([&] { ModelProjector_Projector().Perform(plane, target); }, "null model");
}

// A model without parts, and one whose part holds nothing, come back as they are (a
// part without representations stays); the projector keeps what it had loaded.
TEST(ErrorRule, ModelsWithNothingInThemComeBackEmpty)
{
    ModelData_Model withEmptyPart;
    withEmptyPart.AddRoot(ModelData_Part(Base_UTF16String("nothing")));
    for (const test::NamedOperation& operation : ModelEntryPoints()) {
        SCOPED_TRACE(operation.Name);
        const ModelData_Model empty = operation.Run(ModelData_Model());
        ASSERT_FALSE(empty.IsNull());
        EXPECT_TRUE(empty.IsEmpty());

        const ModelData_Model result = operation.Run(withEmptyPart);
        ASSERT_FALSE(result.IsNull());
        const std::vector<test::Occurrence> parts = test::Occurrences(result);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(parts[0].Part.Name() == Base_UTF16String("nothing"));
        EXPECT_TRUE(parts[0].Part.BRepRepresentation().IsNull());
        EXPECT_EQ(test::TriangleCount(parts[0].Part), 0u);
    }

    EXPECT_TRUE(ModelSimplifier_MeshSimplifier().Perform(ModelData_PolyRepresentation()).Get().IsEmpty());

    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(1, 1, 1));
    ModelProjector_Projector projector;
    projector.LoadModel(ModelData_Model());
    EXPECT_EQ(test::CurveCount(projector.Perform(plane)), 0u);
    projector.LoadModel(CubeModel());
    const std::size_t cube = test::CurveCount(projector.Perform(plane));
    EXPECT_GT(cube, 0u);
    projector.LoadModel(withEmptyPart);
    EXPECT_EQ(test::CurveCount(projector.Perform(plane)), cube) << "the cube stays loaded";
}

// Each numeric parameter: every value that cannot mean anything throws
// std::invalid_argument naming the parameter (at the setter or at Perform), on a B-rep
// model and on a mesh model alike; the legal value at the edge of the range works.
TEST(ErrorRule, ParametersThatCannotMeanAnythingAreRefusedByName)
{
    const ModelData_Model models[] = {CubeModel(), MeshModel()};
    for (const NumericParameter& parameter : NumericParameters()) {
        for (const ModelData_Model& model : models) {
            for (const double value : parameter.Refused) {
                SCOPED_TRACE(parameter.Name + " = " + std::to_string(value));
                ExpectInvalidArgument([&] { parameter.SetAndRun(value, model); }, parameter.Name);
            }
            SCOPED_TRACE(parameter.Name + " legal = " + std::to_string(parameter.Legal));
            EXPECT_NO_THROW(parameter.SetAndRun(parameter.Legal, model));
        }
    }
}

// A refused value leaves nothing broken behind: the parameters object keeps its old
// value, and a projector whose shared parameters turn bad after loading refuses the
// next projection and projects again once they are mended.
TEST(ErrorRule, RefusedValuesLeaveTheToolUsable)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetMaxDeviation(0.25);
    EXPECT_THROW(parameters.SetMaxDeviation(THE_NAN), std::invalid_argument);
    EXPECT_EQ(parameters.MaxDeviation(), 0.25);

    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(1, 1, 1));
    ModelProjector_Projector projector;
    projector.LoadModel(MeshModel());
    const std::size_t curves = test::CurveCount(projector.Perform(plane));
    EXPECT_GT(curves, 0u);
    ModelProjector_ProjectorParameters shared = projector.Parameters();
    shared.SetSmoothEdgeAngle(THE_NAN);
    EXPECT_THROW(projector.Perform(plane), std::invalid_argument);
    shared.SetSmoothEdgeAngle(0.5);
    EXPECT_EQ(test::CurveCount(projector.Perform(plane)), curves);
}
