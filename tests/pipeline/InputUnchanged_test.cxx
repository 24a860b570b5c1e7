// Every public operation reads the caller's model and leaves it exactly as it was: the
// B-rep text of every body (flags included), the faces carrying a triangulation and the
// curve representations of every edge are the same before and after. Two tool objects
// may read one model on two threads at once.
#include "PipelineTestSupport.hxx"
#include "VornaBRepOracles.hxx"
#include "VornaTestFixtures.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>
#include <ModelData/ModelData_Assembly.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>
#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vorna;

namespace {

// What a reading could change on the bodies of a model.
struct Fingerprint
{
    std::vector<std::string> BodyTexts;
    int FacesWithTriangulation = 0;
    std::vector<int> RepresentationsPerEdge;
};

std::string BRepText(const TopoDS_Shape& shape)
{
    std::ostringstream text;
    BRepTools::Write(shape, text);
    return text.str();
}

Fingerprint FingerprintOf(const ModelData_Model& model)
{
    Fingerprint print;
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    std::vector<TopoDS_Shape> bodies;
    for (const test::Occurrence& occurrence : test::Occurrences(model)) {
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        if (brep.IsNull()) {
            continue;
        }
        for (const ModelData_Body& body : brep.Get()) {
            print.BodyTexts.push_back(BRepText(body.ToOCC()));
            bodies.push_back(body.ToOCC());
        }
    }
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    for (const TopoDS_Shape& body : bodies) {
        TopExp::MapShapes(body, TopAbs_FACE, faces);
        TopExp::MapShapes(body, TopAbs_EDGE, edges);
    }
    for (int i = 1; i <= faces.Extent(); ++i) {
        TopLoc_Location location;
        print.FacesWithTriangulation += BRep_Tool::Triangulation(TopoDS::Face(faces(i)), location).IsNull() ? 0 : 1;
    }
    for (int i = 1; i <= edges.Extent(); ++i) {
        const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(edges(i).TShape());
        print.RepresentationsPerEdge.push_back(edge.IsNull() ? -1 : edge->Curves().Extent());
    }
    return print;
}

// Reports the first difference, short enough to read.
void ExpectSame(const Fingerprint& before, const Fingerprint& after, const std::string& what)
{
    EXPECT_EQ(after.FacesWithTriangulation, before.FacesWithTriangulation) << what;
    EXPECT_EQ(after.RepresentationsPerEdge, before.RepresentationsPerEdge) << what;
    ASSERT_EQ(after.BodyTexts.size(), before.BodyTexts.size()) << what;
    for (std::size_t i = 0; i < before.BodyTexts.size(); ++i) {
        EXPECT_TRUE(after.BodyTexts[i] == before.BodyTexts[i]) << what << ": the text of body " << i << " changed";
    }
}

// A fixture that gives every tool something to do: a drilled plate with a cube pressed
// against it (internal faces), a far small cube, a plate 1e-3 thick and a loose face, in
// one compound body (built here, so still free), placed as it is, moved, and scaled
// by 2; beside it a second part holding one solid.
ModelData_Model BuiltModel()
{
    const TopoDS_Shape plate = test::MakeDrilledPlate(2);
    const TopoDS_Shape pressed = test::MakeBox(20, 5, 0, 5, 5, 5);
    const TopoDS_Shape small = test::MakeCube(60, 60, 60, 0.2);
    const TopoDS_Shape thin = test::MakeBox(0, 30, 0, 10, 10, 1e-3);
    TopoDS_Shape loose;
    for (TopExp_Explorer faces(test::MakeCube(0, 50, 0, 3), TopAbs_FACE); faces.More(); faces.Next()) {
        loose = faces.Current();
    }
    const TopoDS_Shape compound = test::MakeCompound({plate, pressed, small, thin, loose});
    // As a model that was checked and saved: every shape checked and not modified, so
    // that a write onto one (which marks it modified and unchecked) shows.
    TopTools_IndexedMapOfShape all;
    for (int kind = TopAbs_COMPOUND; kind <= TopAbs_VERTEX; ++kind) {
        TopExp::MapShapes(compound, static_cast<TopAbs_ShapeEnum>(kind), all);
    }
    for (int i = 1; i <= all.Extent(); ++i) {
        TopoDS_Shape shape = all(i);
        shape.Modified(Standard_False);
        shape.Checked(Standard_True);
    }
    const ModelData_Part first = test::MakePart("first", compound);
    const ModelData_Part second = test::MakePart("second", test::MakeBox(-20, 0, 0, 8, 4, 2));

    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(100, 0, 0));
    gp_Trsf scaled;
    scaled.SetScale(gp_Pnt(0, 0, 0), 2.0);
    ModelData_Assembly root{Base_UTF16String("root")};
    root.AddInstance(first, ModelData_Transformation());
    root.AddInstance(first, ModelData_Transformation(moved));
    root.AddInstance(first, ModelData_Transformation(scaled));
    root.AddInstance(second, ModelData_Transformation());
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// A real model read from the shared folder; null when the folder is absent.
ModelData_Model RealModel(const std::string& file)
{
    const std::string dir = test::ModelsDir();
    if (dir.empty()) {
        return ModelData_Model();
    }
    const TopoDS_Shape shape = test::ReadBRepFile(dir + "/" + file);
    if (shape.IsNull()) {
        return ModelData_Model();
    }
    ModelData_Model model;
    model.AddRoot(test::MakePart(file, shape));
    return model;
}

using Operation = std::function<void(const ModelData_Model&)>;

struct NamedOperation
{
    std::string Name;
    Operation Run;
};

// Every public operation that takes a model, each on its own new objects.
std::vector<NamedOperation> Operations()
{
    return {
        {"small bodies", [](const ModelData_Model& m) { ModelSimplifier_SmallBodiesRemoverTool().Perform(m); }},
        {"internal faces", [](const ModelData_Model& m) { ModelSimplifier_InternalFacesRemoverTool().Perform(m); }},
        {"holes", [](const ModelData_Model& m) { ModelSimplifier_HoleRemoverTool().Perform(m); }},
        {"mesh tool", [](const ModelData_Model& m) { ModelSimplifier_MeshSimplifierTool().Perform(m); }},
        {"splitter", [](const ModelData_Model& m) { AdvancedGeom_SolidSplitterTool().Perform(m); }},
        {"recognizer",
         [](const ModelData_Model& m) { ModelSimplifier_ApproximateParametricRecognizerTool().Perform(m); }},
        {"preset pipeline",
         [](const ModelData_Model& m) { ModelSimplifier_SimplifierBuilder().CreatePipeline().Perform(m); }},
        {"projector",
         [](const ModelData_Model& m) {
             ModelProjector_Projector projector;
             projector.LoadModel(m);
             projector.Perform(ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(1, 1, 1)));
         }},
    };
}

// Each operation on a model of its own, so that no fault hides another's.
void ExpectEveryOperationLeavesTheModel(const std::function<ModelData_Model()>& makeModel)
{
    for (const NamedOperation& operation : Operations()) {
        const ModelData_Model model = makeModel();
        const Fingerprint before = FingerprintOf(model);
        operation.Run(model);
        ExpectSame(before, FingerprintOf(model), operation.Name);
    }
}

TEST(InputUnchanged, EveryOperationLeavesABuiltModelAsItWas)
{
    ExpectEveryOperationLeavesTheModel(BuiltModel);
}

TEST(InputUnchanged, EveryOperationLeavesARealModelAsItWas)
{
    VORNA_SKIP_WITHOUT_MODELS();
    ASSERT_FALSE(RealModel("CrankArm.brep").IsNull()) << "CrankArm.brep not read from the sample models";
    ExpectEveryOperationLeavesTheModel([] { return RealModel("CrankArm.brep"); });
}

// The caller's top-level compound stays free to edit after its model was projected.
TEST(InputUnchanged, CallersCompoundCanStillBeEditedAfterAProjection)
{
    const TopoDS_Shape compound = test::MakeCompound({test::MakeCube(0, 0, 0, 1)});
    ModelData_Model model;
    model.AddRoot(test::MakePart("p", compound));
    ModelProjector_Projector projector;
    projector.LoadModel(model);
    projector.Perform(ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(0, 0, 1)));
    TopoDS_Shape edited = compound;
    EXPECT_NO_THROW(BRep_Builder().Add(edited, test::MakeCube(5, 0, 0, 1)));
}

// The B-rep texts of a result's bodies, which say everything the result holds.
std::vector<std::string> ResultTexts(const ModelData_Model& result)
{
    return FingerprintOf(result).BodyTexts;
}

using ModelOperation = std::function<ModelData_Model(const ModelData_Model&)>;

ModelData_Model InternalFaces(const ModelData_Model& m)
{
    return ModelSimplifier_InternalFacesRemoverTool().Perform(m);
}

ModelData_Model Pipeline(const ModelData_Model& m)
{
    return ModelSimplifier_SimplifierBuilder().CreatePipeline().Perform(m);
}

ModelData_Model Recognizer(const ModelData_Model& m)
{
    return ModelSimplifier_ApproximateParametricRecognizerTool().Perform(m);
}

ModelData_Model SmallBodies(const ModelData_Model& m)
{
    return ModelSimplifier_SmallBodiesRemoverTool().Perform(m);
}

// Two new tool objects on two threads over one shared model whose faces carry no
// triangulation, round after round: each result equals the serial one.
TEST(InputUnchanged, TwoToolsOnTwoThreadsShareOneUnmeshedModel)
{
    struct Pair
    {
        const char* Name;
        ModelOperation First;
        ModelOperation Second;
    };
    const Pair pairs[] = {
        {"internal faces beside internal faces", InternalFaces, InternalFaces},
        {"pipeline beside internal faces", Pipeline, InternalFaces},
        {"pipeline beside pipeline", Pipeline, Pipeline},
        {"recognizer beside small bodies", Recognizer, SmallBodies},
    };
    const ModelData_Model model = BuiltModel();
    const Fingerprint before = FingerprintOf(model);
    ASSERT_EQ(before.FacesWithTriangulation, 0);
    constexpr int THE_ROUNDS = 30;
    for (const Pair& pair : pairs) {
        const std::vector<std::string> first = ResultTexts(pair.First(model));
        const std::vector<std::string> second = ResultTexts(pair.Second(model));
        for (int round = 0; round < THE_ROUNDS; ++round) {
            std::vector<std::string> a, b;
            std::thread other([&] { b = ResultTexts(pair.Second(model)); });
            a = ResultTexts(pair.First(model));
            other.join();
            ASSERT_TRUE(a == first) << pair.Name << ", round " << round;
            ASSERT_TRUE(b == second) << pair.Name << ", round " << round;
        }
        ExpectSame(before, FingerprintOf(model), pair.Name);
    }
}

// Bytes the C heap holds in use.
std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Fifty calls of the recognizer: the input does not grow and neither does the heap
// beyond what one call may keep cached.
TEST(InputUnchanged, RecognizerCalledFiftyTimesKeepsItsInputAndTheHeap)
{
    ModelData_Model model = RealModel("CrankArm.brep");
    if (model.IsNull()) {
        model = BuiltModel(); // the thin plate stands for the real model's plates
    }
    const Fingerprint before = FingerprintOf(model);
    Recognizer(model); // caches that one call fills (OCCT's, the allocator's) stay
    const std::size_t heap = HeapInUse();
    for (int call = 0; call < 50; ++call) {
        Recognizer(model);
    }
    ExpectSame(before, FingerprintOf(model), "after 50 calls");
    // Before this was mended every call added about 0.2 MB to the model's edges.
    EXPECT_LT(HeapInUse(), heap + (1u << 20));
}

} // namespace
