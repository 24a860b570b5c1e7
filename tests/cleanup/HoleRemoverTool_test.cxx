// Hole removal on OCCT-built fixtures: drilled, blind, counterbored and windowed plates
// and cubes, voids, holes crossed by a bar, radial holes in a cylinder; attributes,
// bodies the tool must pass through, and the input model left unchanged.
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>

#include "InternalFacesTestSupport.hxx"
#include "VornaMeshFixtures.hxx"

#include <ModelData/ModelData_ShapeKinds.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pln.hxx>
#include <limits>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::test;

namespace {

TopoDS_Shape Cylinder(const gp_Pnt& base, const gp_Dir& axis, double radius, double height)
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(base, axis), radius, height).Shape();
}

TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    BRepAlgoAPI_Cut cut(a, b);
    EXPECT_TRUE(cut.IsDone());
    return cut.Shape();
}

// The first solid of a Boolean result (OCCT wraps it in a compound).
TopoDS_Shape FirstSolid(const TopoDS_Shape& shape)
{
    TopExp_Explorer solids(shape, TopAbs_SOLID);
    return solids.More() ? solids.Current() : shape;
}

double SignedVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

std::size_t Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return static_cast<std::size_t>(map.Extent());
}

std::size_t InnerWireCount(const TopoDS_Shape& shape)
{
    std::size_t n = 0;
    for (const TopoDS_Face& face : Faces(shape)) {
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        for (TopoDS_Iterator it(face); it.More(); it.Next()) {
            n += it.Value().IsSame(outer) ? 0 : 1;
        }
    }
    return n;
}

// What the tool must never change in the input: each face's wires and triangulation,
// each edge's curve representations (pcurves) and tolerance, each vertex's tolerance.
struct InputSnapshot
{
    std::vector<int> WiresPerFace;
    std::vector<const Poly_Triangulation*> Triangulations;
    std::vector<int> CurvesPerEdge;
    std::vector<double> Tolerances;

    static InputSnapshot Take(const TopoDS_Shape& shape)
    {
        InputSnapshot s;
        for (const TopoDS_Face& face : Faces(shape)) {
            int wires = 0;
            for (TopoDS_Iterator it(face); it.More(); it.Next()) {
                ++wires;
            }
            s.WiresPerFace.push_back(wires);
            TopLoc_Location location;
            s.Triangulations.push_back(BRep_Tool::Triangulation(face, location).get());
            s.Tolerances.push_back(BRep_Tool::Tolerance(face));
        }
        for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
            const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(edges.Current().TShape());
            s.CurvesPerEdge.push_back(edge->Curves().Extent());
            s.Tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Edge(edges.Current())));
        }
        for (TopExp_Explorer vertices(shape, TopAbs_VERTEX); vertices.More(); vertices.Next()) {
            s.Tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(vertices.Current())));
        }
        return s;
    }

    void ExpectSame(const InputSnapshot& other) const
    {
        EXPECT_EQ(WiresPerFace, other.WiresPerFace) << "the input's faces lost or gained wires";
        EXPECT_EQ(Triangulations, other.Triangulations) << "the input's triangulations changed";
        EXPECT_EQ(CurvesPerEdge, other.CurvesPerEdge) << "curves or pcurves were written into the input's edges";
        EXPECT_EQ(Tolerances, other.Tolerances) << "the input's tolerances changed";
    }
};

struct RunResult
{
    ModelData_Model Model;
    ModelData_BRepRepresentation Rep;
    std::vector<ModelData_Body> Bodies;
};

// Runs the tool on a one-part model holding `shape` (faces named "f<i>" when `named`),
// and checks the input is unchanged.
RunResult RunTool(const TopoDS_Shape& shape, const std::function<void(ModelSimplifier_HoleRemoverTool&)>& setup = {},
                  bool named = false)
{
    ModelData_Part part = MakePart("p", shape);
    if (named) {
        ModelData_BRepRepresentation rep = part.BRepRepresentation();
        int i = 0;
        for (const TopoDS_Face& face : Faces(shape)) {
            rep.SetName(ModelData_Face(face), Base_UTF16String("f" + std::to_string(i++)));
        }
    }
    ModelData_Model model;
    model.AddRoot(part);
    const InputSnapshot before = InputSnapshot::Take(shape);
    ModelSimplifier_HoleRemoverTool tool;
    if (setup) {
        setup(tool);
    }
    RunResult result;
    result.Model = tool.Perform(model);
    InputSnapshot::Take(shape).ExpectSame(before);
    const std::vector<Occurrence> occurrences = Occurrences(result.Model);
    EXPECT_EQ(occurrences.size(), 1u);
    if (!occurrences.empty()) {
        result.Rep = occurrences.front().Part.BRepRepresentation();
        result.Bodies = vorna::test::Bodies(occurrences.front().Part);
    }
    return result;
}

// One closed, valid solid of the expected volume.
void ExpectClosedSolid(const RunResult& result, double volume)
{
    ASSERT_EQ(result.Bodies.size(), 1u);
    const TopoDS_Shape& shape = result.Bodies.front().ToOCC();
    ASSERT_EQ(shape.ShapeType(), TopAbs_SOLID);
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next()) {
        EXPECT_TRUE(BRep_Tool::IsClosed(shells.Current()));
    }
    EXPECT_NEAR(SignedVolume(shape), volume, 1e-6 * std::abs(volume));
}

TopoDS_Shape DrilledPlate()
{
    return FirstSolid(Cut(MakeBox(0, 0, 0, 100, 100, 2), Cylinder(gp_Pnt(50, 50, -1), gp_Dir(0, 0, 1), 0.5, 4)));
}

} // namespace

TEST(HoleRemoverTool, ParametersAndDefaults)
{
    ModelSimplifier_HoleRemoverTool tool;
    EXPECT_DOUBLE_EQ(tool.ExtentThreshold(), 0.02);
    EXPECT_DOUBLE_EQ(tool.VolumeThreshold(), 0.005);
    EXPECT_DOUBLE_EQ(tool.DiagonalThreshold(), 0.05);
    EXPECT_TRUE(tool.PerformInterferenceCheck());
    tool.SetExtentThreshold(0.1);
    tool.SetVolumeThreshold(0.2);
    tool.SetDiagonalThreshold(0.3);
    tool.SetPerformInterferenceCheck(false);
    EXPECT_DOUBLE_EQ(tool.ExtentThreshold(), 0.1);
    EXPECT_DOUBLE_EQ(tool.VolumeThreshold(), 0.2);
    EXPECT_DOUBLE_EQ(tool.DiagonalThreshold(), 0.3);
    EXPECT_FALSE(tool.PerformInterferenceCheck());
    EXPECT_THROW(tool.Perform(ModelData_Model(nullptr)), std::invalid_argument);
}

// A through hole's wall spans the plate's thickness: an extent test on "some axis"
// would keep it; the tool tests every axis.
TEST(HoleRemoverTool, ThroughHoleInPlateIsFilledAndAttributesKept)
{
    const TopoDS_Shape plate = DrilledPlate();

    for (bool check : {true, false}) {
        const RunResult result = RunTool(
            plate, [check](ModelSimplifier_HoleRemoverTool& t) { t.SetPerformInterferenceCheck(check); },
            /*named*/ true);
        ExpectClosedSolid(result, 20000.0);
        ASSERT_EQ(result.Bodies.size(), 1u);
        const TopoDS_Shape& shape = result.Bodies.front().ToOCC();
        EXPECT_EQ(FaceCount(shape), 6u);
        EXPECT_EQ(InnerWireCount(shape), 0u);
        // Every face of the result is a source face or an edited copy of one; each has
        // its source's name.
        std::vector<std::string> names;
        for (const TopoDS_Face& face : Faces(shape)) {
            names.push_back(result.Rep.Name(ModelData_Face(face)).ToUtf8());
        }
        for (const std::string& name : names) {
            EXPECT_EQ(name.front(), 'f') << "a face lost its name";
        }
    }
}

TEST(HoleRemoverTool, BlindHoleInCubeIsFilled)
{
    const TopoDS_Shape cube =
        FirstSolid(Cut(MakeCube(0, 0, 0, 100), Cylinder(gp_Pnt(50, 50, 99), gp_Dir(0, 0, 1), 0.5, 2)));
    const RunResult result = RunTool(cube);
    ExpectClosedSolid(result, 1e6);
    EXPECT_EQ(FaceCount(result.Bodies.front().ToOCC()), 6u);
}

// Both sides of a large window are kept: the shell comes back as it is, with the check
// on and off (off used to leave an open shell and an inside-out solid).
TEST(HoleRemoverTool, LargeWindowIsKeptWithCheckOnAndOff)
{
    const TopoDS_Shape plate = FirstSolid(Cut(MakeBox(0, 0, 0, 100, 100, 2), MakeBox(20, 20, -1, 60, 60, 4)));
    const double volume = SignedVolume(plate);
    for (bool check : {true, false}) {
        const RunResult result =
            RunTool(plate, [check](ModelSimplifier_HoleRemoverTool& t) { t.SetPerformInterferenceCheck(check); });
        ExpectClosedSolid(result, volume);
        ASSERT_EQ(result.Bodies.size(), 1u);
        TopExp_Explorer shells(result.Bodies.front().ToOCC(), TopAbs_SHELL);
        TopExp_Explorer sourceShells(plate, TopAbs_SHELL);
        EXPECT_TRUE(shells.Current().IsEqual(sourceShells.Current())) << "the shell should come back as it is";
    }
}

// The window's two kept sides stay one region with the check off too, so a small hole
// beside it is still filled (not refused because the rebuild came apart).
TEST(HoleRemoverTool, WindowAndSmallHoleWithCheckOnAndOff)
{
    TopoDS_Shape plate = Cut(MakeBox(0, 0, 0, 100, 100, 2), MakeBox(20, 20, -1, 60, 60, 4));
    plate = FirstSolid(Cut(plate, Cylinder(gp_Pnt(90, 90, -1), gp_Dir(0, 0, 1), 0.5, 4)));
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "check on" : "check off");
        const RunResult result =
            RunTool(plate, [check](ModelSimplifier_HoleRemoverTool& t) { t.SetPerformInterferenceCheck(check); });
        ExpectClosedSolid(result, 20000.0 - 60.0 * 60.0 * 2.0);
        ASSERT_EQ(result.Bodies.size(), 1u);
        EXPECT_EQ(InnerWireCount(result.Bodies.front().ToOCC()), 2u) << "the window's two loops only";
    }
}

// A counterbored hole: the bore's wall must not come back as an inverted solid.
TEST(HoleRemoverTool, CounterboredHoleGivesOneSolid)
{
    TopoDS_Shape cube = Cut(MakeCube(0, 0, 0, 100), Cylinder(gp_Pnt(50, 50, -1), gp_Dir(0, 0, 1), 0.5, 102));
    cube = Cut(cube, Cylinder(gp_Pnt(50, 50, 99.5), gp_Dir(0, 0, 1), 0.75, 1));
    cube = FirstSolid(Cut(cube, Cylinder(gp_Pnt(50, 50, -0.5), gp_Dir(0, 0, 1), 0.75, 1)));
    for (double extent : {0.02, 0.5}) {
        // A larger extent threshold keeps nothing more; a tiny one (some-axis-like
        // behaviour on the bore) keeps the bore's wall, which must merge away.
        const RunResult result =
            RunTool(cube, [extent](ModelSimplifier_HoleRemoverTool& t) { t.SetExtentThreshold(extent); });
        ExpectClosedSolid(result, 1e6);
    }
    const RunResult keptBore = RunTool(cube, [](ModelSimplifier_HoleRemoverTool& t) {
        t.SetDiagonalThreshold(0.5); // the bore's diagonal (about 99) is kept, the counterbores are not
    });
    ExpectClosedSolid(keptBore, 1e6);
    EXPECT_EQ(Count(keptBore.Bodies.front().ToOCC(), TopAbs_SHELL), 1u) << "no second (inverted) shell";
}

TEST(HoleRemoverTool, InternalVoidStaysInTheSameSolid)
{
    const TopoDS_Shape cube =
        FirstSolid(Cut(MakeCube(0, 0, 0, 100), BRepPrimAPI_MakeSphere(gp_Pnt(50, 50, 50), 5).Shape()));
    const RunResult result = RunTool(cube);
    ExpectClosedSolid(result, 1e6 - 4.0 / 3.0 * M_PI * 125.0);
    EXPECT_EQ(Count(result.Bodies.front().ToOCC(), TopAbs_SHELL), 2u);
}

// A bar passes through a hole without touching it: the caps would cut the bar's edges.
TEST(HoleRemoverTool, HoleCrossedByBarIsKeptWithCheckOn)
{
    TopoDS_Shape plate = Cut(MakeBox(-200, -200, 0, 400, 400, 2), Cylinder(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1), 3, 4));
    // An arch: a bar through the hole, over to x = 20 and down onto the plate.
    TopoDS_Shape arch = BRepAlgoAPI_Fuse(MakeBox(-0.5, -0.5, -5, 1, 1, 15), MakeBox(-0.5, -0.5, 9, 21, 1, 1)).Shape();
    arch = BRepAlgoAPI_Fuse(arch, MakeBox(19.5, -0.5, 1, 1, 1, 9)).Shape();
    const TopoDS_Shape body = FirstSolid(BRepAlgoAPI_Fuse(plate, arch).Shape());
    ASSERT_EQ(Count(body, TopAbs_SHELL), 1u);
    const double volume = SignedVolume(body);

    const RunResult checked = RunTool(body);
    ExpectClosedSolid(checked, volume);
    EXPECT_EQ(FaceCount(checked.Bodies.front().ToOCC()), FaceCount(body)) << "the hole should stay";

    const RunResult unchecked =
        RunTool(body, [](ModelSimplifier_HoleRemoverTool& t) { t.SetPerformInterferenceCheck(false); });
    ASSERT_EQ(unchecked.Bodies.size(), 1u);
    EXPECT_LT(FaceCount(unchecked.Bodies.front().ToOCC()), FaceCount(body)) << "the caps should be placed";
}

// A radial blind hole in a cylinder's side is an inner loop of the side face at 90
// degrees from the seam; across the seam it is not an inner loop and is kept.
TEST(HoleRemoverTool, RadialHoleInCylinderAwayFromAndAcrossTheSeam)
{
    const TopoDS_Shape cylinder = Cylinder(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), 20, 40);
    const double full = SignedVolume(cylinder);
    struct Case
    {
        const char* Name;
        gp_Dir Direction;
        bool Removed;
    };
    for (const Case& c : {Case{"at 90 degrees", gp_Dir(0, 1, 0), true}, Case{"at the seam", gp_Dir(1, 0, 0), false}}) {
        SCOPED_TRACE(c.Name);
        const gp_Pnt start(c.Direction.X() * 21.0, c.Direction.Y() * 21.0, 20.0);
        const TopoDS_Shape drilled = FirstSolid(Cut(cylinder, Cylinder(start, c.Direction.Reversed(), 0.3, 2.0)));
        const double drilledVolume = SignedVolume(drilled);
        const RunResult result = RunTool(drilled);
        ExpectClosedSolid(result, c.Removed ? full : drilledVolume);
    }
}

// A hole through an edge leaves a notch in each of the two faces: both faces get a new
// outer loop with the missing stretch of the edge, named like their source faces.
TEST(HoleRemoverTool, HoleThroughAnEdgeIsClosedByNotchPatches)
{
    struct Case
    {
        const char* Name;
        TopoDS_Shape Tool;
    };
    // The edge x = 100, z = 100 along y.
    const gp_Dir diagonal(1.0 / std::sqrt(2.0), 0, 1.0 / std::sqrt(2.0));
    const Case cases[] = {
        {"a sphere centred on the edge", BRepPrimAPI_MakeSphere(gp_Pnt(100, 50, 100), 0.5).Shape()},
        {"a blind drill at 45 degrees into the edge",
         Cylinder(gp_Pnt(100, 50, 100).Translated(gp_Vec(diagonal) * 2.0), diagonal.Reversed(), 0.5, 2.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Shape cube = FirstSolid(Cut(MakeCube(0, 0, 0, 100), c.Tool));
        const RunResult result = RunTool(cube, {}, /*named*/ true);
        ExpectClosedSolid(result, 1e6);
        ASSERT_EQ(result.Bodies.size(), 1u);
        const TopoDS_Shape& shape = result.Bodies.front().ToOCC();
        EXPECT_EQ(Count(shape, TopAbs_FACE), 6u);
        EXPECT_EQ(Count(shape, TopAbs_EDGE), 14u);
        EXPECT_EQ(Count(shape, TopAbs_VERTEX), 10u);
        for (const TopoDS_Face& face : Faces(shape)) {
            EXPECT_EQ(BRepAdaptor_Surface(face).GetType(), GeomAbs_Plane);
            const std::string name = result.Rep.Name(ModelData_Face(face)).ToUtf8();
            EXPECT_FALSE(name.empty()) << "a repaired face lost its name";
        }
    }
}

// A mesh-only part has no holes to fill: it comes back with the very same meshes (the
// preset pipeline relies on this to decimate STL models after the B-rep tools).
TEST(HoleRemoverTool, MeshOnlyPartsPassThrough)
{
    ModelData_Part part;
    part.SetName(Base_UTF16String("mesh"));
    ModelData_PolyRepresentation poly;
    poly.Add(MakeGrid(2, 1.0));
    part.AddRepresentation(poly, ModelData_RM_FineLOD);
    ModelData_Model model;
    model.AddRoot(part);

    ModelSimplifier_HoleRemoverTool tool;
    const std::vector<Occurrence> occurrences = Occurrences(tool.Perform(model));
    ASSERT_EQ(occurrences.size(), 1u);
    EXPECT_TRUE(occurrences.front().Part.BRepRepresentation().IsNull());
    EXPECT_TRUE(occurrences.front().Part.PolyRepresentation(ModelData_RM_FineLOD) == poly);
}

TEST(HoleRemoverTool, PolyDroppedRefusedAndTypedBodiesPassThrough)
{
    // A part with a B-rep and a poly representation: the poly is dropped.
    ModelData_Part part = MakePart("p", DrilledPlate());
    ModelData_PolyRepresentation poly;
    poly.Add(MakeGrid(2, 1.0));
    part.AddRepresentation(poly, ModelData_RM_FineLOD);
    // A wireframe body and an acorn body.
    const TopoDS_Shape wire = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0)).Shape();
    ModelData_BRepRepresentation rep = part.BRepRepresentation();
    rep.Add(ModelData_Shape(wire));
    BRep_Builder builder;
    TopoDS_Compound acorn;
    builder.MakeCompound(acorn);
    builder.Add(acorn, BRepBuilderAPI_MakeVertex(gp_Pnt(5, 5, 5)).Shape());
    rep.Add(ModelData_Shape(acorn));
    ModelData_Model model;
    model.AddRoot(part);

    ModelSimplifier_HoleRemoverTool tool;
    const ModelData_Model result = tool.Perform(model);
    const std::vector<Occurrence> occurrences = Occurrences(result);
    ASSERT_EQ(occurrences.size(), 1u);
    EXPECT_TRUE(occurrences.front().Part.PolyRepresentation(ModelData_RM_FineLOD).IsNull());
    const std::vector<ModelData_Body> bodies = vorna::test::Bodies(occurrences.front().Part);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(InnerWireCount(bodies[0].ToOCC()), 0u);
    EXPECT_TRUE(bodies[1].ToOCC().IsEqual(wire));
    EXPECT_TRUE(bodies[2].ToOCC().IsEqual(acorn));

    // A refused body comes back as the same shape with its attributes.
    class RefuseAll : public ModelSimplifier_ShapePredicate
    {
    public:
        bool CanSimplifyShape(const ModelData_Shape&) const override { return false; }
        bool CanSplitShape(const ModelData_Shape&) const override { return false; }
    };
    const TopoDS_Shape plate = DrilledPlate();
    ModelData_Part refusedPart = MakePart("r", plate);
    const TopoDS_Face someFace = Faces(plate).front();
    refusedPart.BRepRepresentation().SetName(ModelData_Face(someFace), Base_UTF16String("kept"));
    ModelData_Model refusedModel;
    refusedModel.AddRoot(refusedPart);
    tool.SetShapePredicate(std::make_shared<RefuseAll>());
    const std::vector<Occurrence> refused = Occurrences(tool.Perform(refusedModel));
    ASSERT_EQ(refused.size(), 1u);
    const std::vector<ModelData_Body> refusedBodies = vorna::test::Bodies(refused.front().Part);
    ASSERT_EQ(refusedBodies.size(), 1u);
    EXPECT_TRUE(refusedBodies.front().ToOCC().IsEqual(plate));
    EXPECT_EQ(refused.front().Part.BRepRepresentation().Name(ModelData_Face(someFace)).ToUtf8(), "kept");
}

// At 1e12 scale the drilled plate loses its hole as at unit scale. At 1e-9 the plate is
// thinner than OCCT's default tolerances, and OCCT rejects even the input: a rebuild
// that does not pass the checks is not returned, the body comes back as it was.
TEST(HoleRemoverTool, ScaledModels)
{
    for (double scale : {1e-9, 1e-3, 1e12}) {
        SCOPED_TRACE(scale);
        gp_Trsf trsf;
        trsf.SetScale(gp_Pnt(0, 0, 0), scale);
        const TopoDS_Shape plate = BRepBuilderAPI_Transform(DrilledPlate(), trsf, true).Shape();
        const RunResult result = RunTool(plate);
        ASSERT_EQ(result.Bodies.size(), 1u);
        if (!BRepCheck_Analyzer(plate).IsValid()) {
            EXPECT_TRUE(result.Bodies.front().ToOCC().IsEqual(plate));
            continue;
        }
        ExpectClosedSolid(result, 20000.0 * scale * scale * scale);
        EXPECT_EQ(InnerWireCount(result.Bodies.front().ToOCC()), 0u);
    }
}

// Pre-meshed input: the input keeps its triangulations, the edited faces have none.
TEST(HoleRemoverTool, MeshedInputKeepsItsTriangulations)
{
    const TopoDS_Shape plate = DrilledPlate();
    const BRepMesh_IncrementalMesh mesher(plate, 1.0);
    const RunResult result = RunTool(plate);
    ExpectClosedSolid(result, 20000.0);
}

// Unbounded and non-finite bodies: a half-space, and a drilled plate placed by a
// location with a non-finite translation. Each comes back as it was.
TEST(HoleRemoverTool, UnboundedAndNonFiniteBodiesComeBackUnchanged)
{
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Face();
    const TopoDS_Shape halfSpace = BRepPrimAPI_MakeHalfSpace(plane, gp_Pnt(0, 0, -1)).Solid();
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    const TopoDS_Shape placed = DrilledPlate().Moved(TopLoc_Location(shift));
    for (const TopoDS_Shape& shape : {halfSpace, placed}) {
        const RunResult result = RunTool(shape);
        ASSERT_EQ(result.Bodies.size(), 1u);
        EXPECT_TRUE(result.Bodies.front().ToOCC().IsEqual(shape));
    }
}

// Thresholds that cannot mean anything are refused at Perform, whichever of the three;
// zero is a size (every region is kept: nothing is filled).
TEST(HoleRemoverTool, RefusesMeaninglessThresholds)
{
    ModelData_Model model;
    model.AddRoot(MakePart("p", DrilledPlate()));
    using Setter = void (ModelSimplifier_HoleRemoverTool::*)(double);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (Setter set :
         {&ModelSimplifier_HoleRemoverTool::SetDiagonalThreshold, &ModelSimplifier_HoleRemoverTool::SetExtentThreshold,
          &ModelSimplifier_HoleRemoverTool::SetVolumeThreshold}) {
        for (double value : {nan, -nan, -0.1, -inf, inf}) {
            ModelSimplifier_HoleRemoverTool tool;
            (tool.*set)(value);
            EXPECT_THROW(tool.Perform(model), std::invalid_argument) << value;
        }
    }
    const RunResult kept = RunTool(DrilledPlate(), [](ModelSimplifier_HoleRemoverTool& t) {
        t.SetDiagonalThreshold(0.0);
        t.SetExtentThreshold(0.0);
        t.SetVolumeThreshold(0.0);
    });
    ASSERT_EQ(kept.Bodies.size(), 1u);
    EXPECT_EQ(InnerWireCount(kept.Bodies.front().ToOCC()), 2u);
}

// Bodies the tool has nothing to do with come back as one body each, the same shape:
// loose edges without faces typed as general bodies, loose faces (unsewn), loose faces
// with edges, and an open shell with a free face.
TEST(HoleRemoverTool, UnprocessedBodiesComeBackWholeAsOneBody)
{
    BRep_Builder builder;
    const auto compound = [](const std::vector<TopoDS_Shape>& shapes) { return test::MakeCompound(shapes); };
    // The faces of a box, each with its own edges (no face shares an edge).
    std::vector<TopoDS_Shape> looseFaces;
    for (const TopoDS_Face& face : Faces(MakeCube(0, 0, 0, 10))) {
        looseFaces.push_back(BRepBuilderAPI_Copy(face).Shape());
    }
    const TopoDS_Shape edgeA = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge();
    const TopoDS_Shape edgeB = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 2, 0), gp_Pnt(1, 2, 0)).Edge();
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(5, 5, 5)).Shape();
    TopoDS_Shell openShell;
    builder.MakeShell(openShell);
    std::vector<TopoDS_Face> boxFaces = Faces(MakeCube(20, 0, 0, 10));
    for (std::size_t i = 0; i + 1 < boxFaces.size(); ++i) {
        builder.Add(openShell, boxFaces[i]);
    }
    struct Case
    {
        const char* Name;
        TopoDS_Shape Shape;
    };
    const std::vector<Case> cases = {
        {"edges and a vertex", compound({edgeA, edgeB, vertex})},
        {"loose faces", compound(looseFaces)},
        {"loose faces with an edge", compound({looseFaces[0], looseFaces[1], edgeA})},
        {"open shell and a free face", compound({openShell, looseFaces[2]})},
        {"a drilled plate's faces unsewn", compound([] {
             std::vector<TopoDS_Shape> faces;
             for (const TopoDS_Face& face : Faces(DrilledPlate())) {
                 faces.push_back(BRepBuilderAPI_Copy(face).Shape());
             }
             return faces;
         }())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const RunResult result = RunTool(c.Shape, {}, /*named*/ true);
        ASSERT_EQ(result.Bodies.size(), 1u);
        EXPECT_TRUE(result.Bodies.front().ToOCC().IsEqual(c.Shape));
        for (const TopoDS_Face& face : Faces(c.Shape)) {
            EXPECT_FALSE(result.Rep.Name(ModelData_Face(face)).IsEmpty());
        }
    }
}

// A block with a stepped through bore: narrow (r 1) for one unit at each end, wide (r 3)
// along the middle. The narrow ends are small holes, the middle is not: closing the
// narrow ends alone would seal the middle into a void of the solid. The bore is left as
// it is (the solid comes back unchanged), at unit and at large scale.
TEST(HoleRemoverTool, SteppedBoreIsNeverSealedIntoAVoid)
{
    TopoDS_Shape block = MakeBox(0, 0, 0, 20, 20, 100);
    block = Cut(block, Cylinder(gp_Pnt(10, 10, -1), gp_Dir(0, 0, 1), 1, 102));
    block = FirstSolid(Cut(block, Cylinder(gp_Pnt(10, 10, 1), gp_Dir(0, 0, 1), 3, 98)));
    ASSERT_EQ(Count(block, TopAbs_SHELL), 1u);
    for (double scale : {1.0, 1e6}) {
        SCOPED_TRACE(scale);
        gp_Trsf trsf;
        trsf.SetScale(gp_Pnt(0, 0, 0), scale);
        const TopoDS_Shape shape = BRepBuilderAPI_Transform(block, trsf, true).Shape();
        const RunResult result = RunTool(shape);
        ASSERT_EQ(result.Bodies.size(), 1u);
        EXPECT_EQ(Count(result.Bodies.front().ToOCC(), TopAbs_SHELL), 1u) << "no void where the bore ran through";
        EXPECT_TRUE(result.Bodies.front().ToOCC().IsEqual(shape));
    }
}

// A ring with a through bore: at thresholds that drop the bore's narrow ends but keep
// its long middle, closing the ends alone would seal the middle into a closed void. The
// passage is filled whole or not at all: never a new void, never a second shell.
TEST(HoleRemoverCorpus, ThroughBoreIsNeverSealedIntoAVoid)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string path = ModelsDir() + "/bore_ring.brep";
    TopoDS_Shape ring;
    BRep_Builder builder;
    ASSERT_TRUE(BRepTools::Read(ring, path.c_str(), builder));
    const TopoDS_Shape solid = FirstSolid(ring);
    ASSERT_EQ(Count(solid, TopAbs_SHELL), 1u);
    const double volume = SignedVolume(solid);
    const RunResult result = RunTool(solid, [](ModelSimplifier_HoleRemoverTool& t) {
        t.SetDiagonalThreshold(0.5);
        t.SetExtentThreshold(0.25);
        t.SetVolumeThreshold(0.1);
    });
    ASSERT_EQ(result.Bodies.size(), 1u);
    const TopoDS_Shape& out = result.Bodies.front().ToOCC();
    EXPECT_EQ(Count(out, TopAbs_SHELL), 1u) << "no closed void where the bore ran through";
    EXPECT_TRUE(BRepCheck_Analyzer(out).IsValid());
    // Filled whole, the solid holds the bore's volume too; left open, it is as it was.
    const double after = SignedVolume(out);
    EXPECT_TRUE(std::abs(after - volume) <= 1e-6 * volume || after > volume) << after;
    if (std::abs(after - volume) <= 1e-6 * volume) {
        EXPECT_TRUE(out.IsEqual(solid));
    }
}

// A general body holding a drilled plate, loose faces and a loose edge: the plate's hole
// is filled (its shell comes back as a shell), and everything else the body held comes
// back together in one more body, with the faces' attributes.
TEST(HoleRemoverTool, GeneralBodyKeepsWhatLiesOutsideItsShells)
{
    std::vector<TopoDS_Shape> loose;
    for (const TopoDS_Face& face : Faces(MakeCube(200, 0, 0, 10))) {
        loose.push_back(BRepBuilderAPI_Copy(face).Shape());
    }
    const TopoDS_Shape edge = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 50), gp_Pnt(1, 0, 50)).Edge();
    std::vector<TopoDS_Shape> contents = loose;
    contents.push_back(DrilledPlate());
    contents.push_back(edge);
    const TopoDS_Shape body = test::MakeCompound(contents);
    const RunResult result = RunTool(body, {}, /*named*/ true);
    ASSERT_EQ(result.Bodies.size(), 2u);
    EXPECT_EQ(result.Bodies[0].ToOCC().ShapeType(), TopAbs_SHELL);
    EXPECT_EQ(InnerWireCount(result.Bodies[0].ToOCC()), 0u);
    const TopoDS_Shape& rest = result.Bodies[1].ToOCC();
    EXPECT_EQ(FaceCount(rest), loose.size());
    for (const TopoDS_Shape& face : loose) {
        EXPECT_TRUE(HasFace(rest, face));
        EXPECT_FALSE(result.Rep.Name(ModelData_Face(TopoDS::Face(face))).IsEmpty());
    }
    EXPECT_EQ(Count(rest, TopAbs_EDGE), 4 * loose.size() + 1);
}
