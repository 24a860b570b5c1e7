// Small-bodies removal: size-only and visual-quality-aware decisions, occurrences,
// the predicate, attributes and the parts the tool does not handle.
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include "ModelSimplifierImpl_CollectingVisitor.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelData/ModelData_PolyShapeImpl.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// --- helpers -------------------------------------------------------------------------

struct Occurrence
{
    ModelData_Part Part;
    ModelData_Transformation Trsf;
};

class OccurrenceCollector : public internal::ModelSimplifierImpl_CollectingVisitor
{
public:
    std::vector<Occurrence> Found;

protected:
    void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) override
    {
        Found.push_back({part, trsf});
    }
};

std::vector<Occurrence> Occurrences(const ModelData_Model& model)
{
    OccurrenceCollector collector;
    model.Accept(collector);
    return collector.Found;
}

// Whether the part's B-rep holds a body made of `shape`.
bool Holds(const ModelData_Part& part, const TopoDS_Shape& shape)
{
    const ModelData_BRepRepresentation rep = part.BRepRepresentation();
    if (rep.IsNull()) {
        return false;
    }
    for (const ModelData_Body& body : rep.Get()) {
        if (body.ToOCC().IsSame(shape)) {
            return true;
        }
    }
    return false;
}

std::size_t BodyCount(const ModelData_Part& part)
{
    const ModelData_BRepRepresentation rep = part.BRepRepresentation();
    return rep.IsNull() ? 0 : rep.Get().Size();
}

ModelData_Model ModelOf(const ModelData_SceneGraphElement& root)
{
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// The only part occurrence of a result model.
ModelData_Part OnlyPart(const ModelData_Model& model)
{
    const std::vector<Occurrence> found = Occurrences(model);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? ModelData_Part(nullptr) : found.front().Part;
}

ModelSimplifier_SmallBodiesRemoverTool Tool(bool aware)
{
    ModelSimplifier_SmallBodiesRemoverTool tool;
    tool.SetRemovalIsVisualQualityAware(aware);
    return tool;
}

class RefuseShapes : public ModelSimplifier_ShapePredicate
{
public:
    explicit RefuseShapes(std::vector<TopoDS_Shape> refused) : myRefused(std::move(refused)) {}
    bool CanSimplifyShape(const ModelData_Shape& shape) const override
    {
        ++Calls;
        for (const TopoDS_Shape& s : myRefused) {
            if (s.IsSame(shape.ToOCC())) {
                return false;
            }
        }
        return true;
    }
    bool CanSplitShape(const ModelData_Shape&) const override { return true; }
    mutable int Calls = 0;

private:
    std::vector<TopoDS_Shape> myRefused;
};

// A poly representation holding one point set, through the core's vertex-set implementation.
class PointSetImpl : public internal::ModelData_PolyVertexSetImpl
{
public:
    int TypeId() const override { return ModelData_PSTI_PolyPointSet; }
};
class PointSet : public ModelData_PolyVertexSet
{
public:
    explicit PointSet(const std::vector<ModelData_Point>& points)
        : ModelData_PolyVertexSet(MakeImpl(points)) {}

private:
    static std::shared_ptr<internal::Base_HandledObject> MakeImpl(const std::vector<ModelData_Point>& points)
    {
        auto impl = std::make_shared<PointSetImpl>();
        impl->Coordinates = points;
        return impl;
    }
};

ModelData_PolyRepresentation PolyOf(const std::vector<ModelData_Point>& points)
{
    ModelData_PolyRepresentation poly;
    poly.Add(PointSet(points));
    return poly;
}

// --- decisions ---------------------------------------------------------------------

// B1, a 10 box at the origin; B2, a 0.5 cube in the open at (20, 0, 0); B3, a 3 cube at
// (20, 5, 5); B4, a 0.5 cube inside B1.
struct FourBodies
{
    TopoDS_Shape B1 = test::MakeCube(0, 0, 0, 10);
    TopoDS_Shape B2 = test::MakeCube(20, 0, 0, 0.5);
    TopoDS_Shape B3 = test::MakeCube(20, 5, 5, 3);
    TopoDS_Shape B4 = test::MakeCube(5, 5, 5, 0.5);
    ModelData_Model Model = ModelOf(test::MakePart("p", B1, B2, B3, B4));
};

TEST(SmallBodiesRemover, SizeOnlyRemovesTheSmallBodiesAndAwareModeOnlyTheHiddenOne)
{
    struct Case
    {
        bool Aware;
        bool Kept[4];
    };
    const Case cases[] = {{false, {true, false, true, false}}, {true, {true, true, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Aware ? "visual-quality aware" : "size only");
        FourBodies f;
        const ModelData_Model result = Tool(c.Aware).Perform(f.Model);
        const ModelData_Part part = OnlyPart(result);
        ASSERT_FALSE(part.IsNull());
        EXPECT_EQ(part.Name().ToUtf8(), "p");
        const TopoDS_Shape bodies[4] = {f.B1, f.B2, f.B3, f.B4};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Holds(part, bodies[i]), c.Kept[i]) << "B" << (i + 1);
        }
        // The input model is untouched.
        EXPECT_EQ(BodyCount(OnlyPart(f.Model)), 4u);
    }
}

TEST(SmallBodiesRemover, SizeOnlyLimitIsStrict)
{
    // Threshold 0.5 of the 10 box's diagonal is exactly the diagonal of a 5 cube.
    struct Case
    {
        double Edge;
        bool Kept;
    };
    for (const Case& c : {Case{5.0, false}, Case{5.01, true}, Case{4.0, false}}) {
        SCOPED_TRACE(c.Edge);
        const TopoDS_Shape big = test::MakeCube(0, 0, 0, 10);
        const TopoDS_Shape probe = test::MakeCube(0, 0, 0, c.Edge);
        ModelSimplifier_SmallBodiesRemoverTool tool = Tool(false);
        tool.SetThreshold(0.5);
        const ModelData_Part part = OnlyPart(tool.Perform(ModelOf(test::MakePart("p", big, probe))));
        EXPECT_TRUE(Holds(part, big));
        EXPECT_EQ(Holds(part, probe), c.Kept);
    }
}

TEST(SmallBodiesRemover, CoveringBoxesFollowTheShapeOfAThinBody)
{
    // An L of two 10 x 1 x 1 arms: a 0.5 cube in the empty corner of the L's box is
    // seen. The same cube on a full 10 x 10 x 1 slab is hidden.
    const TopoDS_Shape l =
        BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 10, 1, 1), test::MakeBox(0, 0, 0, 1, 10, 1)).Shape();
    const TopoDS_Shape slab = test::MakeBox(0, 0, 0, 10, 10, 1);
    struct Case
    {
        const char* Name;
        TopoDS_Shape Big;
        bool Kept;
    };
    for (const Case& c : {Case{"L", l, true}, Case{"slab", slab, false}}) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Shape corner = test::MakeCube(3, 3, 0.25, 0.5);
        const ModelData_Part part = OnlyPart(Tool(true).Perform(ModelOf(test::MakePart("p", c.Big, corner))));
        EXPECT_TRUE(Holds(part, c.Big));
        EXPECT_EQ(Holds(part, corner), c.Kept);
    }
}

TEST(SmallBodiesRemover, BodyInsideAHollowBoxIsRemoved)
{
    const TopoDS_Shape hollow =
        BRepAlgoAPI_Cut(test::MakeCube(0, 0, 0, 10), test::MakeCube(0.2, 0.2, 0.2, 9.6)).Shape();
    const TopoDS_Shape inside = test::MakeCube(4, 4, 4, 0.5);
    const ModelData_Part part = OnlyPart(Tool(true).Perform(ModelOf(test::MakePart("h", hollow, inside))));
    EXPECT_TRUE(Holds(part, hollow));
    EXPECT_FALSE(Holds(part, inside));
}

TEST(SmallBodiesRemover, OfTwoIdenticalHiddenBodiesOneStays)
{
    // Each of the two coincident cubes covers the other until one is removed.
    const TopoDS_Shape big = test::MakeCube(20, 0, 0, 10);
    const TopoDS_Shape a = test::MakeCube(0, 0, 0, 1);
    const TopoDS_Shape b = test::MakeCube(0, 0, 0, 1);
    const ModelData_Part part = OnlyPart(Tool(true).Perform(ModelOf(test::MakePart("p", big, a, b))));
    EXPECT_TRUE(Holds(part, big));
    EXPECT_EQ(Holds(part, a) + Holds(part, b), 1);
}

TEST(SmallBodiesRemover, ThinPlateWithSmallBodiesFinishesAndKeepsTheVisibleOnes)
{
    // A 100 x 100 x 2 plate: a cell of 0.06 of its thickness would mean tens of
    // millions of octree leaves under the plate.
    const TopoDS_Shape plate = test::MakeBox(0, 0, 0, 100, 100, 2);
    const TopoDS_Shape embedded = test::MakeCube(50, 50, 0.75, 0.5);
    const TopoDS_Shape onTop = test::MakeCube(20, 20, 2, 0.5);
    const TopoDS_Shape atCorner = test::MakeCube(99.5, 99.5, 2, 0.5);
    const ModelData_Part part =
        OnlyPart(Tool(true).Perform(ModelOf(test::MakePart("plate", plate, embedded, onTop, atCorner))));
    EXPECT_TRUE(Holds(part, plate));
    EXPECT_FALSE(Holds(part, embedded));
    EXPECT_TRUE(Holds(part, onTop));
    EXPECT_TRUE(Holds(part, atCorner));
}

TEST(SmallBodiesRemover, FlatModelAndDegenerateThresholdsTerminate)
{
    // Every body lies in z = 0: the smallest model extent is zero. Thresholds of zero,
    // below zero and not a number fall back on the bounded cell size.
    struct Case
    {
        const char* Name;
        double VisualQualityThreshold;
    };
    for (const Case& c : {Case{"default", 0.06}, Case{"zero", 0.0}, Case{"negative", -1.0},
                          Case{"not a number", std::nan("")}}) {
        SCOPED_TRACE(c.Name);
        BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(50, 0, 0), gp_Pnt(50, 50, 0), gp_Pnt(0, 50, 0),
                                          /*close*/ true);
        const TopoDS_Shape sheet = BRepBuilderAPI_MakeFace(square.Wire(), true).Face();
        BRepBuilderAPI_MakePolygon tiny(gp_Pnt(60, 0, 0), gp_Pnt(60.5, 0, 0), gp_Pnt(60.5, 0.5, 0), true);
        const TopoDS_Shape speck = BRepBuilderAPI_MakeFace(tiny.Wire(), true).Face();
        ModelSimplifier_SmallBodiesRemoverTool tool = Tool(true);
        tool.SetVisualQualityThreshold(c.VisualQualityThreshold);
        const ModelData_Part part = OnlyPart(tool.Perform(ModelOf(test::MakePart("flat", sheet, speck))));
        EXPECT_TRUE(Holds(part, sheet));
        EXPECT_TRUE(Holds(part, speck)) << "nothing hides the speck";
    }
}

// --- occurrences -------------------------------------------------------------------

TEST(SmallBodiesRemover, InstancedPartIsDecidedPerOccurrenceOnlyWhenAware)
{
    // A 0.5 cube part placed once inside a 10 box and once in the open.
    const TopoDS_Shape small = test::MakeCube(0, 0, 0, 0.5);
    const ModelData_Part smallPart = test::MakePart("small", small);
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(test::MakePart("big", test::MakeCube(0, 0, 0, 10)), ModelData_Transformation(), "big");
    root.AddInstance(smallPart, ModelData_Transformation(ModelData_Vector(5, 5, 5)), "hidden");
    root.AddInstance(smallPart, ModelData_Transformation(ModelData_Vector(20, 0, 0)), "open");
    const ModelData_Model model = ModelOf(root);

    const auto smallOccurrences = [](const ModelData_Model& result) {
        std::vector<Occurrence> found;
        for (const Occurrence& o : Occurrences(result)) {
            if (o.Part.Name().ToUtf8() == "small") {
                found.push_back(o);
            }
        }
        return found;
    };

    // Aware: each occurrence on its own world box; the hidden one loses its body.
    const std::vector<Occurrence> aware = smallOccurrences(Tool(true).Perform(model));
    ASSERT_EQ(aware.size(), 2u);
    EXPECT_NE(aware[0].Part, aware[1].Part);
    EXPECT_EQ(aware[0].Trsf.Translation().X(), 5.0);
    EXPECT_FALSE(Holds(aware[0].Part, small));
    EXPECT_TRUE(Holds(aware[1].Part, small));
    // The part with no body left stays, with an empty B-rep.
    ASSERT_FALSE(aware[0].Part.BRepRepresentation().IsNull());
    EXPECT_EQ(BodyCount(aware[0].Part), 0u);

    // Size only: one shared part for both instances, decided on its local box.
    for (double threshold : {0.1, 0.01}) {
        SCOPED_TRACE(threshold);
        ModelSimplifier_SmallBodiesRemoverTool tool = Tool(false);
        tool.SetThreshold(threshold);
        const std::vector<Occurrence> shared = smallOccurrences(tool.Perform(model));
        ASSERT_EQ(shared.size(), 2u);
        EXPECT_EQ(shared[0].Part, shared[1].Part);
        EXPECT_EQ(Holds(shared[0].Part, small), threshold < 0.05);
    }
}

// --- predicate, attributes, bodies and parts passed through -------------------------

TEST(SmallBodiesRemover, RefusedBodiesStayAndDoNotHideOthers)
{
    FourBodies f;
    const TopoDS_Shape far = test::MakeCube(40, 0, 0, 0.5);
    const ModelData_Model model = ModelOf(test::MakePart("p", f.B1, f.B2, f.B3, f.B4, far));
    for (bool aware : {false, true}) {
        SCOPED_TRACE(aware);
        ModelSimplifier_SmallBodiesRemoverTool tool = Tool(aware);
        // B1 refused: it stays, and (when aware) no longer hides B4. B2 refused: it stays.
        const auto predicate = std::make_shared<RefuseShapes>(std::vector<TopoDS_Shape>{f.B1, f.B2});
        tool.SetShapePredicate(predicate);
        const ModelData_Part part = OnlyPart(tool.Perform(model));
        EXPECT_TRUE(Holds(part, f.B1));
        EXPECT_TRUE(Holds(part, f.B2));
        EXPECT_TRUE(Holds(part, f.B3));
        EXPECT_EQ(Holds(part, f.B4), aware);
        EXPECT_EQ(Holds(part, far), aware);
        EXPECT_EQ(predicate->Calls, 5) << "asked once per body occurrence";
    }
}

TEST(SmallBodiesRemover, KeptBodiesKeepTheirAttributes)
{
    const TopoDS_Shape big = test::MakeCube(0, 0, 0, 10);
    const TopoDS_Shape small = test::MakeCube(20, 0, 0, 0.5);
    ModelData_Part source = test::MakePart("p", big, small);
    ModelData_BRepRepresentation rep = source.BRepRepresentation();
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(big, TopAbs_FACE, faces);
    TopExp::MapShapes(big, TopAbs_EDGE, edges);
    TopExp::MapShapes(big, TopAbs_VERTEX, vertices);
    const ModelData_Appearance red(ModelData_Color(1, 0, 0));
    const ModelData_Appearance blue(ModelData_Color(0, 0, 1));
    ModelData_PropertyTable props;
    props.Add(Base_UTF16String("mass"), 2.5);
    rep.SetName(big, Base_UTF16String("block"));
    rep.SetPropertyTable(big, props);
    rep.SetName(faces(2), Base_UTF16String("top"));
    rep.SetAppearance(edges(3), red);
    rep.AddPMIData(vertices(4), ModelData_PMIData(Base_UTF16String("Note"), Base_UTF16String("datum A")));
    rep.SetAppearance(small, blue);

    for (bool aware : {false, true}) {
        SCOPED_TRACE(aware);
        ModelSimplifier_SmallBodiesRemoverTool tool = Tool(aware);
        tool.SetThreshold(0.01); // keep both
        const ModelData_Part part = OnlyPart(tool.Perform(ModelOf(source)));
        const ModelData_BRepRepresentation out = part.BRepRepresentation();
        ASSERT_EQ(BodyCount(part), 2u);
        EXPECT_NE(out, rep);
        EXPECT_EQ(out.Name(big).ToUtf8(), "block");
        EXPECT_EQ(out.PropertyTable(big), props);
        EXPECT_EQ(out.Name(faces(2)).ToUtf8(), "top");
        EXPECT_EQ(out.Appearance(edges(3)), red);
        ASSERT_EQ(out.PMIData(vertices(4)).size(), 1u);
        EXPECT_EQ(out.PMIData(vertices(4))[0].Text().ToUtf8(), "datum A");
        EXPECT_EQ(out.Appearance(small), blue);
    }
}

TEST(SmallBodiesRemover, WireframeAndAcornBodiesPassThrough)
{
    const TopoDS_Shape big = test::MakeCube(0, 0, 0, 10);
    const TopoDS_Shape wire = BRepBuilderAPI_MakeEdge(gp_Pnt(2, 2, 2), gp_Pnt(2.1, 2, 2)).Edge();
    const TopoDS_Shape acorn = BRepBuilderAPI_MakeVertex(gp_Pnt(5, 5, 5)).Vertex();
    const ModelData_Model model = ModelOf(test::MakePart("p", big, wire, acorn));
    ASSERT_EQ(OnlyPart(model).BRepRepresentation().Get().Element(1).BodyType(), ModelData_BT_Wireframe);
    ASSERT_EQ(OnlyPart(model).BRepRepresentation().Get().Element(2).BodyType(), ModelData_BT_Acorn);
    for (bool aware : {false, true}) {
        SCOPED_TRACE(aware);
        const ModelData_Part part = OnlyPart(Tool(aware).Perform(model));
        EXPECT_TRUE(Holds(part, big));
        EXPECT_TRUE(Holds(part, wire));
        EXPECT_TRUE(Holds(part, acorn));
    }
}

TEST(SmallBodiesRemover, MeshOnlyPartsPassThroughAndCountTowardsTheModelBox)
{
    // The mesh spans 200 along x, so the 10 box is small beside it.
    const ModelData_PolyRepresentation mesh =
        PolyOf({ModelData_Point(0, 0, 0), ModelData_Point(200, 0, 0), ModelData_Point(200, 10, 10)});
    ModelData_Part meshPart(Base_UTF16String("mesh"));
    meshPart.AddRepresentation(mesh, ModelData_RM_MediumLOD);
    const TopoDS_Shape box = test::MakeCube(0, 0, 0, 10);
    // A part with both: it comes back with its rebuilt B-rep only.
    ModelData_Part both = test::MakePart("both", test::MakeCube(150, 0, 0, 10));
    both.AddRepresentation(PolyOf({ModelData_Point(150, 0, 0)}));

    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(meshPart);
    root.AddInstance(test::MakePart("box", box));
    root.AddInstance(both);
    for (bool aware : {false, true}) {
        SCOPED_TRACE(aware);
        for (const Occurrence& o : Occurrences(Tool(aware).Perform(ModelOf(root)))) {
            const std::string name = o.Part.Name().ToUtf8();
            if (name == "mesh") {
                EXPECT_TRUE(o.Part.BRepRepresentation().IsNull());
                EXPECT_EQ(o.Part.PolyRepresentation(ModelData_RM_MediumLOD), mesh);
            } else if (name == "box") {
                // Small beside the mesh, but in the open: only size-only removal drops it.
                EXPECT_EQ(BodyCount(o.Part), aware ? 1u : 0u);
                EXPECT_TRUE(o.Part.PolyRepresentation(ModelData_RM_Poly).IsNull());
            } else {
                EXPECT_EQ(name, "both");
                EXPECT_FALSE(o.Part.BRepRepresentation().IsNull());
                EXPECT_TRUE(o.Part.PolyRepresentation(ModelData_RM_Poly).IsNull());
            }
        }
    }
}

TEST(SmallBodiesRemover, ParametersAreSharedByCopiesAndANullModelThrows)
{
    ModelSimplifier_SmallBodiesRemoverTool tool;
    EXPECT_EQ(tool.Threshold(), 0.1);
    EXPECT_EQ(tool.VisualQualityThreshold(), 0.06);
    EXPECT_TRUE(tool.RemovalIsVisualQualityAware());
    ModelSimplifier_SmallBodiesRemoverTool copy = tool;
    copy.SetThreshold(0.3);
    copy.SetVisualQualityThreshold(0.2);
    copy.SetRemovalIsVisualQualityAware(false);
    EXPECT_EQ(tool.Threshold(), 0.3);
    EXPECT_EQ(tool.VisualQualityThreshold(), 0.2);
    EXPECT_FALSE(tool.RemovalIsVisualQualityAware());
    EXPECT_THROW(tool.Perform(ModelData_Model(nullptr)), std::logic_error);
    EXPECT_EQ(tool.Perform(ModelData_Model()).NumberOfRoots(), 0u);
}

} // namespace
