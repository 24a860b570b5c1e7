// The solid splitter's entry points: the gates of Split, and the tool over a model
// (shared parts, bodies it does not split, attributes, parts without B-rep).
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>
#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>

#include "AlgoSplitter_SplitGates.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"
#include "VornaOccurrences.hxx"

#include <ModelData/ModelData_Assembly.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// --- fixtures ------------------------------------------------------------------------

// A box whose front face has five edges: a lower box fused to its side divides the
// shared vertical edge in two.
TopoDS_Shape BlockWithDividedEdge()
{
    // The fuse keeps the coplanar side faces of the two boxes apart, so the cube's face at y = 0
    // stays a face of its own. Its edge at x = 10 is cut at z = 5, where the lower box ends: one
    // part is shared with that box's side, the other bounds the cube's free wall above it.
    return test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 10, 10, 10), test::Box(10, 0, 0, 10, 10, 5)).Shape());
}

// A prism on a profile of three straight sides and a circular arc.
TopoDS_Shape PrismWithArc()
{
    // The profile is a 10 by 10 square whose side from c to d is replaced by an arc. Edges are
    // added in order round the outline, because each one must connect to the wire built so far.
    const gp_Pnt a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
    // The arc passes through (5, 12, 0), 2 above its chord of length 10, which gives a radius of
    // 7.25 about (5, 4.75, 0).
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(c, gp_Pnt(5, 12, 0), d).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(d, a).Edge());
    const TopoDS_Face profile = BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
    // The prism has six faces with four edges each, just as a cube has, so counting faces and
    // edges cannot tell them apart. Only the curved edges and the cylindrical side do.
    return BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, 5)).Shape();
}

// A solid on the shell of the plate with a hole, without its top face.
TopoDS_Shape OpenPlate()
{
    const TopoDS_Shape plate = test::PlateWithHole();
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (TopExp_Explorer it(plate, TopAbs_FACE); it.More(); it.Next()) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(TopoDS::Face(it.Current()), u0, u1, v0, v1);
        // The middle of the parameter range may fall in the hole of a planar face, but it still
        // lies on the plane, so its height is right for telling the top face from the others.
        const gp_Pnt mid = BRep_Tool::Surface(TopoDS::Face(it.Current()))->Value((u0 + u1) / 2, (v0 + v1) / 2);
        // Faces at height 10 are left out; the 1e-9 absorbs rounding in the evaluated point.
        if (mid.Z() < 10 - 1e-9) {
            builder.Add(shell, it.Current());
        }
    }
    // BRep_Builder assembles the solid without testing closedness, so the open shell is accepted
    // here and it is left to the gate to refuse it.
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return solid;
}

// A copy of the plate with one vertex moved off its edges (closed, geometrically invalid).
TopoDS_Shape PlateWithMovedVertex()
{
    const TopoDS_Shape plate = BRepBuilderAPI_Copy(test::PlateWithHole()).Shape();
    TopExp_Explorer it(plate, TopAbs_VERTEX);
    const TopoDS_Vertex& vertex = TopoDS::Vertex(it.Current());
    // The vertex moves by 1 while its tolerance is given as 1e-7, so the ends of its edges no
    // longer reach it. The edges and faces still share it, which is why the shell stays closed
    // topologically.
    BRep_Builder().UpdateVertex(vertex, BRep_Tool::Pnt(vertex).Translated(gp_Vec(0, 0, 1)), 1e-7);
    return plate;
}

// The plate moved by a translation with a NaN entry, through a location.
TopoDS_Shape NonFinitePlate()
{
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    // The stored geometry stays finite. The NaN sits in the location and shows only when
    // coordinates are computed in place, so a test on the bare surfaces would miss it.
    return test::PlateWithHole().Moved(TopLoc_Location(shift));
}

// The reference point at z = -1 picks the side that holds material, so the solid fills the space
// below the plane z = 0.
TopoDS_Shape HalfSpace()
{
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Face();
    return BRepPrimAPI_MakeHalfSpace(plane, gp_Pnt(0, 0, -1)).Solid();
}

ModelData_Solid AsSolid(const TopoDS_Shape& shape)
{
    return ModelData_Solid::Cast(ModelData_Shape(shape));
}

// --- gates ---------------------------------------------------------------------------

struct GateCase
{
    std::string Name;
    // A function rather than a shape, so each fixture is built only when the loop reaches its row.
    std::function<TopoDS_Shape()> Make;
    // Expected answer of IsBoxLikeSolid. It is not the opposite of Splittable: the open plate is
    // neither box-like nor splittable.
    bool BoxLike;
    // Whether SplittableOuterShell must return a shell. It also decides below whether Split hands
    // back the input itself or a copy.
    bool Splittable;
};

TEST(SolidSplitterGates, WhichSolidsAreSplit)
{
    const std::vector<GateCase> cases = {
        {"cube", [] { return test::Box(0, 0, 0, 10, 10, 10); }, true, false},
        {"block with a divided edge", BlockWithDividedEdge, false, true},
        {"prism with an arc edge", PrismWithArc, false, true},
        {"plate with a hole", test::PlateWithHole, false, true},
        {"open outer shell", OpenPlate, false, false},
        {"vertex off its edges", PlateWithMovedVertex, false, false},
        {"non-finite location", NonFinitePlate, false, false},
        // One infinite planar face without edges.
        {"half-space", HalfSpace, true, false},
    };
    for (const GateCase& c : cases) {
        const TopoDS_Shape solid = c.Make();
        EXPECT_EQ(internal::IsBoxLikeSolid(solid), c.BoxLike) << c.Name;
        EXPECT_EQ(!internal::SplittableOuterShell(solid).IsNull(), c.Splittable) << c.Name;
        // A refused solid comes back itself; these splittable ones hold no cut that can be
        // closed yet, so they come back as one copy. Both forms of Split agree.
        AdvancedGeom_SolidSplitter splitter;
        const ModelData_BodyList one = splitter.Split(AsSolid(solid));
        const ModelData_BodyList four = splitter.Split(AsSolid(solid), true, true, true);
        ASSERT_EQ(one.Size(), 1u) << c.Name;
        ASSERT_EQ(four.Size(), 1u) << c.Name;
        // IsEqual compares the underlying shape, the location and the orientation by identity and
        // not by coordinates, so it holds for the plate with the NaN location as well.
        EXPECT_EQ(one.Element(0).ToOCC().IsEqual(solid), !c.Splittable) << c.Name;
        EXPECT_EQ(four.Element(0).ToOCC().IsEqual(solid), !c.Splittable) << c.Name;
        EXPECT_EQ(one.Element(0).BodyType(), ModelData_BT_Solid) << c.Name;
        // Volumes are compared for splittable rows only: among the refused solids are an infinite
        // one, an open one and one with NaN coordinates, for which a volume means nothing.
        if (c.Splittable) {
            EXPECT_NEAR(test::Volume(one.Element(0).ToOCC()), test::Volume(solid), 1e-6 * test::Volume(solid))
                << c.Name;
            // The two results are compared more tightly than either is with the input, since the
            // short form must act as the long one with all three switches on.
            EXPECT_NEAR(test::Volume(four.Element(0).ToOCC()), test::Volume(one.Element(0).ToOCC()), 1e-9) << c.Name;
            EXPECT_TRUE(BRepCheck_Analyzer(one.Element(0).ToOCC()).IsValid()) << c.Name;
        }
    }
    AdvancedGeom_SolidSplitter splitter;
    // An empty ModelData_Solid is not handed back like the refused solids in the table; it raises
    // an exception.
    EXPECT_THROW(splitter.Split(ModelData_Solid()), std::invalid_argument);
}

// Taking the first shell of the solid would return the void here, so the search must tell the
// shells apart by something other than their order.
TEST(SolidSplitterGates, TheOuterShellIsFoundWhenAVoidComesFirst)
{
    // A solid with a cubic void whose void shell is its first child.
    const TopoDS_Shape outer = test::Box(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape inner = test::Box(3, 3, 3, 4, 4, 4);
    TopExp_Explorer outerShell(outer, TopAbs_SHELL);
    TopExp_Explorer innerShell(inner, TopAbs_SHELL);
    BRep_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    // The inner shell is reversed so that its faces look away from the material, into the void
    // from 3 to 7 inside the cube from 0 to 10.
    builder.Add(solid, innerShell.Current().Reversed());
    builder.Add(solid, outerShell.Current());
    const TopoDS_Shape found = internal::OuterShellOfSolid(solid);
    EXPECT_TRUE(found.IsSame(outerShell.Current()));
}

// --- the tool over a model -----------------------------------------------------------

using test::Occurrence;
using test::Occurrences;

// Bodies enter the representation in the order of the given shapes, and the tests rely on that
// order when they address them by index.
ModelData_Part PartOf(const std::string& name, const std::vector<TopoDS_Shape>& shapes)
{
    ModelData_Part part{Base_UTF16String(name)};
    ModelData_BRepRepresentation rep;
    for (const TopoDS_Shape& shape : shapes) {
        rep.Add(ModelData_Shape(shape));
    }
    part.AddRepresentation(rep);
    return part;
}

TEST(SolidSplitterTool, SharedPartsBodiesAndAttributes)
{
    const TopoDS_Shape cube = test::Box(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape plate = test::PlateWithHole();
    TopExp_Explorer shellOf(test::Box(20, 0, 0, 5, 5, 5), TopAbs_SHELL);
    // The reference points into the explorer, so shellOf must stay alive and must not advance
    // while sheet is in use.
    const TopoDS_Shape& sheet = shellOf.Current();
    // One body for each path through the tool: a cube that the gate refuses, a shell that is no
    // solid, and a plate that is split.
    ModelData_Part part = PartOf("blocks", {cube, sheet, plate});
    ModelData_BRepRepresentation rep = part.BRepRepresentation();
    TopExp_Explorer cubeFace(cube, TopAbs_FACE);
    TopExp_Explorer sheetFace(sheet, TopAbs_FACE);
    // These two names sit on faces, while the plate's name below sits on the body itself. The
    // difference matters because a split body is rebuilt from copies, which no longer contain the
    // named faces.
    rep.SetName(ModelData_Shape(cubeFace.Current()), Base_UTF16String("cube face"));
    rep.SetName(ModelData_Shape(sheetFace.Current()), Base_UTF16String("sheet face"));
    rep.SetName(rep.Get().Element(2), Base_UTF16String("plate"));

    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(part, ModelData_Transformation());
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(100, 0, 0)));
    ModelData_Model model;
    model.AddRoot(root);

    AdvancedGeom_SolidSplitterTool tool;
    const ModelData_Model result = tool.Perform(model);
    const std::vector<Occurrence> found = Occurrences(result);
    ASSERT_EQ(found.size(), 2u);
    // One shared part, not the source part.
    EXPECT_EQ(found[0].Part, found[1].Part);
    EXPECT_NE(found[0].Part, part);
    const ModelData_BRepRepresentation out = found[0].Part.BRepRepresentation();
    ASSERT_FALSE(out.IsNull());
    ASSERT_EQ(out.Get().Size(), 3u);
    // Bodies that are not split come through as the very same shapes and at the same index, which
    // is also why the input's faces still find their names in the output further down.
    EXPECT_TRUE(out.Get().Element(0).ToOCC().IsEqual(cube));
    EXPECT_TRUE(out.Get().Element(1).ToOCC().IsEqual(sheet));
    // The plate is split (its hole wall rebuilt and cut out again: one solid): a copy that
    // keeps only the body's own attributes.
    EXPECT_FALSE(out.Get().Element(2).ToOCC().IsSame(plate));
    EXPECT_NEAR(test::Volume(out.Get().Element(2).ToOCC()), test::Volume(plate), 1e-6 * test::Volume(plate));
    EXPECT_EQ(out.Name(ModelData_Shape(cubeFace.Current())), Base_UTF16String("cube face"));
    EXPECT_EQ(out.Name(ModelData_Shape(sheetFace.Current())), Base_UTF16String("sheet face"));
    EXPECT_EQ(out.Name(out.Get().Element(2)), Base_UTF16String("plate"));
    // The input model is untouched.
    EXPECT_EQ(Occurrences(model)[0].Part, part);
    EXPECT_EQ(part.BRepRepresentation().Get().Size(), 3u);
}

TEST(SolidSplitterTool, APartInstancedTwiceStaysOneSharedPartWhenItsBossIsSplitOff)
{
    const TopoDS_Shape block =
        test::FirstSolid(BRepAlgoAPI_Fuse(test::LBlock(), test::Cylinder(70, 30, 20, 5, 10)).Shape());
    for (const bool mirror : {false, true}) {
        // The mirrored block repeats the test on faces whose planes may be left-handed, where the
        // outward side is easily taken the wrong way round.
        ModelData_Part part = PartOf("boss block", {mirror ? test::Mirrored(block) : block});
        ModelData_Assembly root(Base_UTF16String("root"));
        root.AddInstance(part, ModelData_Transformation());
        root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 200, 0)));
        ModelData_Model model;
        model.AddRoot(root);
        const ModelData_Model result = AdvancedGeom_SolidSplitterTool().Perform(model);
        const std::vector<Occurrence> found = Occurrences(result);
        ASSERT_EQ(found.size(), 2u) << mirror;
        EXPECT_EQ(found[0].Part, found[1].Part) << mirror;
        const ModelData_BRepRepresentation out = found[0].Part.BRepRepresentation();
        ASSERT_FALSE(out.IsNull()) << mirror;
        // The block and the boss.
        ASSERT_EQ(out.Get().Size(), 2u) << mirror;
    }
}

TEST(SolidSplitterTool, PartsWithoutBRepAndSwitches)
{
    ModelData_Part meshOnly{Base_UTF16String("mesh")};
    ModelData_IndexedTriangleSet triangles;
    const ModelData_Point points[3] = {ModelData_Point(0, 0, 0), ModelData_Point(1, 0, 0), ModelData_Point(0, 1, 0)};
    const int indices[3] = {0, 1, 2};
    triangles.AddCoordinates(points, 3, indices, 3);
    ModelData_PolyRepresentation poly;
    poly.Add(triangles);
    meshOnly.AddRepresentation(poly);
    ModelData_Model model;
    model.AddRoot(meshOnly);

    AdvancedGeom_SolidSplitterTool tool;
    const std::vector<Occurrence> found = Occurrences(tool.Perform(model));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].Part.BRepRepresentation().IsNull());
    // A mesh-only part has nothing to split: it keeps the very same meshes.
    EXPECT_TRUE(found[0].Part.PolyRepresentation(ModelData_RM_Poly) == poly);

    EXPECT_TRUE(tool.PerformInterferenceCheck());
    EXPECT_TRUE(tool.SewComplexHoles());
    EXPECT_TRUE(tool.UseBooleanOperations());
    AdvancedGeom_SolidSplitterTool copy = tool;
    copy.SetSewComplexHoles(false);
    copy.SetUseBooleanOperations(false);
    copy.SetPerformInterferenceCheck(false);
    EXPECT_FALSE(tool.SewComplexHoles());
    EXPECT_FALSE(tool.UseBooleanOperations());
    EXPECT_FALSE(tool.PerformInterferenceCheck());
    // No predicate is consulted: setting one changes nothing and does not fail.
    tool.SetShapePredicate(nullptr);
    EXPECT_THROW(tool.Perform(ModelData_Model(nullptr)), std::invalid_argument);
}

} // namespace
