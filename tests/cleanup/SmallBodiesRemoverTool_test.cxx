// Small-bodies removal: size-only and visual-quality-aware decisions, occurrences,
// the predicate, attributes and the parts the tool does not handle.
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include "VornaOccurrences.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelData/ModelData_PolyShapeImpl.hxx>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// --- helpers -------------------------------------------------------------------------

using test::Occurrence;
using test::Occurrences;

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

// Whether the part holds a body whose box is the cube at (x, y, z) of the given edge.
bool HoldsBodyWithin(const ModelData_Part& part, double x, double y, double z, double edge)
{
    const ModelData_BRepRepresentation rep = part.BRepRepresentation();
    if (rep.IsNull()) {
        return false;
    }
    for (const ModelData_Body& body : rep.Get()) {
        Bnd_Box box;
        BRepBndLib::Add(body.ToOCC(), box);
        if (box.IsVoid()) {
            continue;
        }
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        const double tol = 1e-3 * edge;
        if (std::abs(x0 - x) < tol && std::abs(y0 - y) < tol && std::abs(z0 - z) < tol &&
            std::abs(x1 - x - edge) < tol && std::abs(y1 - y - edge) < tol && std::abs(z1 - z - edge) < tol) {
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
    explicit PointSet(const std::vector<ModelData_Point>& points) : ModelData_PolyVertexSet(MakeImpl(points)) {}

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

// A body of a one-part model, and whether it is to be kept.
struct Body
{
    TopoDS_Shape Shape;
    bool Kept;
};

// One part holding the bodies, run through the tool with the given settings.
struct DecisionCase
{
    std::string Name;
    bool Aware;
    std::vector<Body> Bodies;
    double Threshold = 0.1;
    double VisualQualityThreshold = 0.06;
};

gp_Trsf NaNTranslation()
{
    gp_Trsf trsf;
    trsf.SetTranslation(gp_Vec(std::nan(""), 0, 0));
    return trsf;
}

gp_Trsf NaNRotation()
{
    gp_Trsf trsf;
    trsf.SetValues(std::nan(""), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    return trsf;
}

// A row of ten balls between an inner and an outer ring on a long shaft along x, as in
// a ball bearing: the ring ends are open, so each ball sees out between the rings over
// much of its surface.
std::vector<TopoDS_Shape> Bearing()
{
    const gp_Ax2 axis(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    const auto tube = [&](double x, double inner, double outer, double length) {
        const gp_Ax2 at(gp_Pnt(x, 0, 0), gp_Dir(1, 0, 0));
        return TopoDS_Shape(BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(at, outer, length).Shape(),
                                            BRepPrimAPI_MakeCylinder(at, inner, length).Shape())
                                .Shape());
    };
    std::vector<TopoDS_Shape> bodies = {BRepPrimAPI_MakeCylinder(axis, 5.0, 240.0).Shape(), tube(117, 5, 7, 6),
                                        tube(117, 10, 12, 6)};
    for (int k = 0; k < 10; ++k) {
        const double angle = 2.0 * M_PI * k / 10.0;
        bodies.push_back(
            BRepPrimAPI_MakeSphere(gp_Pnt(120, 8.5 * std::cos(angle), 8.5 * std::sin(angle)), 1.4).Shape());
    }
    return bodies;
}

std::vector<DecisionCase> DecisionCases()
{
    std::vector<DecisionCase> cases;
    // A 10 box; a 0.5 cube in the open; a 3 cube; a 0.5 cube inside the 10 box.
    const TopoDS_Shape big = test::MakeCube(0, 0, 0, 10);
    const TopoDS_Shape open = test::MakeCube(20, 0, 0, 0.5);
    const TopoDS_Shape mid = test::MakeCube(20, 5, 5, 3);
    const TopoDS_Shape inside = test::MakeCube(5, 5, 5, 0.5);
    cases.push_back(
        {"size only: the small bodies go", false, {{big, true}, {open, false}, {mid, true}, {inside, false}}});
    cases.push_back(
        {"aware: only the hidden one goes", true, {{big, true}, {open, true}, {mid, true}, {inside, false}}});

    // Threshold 0.5 of the 10 box's diagonal is exactly the diagonal of a 5 cube: strict.
    for (const auto& edge : {std::make_pair(5.0, false), std::make_pair(5.01, true), std::make_pair(4.0, false)}) {
        DecisionCase c{"size only, limit strict, edge " + std::to_string(edge.first),
                       false,
                       {{test::MakeCube(0, 0, 0, 10), true}, {test::MakeCube(0, 0, 0, edge.first), edge.second}}};
        c.Threshold = 0.5;
        cases.push_back(c);
    }

    // The covering boxes follow an L of two 10 x 1 x 1 arms: a 0.5 cube in the empty
    // corner of the L's box is seen; on a full 10 x 10 x 1 slab it is hidden.
    const TopoDS_Shape l = BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 10, 1, 1), test::MakeBox(0, 0, 0, 1, 10, 1)).Shape();
    cases.push_back({"corner of an L", true, {{l, true}, {test::MakeCube(3, 3, 0.25, 0.5), true}}});
    cases.push_back(
        {"on a slab", true, {{test::MakeBox(0, 0, 0, 10, 10, 1), true}, {test::MakeCube(3, 3, 0.25, 0.5), false}}});

    const TopoDS_Shape hollow =
        BRepAlgoAPI_Cut(test::MakeCube(0, 0, 0, 10), test::MakeCube(0.2, 0.2, 0.2, 9.6)).Shape();
    cases.push_back({"inside a hollow box", true, {{hollow, true}, {test::MakeCube(4, 4, 4, 0.5), false}}});

    // A 100 x 100 x 2 plate, whose cell is bounded: finishes, keeps what is seen.
    cases.push_back({"thin plate",
                     true,
                     {{test::MakeBox(0, 0, 0, 100, 100, 2), true},
                      {test::MakeCube(50, 50, 0.75, 0.5), false},
                      {test::MakeCube(20, 20, 2, 0.5), true},
                      {test::MakeCube(99.5, 99.5, 2, 0.5), true}}});

    // Every body in z = 0: the smallest model extent is zero; so is the cell of a zero
    // threshold: both fall back on the bounded cell size. Nothing hides the speck.
    for (const auto& t : {std::make_pair("default", 0.06), std::make_pair("zero", 0.0)}) {
        BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(50, 0, 0), gp_Pnt(50, 50, 0), gp_Pnt(0, 50, 0),
                                          /*close*/ true);
        BRepBuilderAPI_MakePolygon tiny(gp_Pnt(60, 0, 0), gp_Pnt(60.5, 0, 0), gp_Pnt(60.5, 0.5, 0), true);
        DecisionCase c{std::string("flat model, threshold ") + t.first,
                       true,
                       {{BRepBuilderAPI_MakeFace(square.Wire(), true).Face(), true},
                        {BRepBuilderAPI_MakeFace(tiny.Wire(), true).Face(), true}}};
        c.VisualQualityThreshold = t.second;
        cases.push_back(c);
    }

    // A 0.01 cube floating a little above a 100 x 1.05 x 1 bar, with a 1.2 high block
    // at the bar's end that fixes the model box: the cell is the threshold's, 0.063, so
    // the leaves are 100 / 2^11 = 0.049 high and the layer that the bar's top reaches
    // ends at z = 1.0395; the cube is hidden only while it lies within that layer.
    // Leaves twice as high would hide it up to z = 1.088.
    for (const auto& g : {std::make_pair(0.015, false), std::make_pair(0.025, false), std::make_pair(0.035, true),
                          std::make_pair(0.05, true), std::make_pair(0.065, true)}) {
        const TopoDS_Shape bar = test::MakeBox(0, 0, 0, 100, 1.05, 1);
        const TopoDS_Shape block = test::MakeBox(0, 0, 0, 1, 1.05, 1.2);
        const TopoDS_Shape speck = test::MakeCube(50, 0.5, 1 + g.first, 0.01);
        cases.push_back({"speck " + std::to_string(g.first) + " above a bar",
                         true,
                         {{bar, true}, {block, true}, {speck, g.second}}});
    }

    // Wireframe and acorn bodies hide nothing; size-only mode sizes them like any body.
    for (bool aware : {false, true}) {
        cases.push_back({std::string("wireframe and acorn, ") + (aware ? "aware" : "size only"),
                         aware,
                         {{test::MakeCube(0, 0, 0, 10), true},
                          {BRepBuilderAPI_MakeEdge(gp_Pnt(2, 2, 2), gp_Pnt(2.1, 2, 2)).Edge(), aware},
                          {BRepBuilderAPI_MakeVertex(gp_Pnt(5, 5, 5)).Vertex(), aware},
                          {BRepBuilderAPI_MakeEdge(gp_Pnt(0, 12, 0), gp_Pnt(10, 12, 0)).Edge(), true}}});
    }

    // A body placed inside its shape by a location with a not-a-number entry cannot be
    // measured: it is kept and counts for nothing, and the cube beside it is judged on
    // its own. A compound with one such piece is not trusted either.
    for (bool aware : {false, true}) {
        const std::string mode = aware ? ", aware" : ", size only";
        for (const auto& t :
             {std::make_pair("NaN translation", NaNTranslation()), std::make_pair("NaN rotation", NaNRotation())}) {
            const TopoDS_Shape broken = test::MakeCube(0, 0, 0, 1).Located(TopLoc_Location(t.second), false);
            BRep_Builder builder;
            TopoDS_Compound partly;
            builder.MakeCompound(partly);
            builder.Add(partly, test::MakeCube(30, 0, 0, 0.5));
            builder.Add(partly, broken);
            cases.push_back({std::string(t.first) + mode,
                             aware,
                             {{test::MakeCube(0, 0, 0, 10), true}, {broken, true}, {partly, true}}});
        }
    }

    // The bearing: much of each ball's surface sees out between the rings, yet the
    // balls are removed in both modes, by the rules themselves: the cell is 0.06 of the
    // model's smallest extent (1.44, half a ball's diameter), at which the rings'
    // covering boxes reach every cell the balls reach; and the outer ring's covering
    // boxes fill 62% of its box, so that whole box stands for the ring. "Hidden" means
    // inside the space the other bodies' covering boxes fill, not unseen from outside.
    // The inner ring (a diagonal of 20.7 below 0.1 of the model's 242) goes the same way.
    for (bool aware : {false, true}) {
        DecisionCase c{std::string("bearing, ") + (aware ? "aware" : "size only"), aware, {}};
        const std::vector<TopoDS_Shape> bearing = Bearing();
        for (std::size_t k = 0; k < bearing.size(); ++k) {
            c.Bodies.push_back({bearing[k], k == 0 || k == 2}); // the shaft and the outer ring stay
        }
        cases.push_back(c);
    }
    return cases;
}

TEST(SmallBodiesRemover, KeepsAndRemovesBodiesAsTheirSizeAndCoverDecide)
{
    for (const DecisionCase& c : DecisionCases()) {
        SCOPED_TRACE(c.Name);
        ModelData_Part source{Base_UTF16String("p")};
        ModelData_BRepRepresentation rep;
        for (const Body& body : c.Bodies) {
            rep.Add(ModelData_Shape(body.Shape));
        }
        source.AddRepresentation(rep);
        const ModelData_Model model = ModelOf(source);
        ModelSimplifier_SmallBodiesRemoverTool tool = Tool(c.Aware);
        tool.SetThreshold(c.Threshold);
        tool.SetVisualQualityThreshold(c.VisualQualityThreshold);
        const ModelData_Part part = OnlyPart(tool.Perform(model));
        ASSERT_FALSE(part.IsNull());
        EXPECT_EQ(part.Name().ToUtf8(), "p");
        for (std::size_t i = 0; i < c.Bodies.size(); ++i) {
            EXPECT_EQ(Holds(part, c.Bodies[i].Shape), c.Bodies[i].Kept) << "body " << i;
        }
        // The input model is untouched.
        EXPECT_EQ(BodyCount(OnlyPart(model)), c.Bodies.size());
    }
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

TEST(SmallBodiesRemover, SizeOnlyModeSizesAPartByItsOwnBoxNotItsInstancesScale)
{
    // A 0.5 cube part instanced with scale 10 (5 x 5 x 5 in the world, in the open)
    // and mirrored into a 10 box: size-only mode decides a shared part once, on the
    // part's own size, and removes it everywhere; aware mode judges each occurrence's
    // world box: the scaled one is large, the mirrored one hidden.
    const TopoDS_Shape small = test::MakeCube(0, 0, 0, 0.5);
    gp_Trsf scaled;
    scaled.SetScale(gp_Pnt(0, 0, 0), 10.0);
    scaled.SetTranslationPart(gp_Vec(20, 0, 0));
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    mirrored.SetTranslationPart(gp_Vec(5.5, 5, 5)); // x in [5, 5.5]
    const ModelData_Part smallPart = test::MakePart("small", small);
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(test::MakePart("big", test::MakeCube(0, 0, 0, 10)));
    root.AddInstance(smallPart, ModelData_Transformation(scaled));
    root.AddInstance(smallPart, ModelData_Transformation(mirrored));
    for (bool aware : {false, true}) {
        SCOPED_TRACE(aware ? "aware" : "size only");
        int seen = 0;
        for (const Occurrence& o : Occurrences(Tool(aware).Perform(ModelOf(root)))) {
            if (o.Part.Name().ToUtf8() == "small") {
                const bool isScaled = o.Trsf.ScaleFactor() > 1.0;
                EXPECT_EQ(Holds(o.Part, small), aware && isScaled) << (isScaled ? "scaled" : "mirrored");
                ++seen;
            }
        }
        EXPECT_EQ(seen, 2);
    }
}

TEST(SmallBodiesRemover, EachOrientationOfASharedPartIsCoveredByItsOwnBoxes)
{
    // An L of two 10 x 0.5 x 0.5 arms, one part placed as is at x = 30 and turned a
    // quarter about z at x = 60 (its arms then run along -x and +y). A 0.2 cube sits in
    // each occurrence's empty corner, and one inside each occurrence's x-running arm,
    // 3 from its far end (where the arm's covering boxes are solid): the corner cubes are
    // seen, the arm cubes hidden. Boxes of one orientation moved onto the other would
    // leave the turned arm's cube in the open.
    const TopoDS_Shape l =
        BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 10, 0.5, 0.5), test::MakeBox(0, 0, 0, 0.5, 10, 0.5)).Shape();
    const ModelData_Part lPart = test::MakePart("L", l);
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.5 * M_PI);
    turned.SetTranslationPart(gp_Vec(60, 0, 0));
    struct Cube
    {
        const char* Name;
        double X, Y;
        bool Kept;
    };
    const Cube cubes[] = {
        {"corner, as is", 30 + 5, 5, true},
        {"arm, as is", 30 + 3, 0.15, false},
        {"corner, turned", 60 - 5, 5, true},
        {"arm, turned", 60 - 3.2, 0.15, false},
    };
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(lPart, ModelData_Transformation(ModelData_Vector(30, 0, 0)));
    root.AddInstance(lPart, ModelData_Transformation(turned));
    for (const Cube& c : cubes) {
        root.AddInstance(test::MakePart(c.Name, test::MakeCube(c.X, c.Y, 0.15, 0.2)));
    }
    int seen = 0;
    for (const Occurrence& o : Occurrences(Tool(true).Perform(ModelOf(root)))) {
        for (const Cube& c : cubes) {
            if (o.Part.Name().ToUtf8() == c.Name) {
                EXPECT_EQ(BodyCount(o.Part), c.Kept ? 1u : 0u) << c.Name << " at " << o.Trsf.Translation().X();
                ++seen;
            }
        }
        if (o.Part.Name().ToUtf8() == "L") {
            EXPECT_EQ(BodyCount(o.Part), 1u);
        }
    }
    EXPECT_EQ(seen, 4);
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

// --- bad input ----------------------------------------------------------------------

TEST(SmallBodiesRemover, ThresholdsThatMeanNothingAreRefusedAtPerform)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* Name;
        double Threshold;
        double VisualQualityThreshold;
        const char* Named; // the parameter the message names
    };
    const Case cases[] = {
        {"Threshold not a number", std::nan(""), 0.06, "Threshold"},
        {"Threshold negative", -0.1, 0.06, "Threshold"},
        {"Threshold infinite", inf, 0.06, "Threshold"},
        {"VisualQualityThreshold not a number", 0.1, std::nan(""), "VisualQualityThreshold"},
        {"VisualQualityThreshold negative", 0.1, -1.0, "VisualQualityThreshold"},
        {"VisualQualityThreshold infinite", 0.1, inf, "VisualQualityThreshold"},
    };
    FourBodies f;
    for (const Case& c : cases) {
        for (bool aware : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (aware ? ", aware" : ", size only"));
            ModelSimplifier_SmallBodiesRemoverTool tool = Tool(aware);
            tool.SetThreshold(c.Threshold);
            tool.SetVisualQualityThreshold(c.VisualQualityThreshold);
            try {
                tool.Perform(f.Model);
                ADD_FAILURE() << "no exception";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
            }
        }
    }
    // The bounds themselves are legal: a zero threshold keeps every body of some size.
    ModelSimplifier_SmallBodiesRemoverTool tool = Tool(false);
    tool.SetThreshold(0.0);
    tool.SetVisualQualityThreshold(0.0);
    EXPECT_EQ(BodyCount(OnlyPart(tool.Perform(f.Model))), 4u);
}

TEST(SmallBodiesRemover, BodiesWithNonFiniteGeometryAreKeptAndCountForNothing)
{
    // The broken cube lies inside the 10 box, beside a hidden 0.5 cube; a 0.5 cube in the
    // open at x = 20. Measured, the broken cube would be hidden; its point at infinity
    // would make every other body small and the sampling endless.
    for (const char* how : test::THE_BROKEN_GEOMETRY) {
        FourBodies f;
        const TopoDS_Shape broken = test::BrokenCube(how);
        const ModelData_Model model = ModelOf(test::MakePart("p", f.B1, f.B2, f.B4, broken));
        for (bool aware : {false, true}) {
            SCOPED_TRACE(std::string(how) + (aware ? ", aware" : ", size only"));
            const ModelData_Part part = OnlyPart(Tool(aware).Perform(model));
            EXPECT_TRUE(Holds(part, broken));
            EXPECT_TRUE(Holds(part, f.B1));
            EXPECT_EQ(Holds(part, f.B2), aware);
            EXPECT_FALSE(Holds(part, f.B4));
        }
        // The preset pipeline runs small-bodies removal three times, aware; its other
        // tools rebuild bodies, which are found by their boxes.
        const ModelData_Part part = OnlyPart(ModelSimplifier_SimplifierBuilder().CreatePipeline().Perform(model));
        EXPECT_TRUE(HoldsBodyWithin(part, 20, 0, 0, 0.5)) << how << ": the cube in the open";
        EXPECT_FALSE(HoldsBodyWithin(part, 5, 5, 5, 0.5)) << how << ": the hidden cube";
        EXPECT_TRUE(HoldsBodyWithin(part, 0, 0, 0, 10)) << how << ": the 10 box";
    }
}

} // namespace
