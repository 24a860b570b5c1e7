// Every public operation on a body whose geometry holds NaN or infinite values (a vertex,
// an edge's curve, a face's surface) beside two ordinary bodies: the ordinary bodies come
// out as they do without it, the broken body comes back unchanged (or the operation
// refuses it with std::invalid_argument), and nothing hangs. And mesh-only parts through
// every model tool: their meshes are never lost.
#include "PipelineEntryPoints.hxx"
#include "PipelineTestSupport.hxx"
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>
#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>
#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;

namespace {

ModelData_Model ModelOf(const ModelData_Part& part)
{
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

// A plate of 10 x 10 x 5 with a through hole of radius 3 at its centre, and a cube of
// edge 1 buried in the plate's material: every tool has something to do with them.
struct OrdinaryBodies
{
    TopoDS_Shape Plate = test::MakeDrilledPlate(1);
    TopoDS_Shape Buried = test::MakeCube(7.5, 0.5, 1, 1);
};

// A body of the result as the comparison sees it: its kind, faces and area.
std::string Signature(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    char text[96];
    std::snprintf(text, sizeof text, "kind %d, %zu faces, area %.6g", static_cast<int>(shape.ShapeType()),
                  test::CountSubshapes(shape, TopAbs_FACE), props.Mass());
    return text;
}

// The signatures of every body occurrence of the model except those equal to `skipped`
// (sorted), and how many were skipped.
struct ResultBodies
{
    std::vector<std::string> Others;
    int Skipped = 0;
};

ResultBodies BodiesOf(const ModelData_Model& model, const TopoDS_Shape& skipped)
{
    ResultBodies bodies;
    for (const test::Occurrence& occurrence : test::Occurrences(model)) {
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        if (brep.IsNull()) {
            continue;
        }
        for (const ModelData_Body& body : brep.Get()) {
            if (!skipped.IsNull() && body.ToOCC().IsEqual(skipped)) {
                ++bodies.Skipped;
            } else {
                bodies.Others.push_back(Signature(body.ToOCC()));
            }
        }
    }
    std::sort(bodies.Others.begin(), bodies.Others.end());
    return bodies;
}

} // namespace

TEST(NonFiniteGeometry, EveryOperationPassesTheBrokenBodyThroughOrRefusesIt)
{
    const OrdinaryBodies ordinary;
    const ModelData_Model clean = ModelOf(test::MakePart("p", ordinary.Plate, ordinary.Buried));
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(1, 1, 1));

    for (const char* how : test::THE_BROKEN_GEOMETRY) {
        // The broken cube lies in the plate's material too: were it measured, meshed or
        // sampled it would be hidden, make every other body small, or never end.
        const TopoDS_Shape broken = test::BrokenCube(how, 0.5, 0.5, 1);
        const ModelData_Model model = ModelOf(test::MakePart("p", ordinary.Plate, broken, ordinary.Buried));
        const test::ModelSnapshot before = test::TakeSnapshot(model);

        for (const test::NamedOperation& operation : test::ModelOperations()) {
            SCOPED_TRACE(std::string(how) + ", " + operation.Name);
            const ResultBodies expected = BodiesOf(operation.Run(clean), TopoDS_Shape());
            const ResultBodies got = BodiesOf(operation.Run(model), broken);
            EXPECT_EQ(got.Skipped, 1) << "the broken body comes back once, unchanged";
            EXPECT_EQ(got.Others, expected.Others) << "the ordinary bodies as without the broken one";
            EXPECT_TRUE(test::TakeSnapshot(model) == before) << "the input model is unchanged";
        }

        SCOPED_TRACE(how);
        // The splitter on the broken solid alone leaves it whole.
        const ModelData_BodyList pieces =
            AdvancedGeom_SolidSplitter().Split(ModelData_Solid::Cast(ModelData_Shape(broken)));
        ASSERT_EQ(pieces.Size(), 1u);
        EXPECT_TRUE(pieces.Element(0).ToOCC().IsEqual(broken));

        // The exact projector refuses the model at load and keeps nothing loaded; the
        // same model without the broken body projects.
        ModelProjector_Projector projector;
        projector.LoadModel(clean);
        EXPECT_GT(test::CurveCount(projector.Perform(plane)), 0u);
        EXPECT_THROW(projector.LoadModel(model), std::invalid_argument);
        EXPECT_EQ(test::CurveCount(projector.Perform(plane)), 0u);
    }
}

// A mesh-only part beside a B-rep part: every model tool but the mesh simplifier hands
// it on with the very same meshes; the mesh simplifier decimates them into a new one.
TEST(NonFiniteGeometry, MeshOnlyPartsKeepTheirMeshesThroughEveryTool)
{
    ModelData_Part meshPart(Base_UTF16String("mesh"));
    ModelData_PolyRepresentation poly;
    poly.Add(test::MeshShape(BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 4, 4, 4).Shape(), 0.01, 0.1));
    meshPart.AddRepresentation(poly, ModelData_RM_FineLOD);
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(meshPart, ModelData_Transformation(), Base_UTF16String("mesh"));
    root.AddInstance(test::MakePart("plate", test::MakeDrilledPlate(1)), ModelData_Transformation(),
                     Base_UTF16String("plate"));
    ModelData_Model model;
    model.AddRoot(root);

    for (const test::NamedOperation& operation : test::ModelOperations()) {
        SCOPED_TRACE(operation.Name);
        const std::vector<test::Occurrence> occurrences = test::Occurrences(operation.Run(model));
        const auto found = std::find_if(occurrences.begin(), occurrences.end(), [](const test::Occurrence& o) {
            return o.Part.Name() == Base_UTF16String("mesh");
        });
        ASSERT_NE(found, occurrences.end()) << "the mesh-only part is kept";
        EXPECT_TRUE(found->Part.BRepRepresentation().IsNull());
        EXPECT_GT(test::TriangleCount(found->Part), 0u) << "its meshes are kept";
        const bool decimates = operation.Name == "mesh simplifier tool" || operation.Name == "preset pipeline";
        if (!decimates) {
            EXPECT_TRUE(found->Part.PolyRepresentation(ModelData_RM_FineLOD) == poly) << "the very same meshes";
        }
    }
}
