// The reading triangulations a pipeline run keeps: what a tool reads from the run's store
// is what it would have made itself, only the thread that opened the store reaches it, it
// forgets the bodies a run has left behind, and the pipeline gives the same model with it
// as without it.
#include "ModelSimplifierImpl_ReadingMesh.hxx"
#include "ModelSimplifierImpl_ReadingMeshStore.hxx"
#include "ModelSimplifierImpl_Simplifier.hxx"
#include "PipelineTestSupport.hxx"
#include "VornaTestFixtures.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Assembly.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace vorna;
using internal::ModelSimplifierImpl_ReadingMesh;
using internal::ModelSimplifierImpl_ReadingMeshStore;

namespace {

std::vector<TopoDS_Face> FacesOf(const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        faces.push_back(TopoDS::Face(it.Current()));
    }
    return faces;
}

// A shell of the faces of `solid` but its first: a body that shares faces with another.
TopoDS_Shape WithoutFirstFace(const TopoDS_Shape& solid)
{
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    const std::vector<TopoDS_Face> faces = FacesOf(solid);
    for (std::size_t i = 1; i < faces.size(); ++i) {
        builder.Add(shell, faces[i]);
    }
    return shell;
}

// A new shell around the faces of `shape`, as a tool rebuilding a body makes.
TopoDS_Shape Rebuilt(const TopoDS_Shape& shape)
{
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Face& face : FacesOf(shape)) {
        builder.Add(shell, face);
    }
    return shell;
}

TopoDS_Shape DrilledCylinder()
{
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5, 3).Shape(),
                           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 0, -1), gp_Dir(0, 0, 1)), 0.5, 5).Shape())
        .Shape();
}

// Node for node and triangle for triangle.
void ExpectSameMesh(const Handle(Poly_Triangulation)& a, const Handle(Poly_Triangulation)& b)
{
    ASSERT_FALSE(a.IsNull());
    ASSERT_FALSE(b.IsNull());
    ASSERT_EQ(a->NbNodes(), b->NbNodes());
    ASSERT_EQ(a->NbTriangles(), b->NbTriangles());
    for (int i = 1; i <= a->NbNodes(); ++i) {
        ASSERT_EQ(a->Node(i).X(), b->Node(i).X());
        ASSERT_EQ(a->Node(i).Y(), b->Node(i).Y());
        ASSERT_EQ(a->Node(i).Z(), b->Node(i).Z());
    }
    for (int i = 1; i <= a->NbTriangles(); ++i) {
        int na[3];
        int nb[3];
        a->Triangle(i).Get(na[0], na[1], na[2]);
        b->Triangle(i).Get(nb[0], nb[1], nb[2]);
        ASSERT_EQ(std::vector<int>(na, na + 3), std::vector<int>(nb, nb + 3));
    }
}

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

} // namespace

// Whatever was met before in the run, a shape read through the store gets the
// triangulations a reader without the store makes for it, and gets them made once: for
// the first shape met with the same faces.
TEST(ReadingMeshStore, LendsEachShapeTheTriangulationsItWouldHaveMade)
{
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(1, 2, 3), 4).Shape();
    const TopoDS_Shape drilled = DrilledCylinder();
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    struct Case
    {
        const char* Name;
        TopoDS_Shape Earlier; // met by an earlier reader of the run (may be null)
        TopoDS_Shape Read;
        bool Meshed; // whether reading it meshes anything
    };
    const Case cases[] = {
        {"nothing met before", TopoDS_Shape(), drilled, true},
        {"the same body met before", drilled, drilled, false},
        {"the body met under another placement", drilled.Moved(TopLoc_Location(turned)), drilled, false},
        {"the body met mirrored", drilled.Moved(TopLoc_Location(mirrored), Standard_False), drilled, false},
        {"its faces met in another shell", drilled, Rebuilt(drilled), false},
        {"a body sharing faces met before", drilled, WithoutFirstFace(drilled), true},
        {"a body met before shares faces with it", WithoutFirstFace(drilled), drilled, true},
        {"a lone face of a body met before", drilled, FacesOf(drilled).front(), true},
        {"the face of a one-face body met before", sphere, FacesOf(sphere).front(), false},
        {"the reversed body met before", drilled.Reversed(), drilled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ModelSimplifierImpl_ReadingMesh alone(c.Read);

        ModelSimplifierImpl_ReadingMeshStore store;
        const ModelSimplifierImpl_ReadingMeshStore::Scope scope(store);
        if (!c.Earlier.IsNull()) {
            ModelSimplifierImpl_ReadingMesh earlier;
            earlier.Add({c.Earlier}, /*allowConcurrency*/ true);
        }
        const std::size_t before = store.Extent();
        const ModelSimplifierImpl_ReadingMesh first(c.Read);
        const std::size_t stored = store.Extent();
        EXPECT_EQ(stored, c.Meshed ? before + 1 : before);
        const ModelSimplifierImpl_ReadingMesh second(c.Read.Moved(TopLoc_Location(turned)));
        EXPECT_EQ(store.Extent(), stored) << "a shape stored is not meshed again";
        for (const TopoDS_Face& face : FacesOf(c.Read)) {
            ExpectSameMesh(first.Triangulation(face), alone.Triangulation(face));
            EXPECT_EQ(second.Triangulation(face), first.Triangulation(face));
        }
    }
}

TEST(ReadingMeshStore, OnlyTheThreadThatOpenedItReachesIt)
{
    const TopoDS_Shape drilled = DrilledCylinder();
    const ModelSimplifierImpl_ReadingMesh alone(drilled);
    ModelSimplifierImpl_ReadingMeshStore store;
    const ModelSimplifierImpl_ReadingMeshStore::Scope scope(store);
    ASSERT_EQ(ModelSimplifierImpl_ReadingMeshStore::Current(), &store);

    ModelSimplifierImpl_ReadingMeshStore* seen = &store;
    std::thread other([&] {
        seen = ModelSimplifierImpl_ReadingMeshStore::Current();
        const ModelSimplifierImpl_ReadingMesh meshes(drilled);
    });
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(store.Extent(), 0U) << "a reader on another thread meshes for itself";

    // Readers in a parallel loop: those that run on this thread share the store, the others
    // mesh for themselves, and every one reads the same triangulations.
    std::vector<TopoDS_Shape> copies;
    copies.reserve(16);
    for (int i = 0; i < 16; ++i) {
        copies.push_back(drilled.Moved(TopLoc_Location(gp_Trsf())));
    }
    std::vector<ModelSimplifierImpl_ReadingMesh> readers(copies.size());
    internal::AdvancedGeomImpl_ParallelFor(
        true, copies.size(), [&](std::size_t i) { readers[i].Add({copies[i]}, /*allowConcurrency*/ true); });
    EXPECT_LE(store.Extent(), 1U);
    for (const ModelSimplifierImpl_ReadingMesh& reader : readers) {
        for (const TopoDS_Face& face : FacesOf(drilled)) {
            ExpectSameMesh(reader.Triangulation(face), alone.Triangulation(face));
        }
    }
}

TEST(ReadingMeshStore, RetainKeepsTheModelsBodiesAndTheirFacesOnly)
{
    const TopoDS_Shape kept = test::MakeCube(0, 0, 0, 1);
    const TopoDS_Shape left = test::MakeCube(5, 0, 0, 1);
    const TopoDS_Face keptFace = FacesOf(kept).front();
    ModelSimplifierImpl_ReadingMeshStore store;
    {
        const ModelSimplifierImpl_ReadingMeshStore::Scope scope(store);
        ModelSimplifierImpl_ReadingMesh meshes;
        meshes.Add({kept, left, keptFace}, /*allowConcurrency*/ false);
    }
    ASSERT_EQ(store.Extent(), 3U);
    ModelData_Model model;
    model.AddRoot(test::MakePart("kept", kept));
    store.Retain(model);
    EXPECT_TRUE(store.Find(kept));
    EXPECT_TRUE(store.Find(keptFace));
    EXPECT_FALSE(store.Find(left));
    store.Retain(ModelData_Model());
    EXPECT_EQ(store.Extent(), 0U);
}

// Tools reading the same bodies in one run mesh them once: what internal-faces removal
// stored serves the small-bodies sampling after it.
TEST(ReadingMeshStore, ToolsOfARunMeshTheSameBodiesOnce)
{
    ModelData_Assembly root(Base_UTF16String("root"));
    const ModelData_Part plate = test::MakePart("plate", DrilledCylinder(), test::MakeCube(-1, 3, 1, 0.5));
    const ModelData_Part pin = test::MakePart("pin", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 0.2).Shape());
    root.AddInstance(plate, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(pin, ModelData_Transformation(ModelData_Vector(0, 0, 8)));
    ModelData_Model model;
    model.AddRoot(root);

    ModelSimplifier_InternalFacesRemoverTool internalFaces;
    ModelSimplifier_SmallBodiesRemoverTool small;
    small.SetRemovalIsVisualQualityAware(true);
    small.SetThreshold(1.0);
    ModelSimplifierImpl_ReadingMeshStore store;
    const ModelSimplifierImpl_ReadingMeshStore::Scope scope(store);
    internalFaces.Perform(model);
    const std::size_t stored = store.Extent();
    EXPECT_EQ(stored, 3U) << "each body the tool read is stored";
    small.Perform(model);
    EXPECT_EQ(store.Extent(), stored) << "the bodies read again are not meshed again";
}

// The pipeline's result with the run's store is the one its tools give run one by one
// without it: same bodies, faces, volumes and triangles, on a model where the tools read
// bodies that earlier tools rebuilt, removed or left.
TEST(ReadingMeshStore, PipelineGivesTheSameModelWithAndWithoutIt)
{
    // A plate with a hidden cube and a small pin, a fused body with inner faces, a
    // drilled cylinder placed plainly, turned and mirrored, and a lone sphere.
    const TopoDS_Shape fused =
        BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 4, 4, 4), test::MakeBox(2, 2, 2, 4, 4, 4)).Shape();
    const ModelData_Part plate = test::MakePart("plate", test::MakeBox(0, 0, 0, 30, 30, 3),
                                                test::MakeCube(10, 10, 1, 1), test::MakeCube(40, 0, 0, 0.3));
    const ModelData_Part drilled = test::MakePart("drilled", DrilledCylinder());
    const ModelData_Part block = test::MakePart("fused", fused);
    const ModelData_Part ball = test::MakePart("ball", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 3).Shape());
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 1)), 0.4);
    turned.SetTranslationPart(gp_Vec(0, 50, 0));
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(0, -40, 0), gp_Dir(0, 1, 0)));
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(plate, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(drilled, ModelData_Transformation(ModelData_Vector(60, 0, 0)));
    root.AddInstance(drilled, ModelData_Transformation(turned));
    root.AddInstance(drilled, ModelData_Transformation(mirrored));
    root.AddInstance(block, ModelData_Transformation(ModelData_Vector(0, 0, 20)));
    root.AddInstance(ball, ModelData_Transformation(ModelData_Vector(50, 50, 30)));
    ModelData_Model model;
    model.AddRoot(root);

    using Builder = ModelSimplifier_SimplifierBuilder;
    for (const Builder::SimplificationLevel level :
         {Builder::Level_Default, Builder::Level_Medium, Builder::Level_High}) {
        SCOPED_TRACE(static_cast<int>(level));
        Builder builder;
        builder.SetLevel(level);
        const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
        const ModelData_Model shared = pipeline.Perform(model);
        ModelData_Model apart = model;
        {
            // As the run does, but without the store: every tool meshes what it reads.
            ModelAlgo_BoundingBoxCache boxes;
            const ModelAlgo_BoundingBoxCache::Scope scope(boxes);
            for (const auto& tool : internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline)) {
                apart = tool->Perform(apart);
                boxes.Retain(apart);
            }
        }
        const std::vector<test::Occurrence> a = test::Occurrences(shared);
        const std::vector<test::Occurrence> b = test::Occurrences(apart);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(test::TriangleCount(a[i].Part), test::TriangleCount(b[i].Part));
            ASSERT_EQ(a[i].Part.BRepRepresentation().IsNull(), b[i].Part.BRepRepresentation().IsNull());
            if (a[i].Part.BRepRepresentation().IsNull()) {
                continue;
            }
            const auto& bodiesA = a[i].Part.BRepRepresentation().Get();
            const auto& bodiesB = b[i].Part.BRepRepresentation().Get();
            ASSERT_EQ(bodiesA.Size(), bodiesB.Size());
            for (std::size_t k = 0; k < bodiesA.Size(); ++k) {
                const TopoDS_Shape& bodyA = bodiesA.Element(k).ToOCC();
                const TopoDS_Shape& bodyB = bodiesB.Element(k).ToOCC();
                EXPECT_EQ(test::CountSubshapes(bodyA, TopAbs_FACE), test::CountSubshapes(bodyB, TopAbs_FACE));
                EXPECT_EQ(Volume(bodyA), Volume(bodyB));
            }
        }
    }
    EXPECT_EQ(ModelSimplifierImpl_ReadingMeshStore::Current(), nullptr) << "the run's store is out of scope afterwards";
}
