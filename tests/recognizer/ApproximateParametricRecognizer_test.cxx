// The recognizer tool on primitives, fillets, holes, mirrored and B-spline geometry, and
// the shapes it passes through.
#include "RecognizerTestSupport.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

using namespace vorna;
using namespace vorna::test;

namespace {

struct ToolCase
{
    std::string Name;
    std::function<TopoDS_Shape()> Make;
    int Solids;
    double Volume;      // of the solids together
    int RemainingFaces; // faces in the compound
};

double SolidsVolume(const Recognised& result)
{
    double volume = 0.0;
    for (const TopoDS_Shape& solid : result.Solids) {
        volume += Volume(solid);
    }
    return volume;
}

} // namespace

TEST(ApproximateParametricRecognizer, TableOfPrimitivesFilletsAndHoles)
{
    const ToolCase cases[] = {
        {"box 100x60x40", [] { return BRepPrimAPI_MakeBox(100, 60, 40).Shape(); }, 1, 240000.0, 0},
        {"cylinder r 10 h 30", [] { return BRepPrimAPI_MakeCylinder(10, 30).Shape(); }, 1, M_PI * 100 * 30, 2},
        {"cone R 10 to 4, H 20", [] { return BRepPrimAPI_MakeCone(10, 4, 20).Shape(); }, 1,
         M_PI * 20 / 3 * (100 + 40 + 16), 2},
        {"box with a vertical edge filleted r 5",
         [] { return FilletedBox(100, 60, 40, 5, [](const gp_Pnt& m) { return m.X() > 99 && m.Y() > 59; }); }, 1,
         240000.0 - (25.0 - 25.0 * M_PI / 4.0) * 40.0, 0},
        {"box with a horizontal top edge filleted",
         [] { return FilletedBox(100, 60, 40, 5, [](const gp_Pnt& m) { return m.Z() > 39 && m.Y() > 59; }); }, 1,
         240000.0, 0},
        {"block with a through hole r 8", [] { return HoledBlock(); }, 1, 240000.0 - M_PI * 64 * 40, 0},
        {"the mirrored holed block", [] { return Mirrored(HoledBlock()); }, 1, 240000.0 - M_PI * 64 * 40, 0},
        {"the mirrored box", [] { return Mirrored(BRepPrimAPI_MakeBox(100, 60, 40).Shape()); }, 1, 240000.0, 0},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Recognised result = Recognise(c.Make());
        // The compound of remaining faces is there exactly when some face remains.
        EXPECT_EQ(result.Remaining.IsNull(), c.RemainingFaces == 0);
        EXPECT_EQ(CountOf(result.Remaining, TopAbs_FACE), c.RemainingFaces);
        ASSERT_EQ(static_cast<int>(result.Solids.size()), c.Solids);
        EXPECT_NEAR(SolidsVolume(result), c.Volume, 1e-6 * c.Volume);
    }
}

TEST(ApproximateParametricRecognizer, CylinderAndConeSpanTheirFaces)
{
    const Recognised cylinder = Recognise(BRepPrimAPI_MakeCylinder(10, 30).Shape());
    ASSERT_EQ(cylinder.Solids.size(), 1u);
    Bnd_Box box;
    BRepBndLib::Add(cylinder.Solids[0], box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, 0.0, 1e-6);
    EXPECT_NEAR(z1, 30.0, 1e-6);

    // A cone whose face's v range does not start at 0: placed on a raised axis system.
    const TopoDS_Shape raised = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 5), gp::DZ()), 10, 4, 20).Shape();
    const Recognised cone = Recognise(raised);
    ASSERT_EQ(cone.Solids.size(), 1u);
    EXPECT_NEAR(Volume(cone.Solids[0]), Volume(raised), 1e-6 * Volume(raised));
    Bnd_Box coneBox;
    BRepBndLib::Add(cone.Solids[0], coneBox);
    coneBox.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, 5.0, 1e-6);
    EXPECT_NEAR(z1, 25.0, 1e-6);
}

TEST(ApproximateParametricRecognizer, BSplineCylinderIsRecognisedAndSizedByItsBoundary)
{
    // The cylinder r 10 over z in [5, 35], its lateral face converted to a B-spline
    // surface whose parameters have nothing to do with the height.
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 4, 5), gp::DZ()), 10, 30).Shape();
    const TopoDS_Shape nurbs = BRepBuilderAPI_NurbsConvert(cylinder, true).Shape();
    const Recognised result = Recognise(nurbs);
    ASSERT_EQ(result.Solids.size(), 1u);
    EXPECT_NEAR(Volume(result.Solids[0]), M_PI * 100 * 30, 1e-3 * M_PI * 100 * 30);
    Bnd_Box box;
    BRepBndLib::Add(result.Solids[0], box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, 5.0, 1e-3);
    EXPECT_NEAR(z1, 35.0, 1e-3);
    EXPECT_NEAR(0.5 * (x0 + x1), 3.0, 1e-2);
    EXPECT_NEAR(0.5 * (y0 + y1), 4.0, 1e-2);
}

TEST(ApproximateParametricRecognizer, HolesAreNotFilledAndMirroredBossesAreFitted)
{
    // A cylinder face of a hole (material outside) never becomes a solid cylinder: the
    // holed block gives a prism and nothing else, mirrored or not.
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as built");
        const TopoDS_Shape block = mirrored ? Mirrored(HoledBlock()) : HoledBlock();
        const Recognised result = Recognise(block);
        ASSERT_EQ(result.Solids.size(), 1u);
        EXPECT_EQ(CountOf(result.Solids[0], TopAbs_FACE), 7); // 6 prism faces and the hole
    }
    // A mirrored cylinder (a boss) is fitted like the original.
    const TopoDS_Shape boss = Mirrored(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 0, 0), gp::DZ()), 10, 30).Shape());
    const Recognised result = Recognise(boss);
    ASSERT_EQ(result.Solids.size(), 1u);
    EXPECT_NEAR(Volume(result.Solids[0]), M_PI * 100 * 30, 1e-6 * M_PI * 100 * 30);
}

TEST(ApproximateParametricRecognizer, PlateWithABoxOnTopGivesTheSameResultOnEveryRun)
{
    const TopoDS_Shape plate = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(100, 100, 10).Shape(),
                                                BRepPrimAPI_MakeBox(gp_Pnt(40, 40, 10), 20, 20, 30).Shape())
                                   .Shape();
    TopExp_Explorer shells(plate, TopAbs_SHELL);
    ASSERT_TRUE(shells.More());
    const Recognised first = Recognise(plate);
    // The plate's top face (around the boss) and bottom face tie on their key; the stable
    // order keeps the shell's order and seeds the top face first: the plate less the
    // boss's footprint, then the boss down to the plate's top.
    ASSERT_EQ(first.Solids.size(), 2u);
    EXPECT_NEAR(Volume(first.Solids[0]), 96000.0, 1e-6 * 96000.0);
    for (int run = 0; run < 3; ++run) {
        const Recognised again = Recognise(plate);
        ASSERT_EQ(again.Solids.size(), first.Solids.size());
        for (std::size_t i = 0; i < first.Solids.size(); ++i) {
            EXPECT_DOUBLE_EQ(Volume(again.Solids[i]), Volume(first.Solids[i]));
        }
        EXPECT_EQ(CountOf(again.Remaining, TopAbs_FACE), CountOf(first.Remaining, TopAbs_FACE));
    }
    double total = 0.0;
    for (const TopoDS_Shape& solid : first.Solids) {
        total += Volume(solid);
    }
    EXPECT_NEAR(total, 96000.0 + 12000.0, 1e-6 * 108000.0);
}

// Many bodies in one part, and many solids in one body, are refitted together: each comes
// out as it does alone, in the bodies' order, with one shell instanced twice (the same
// shell at two places), an open shell and a free face among them.
TEST(ApproximateParametricRecognizer, ManyBodiesComeOutAsEachDoesAlone)
{
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(300, 0, 0));
    const TopoDS_Shape block = HoledBlock();
    TopoDS_Shape openShell;
    for (TopExp_Explorer shells(BRepPrimAPI_MakeBox(5, 5, 5).Shape(), TopAbs_SHELL); shells.More(); shells.Next()) {
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        TopExp_Explorer faces(shells.Current(), TopAbs_FACE);
        for (int i = 0; i < 5 && faces.More(); ++i, faces.Next()) {
            builder.Add(shell, faces.Current());
        }
        openShell = shell;
    }
    std::vector<TopoDS_Shape> shapes = {
        block,
        BRepPrimAPI_MakeBox(100, 60, 40).Shape(),
        Mirrored(block),
        block.Moved(TopLoc_Location(shift)),
        openShell,
        FilletedBox(80, 50, 30, 5, [](const gp_Pnt& p) { return p.Z() > 29.0; }),
        BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 1, 0, 1).Face(),
        BRepPrimAPI_MakeCone(10, 4, 20).Shape(),
    };
    // Enough closed shells for the part's shells to be refitted in parallel.
    for (int i = 0; i < 40; ++i) {
        shapes.push_back(i % 2 == 0 ? MakeCube(10.0 * i, 200, 0, 2.0 + i % 7)
                                    : HoledBlock().Moved(TopLoc_Location(shift)));
    }
    std::vector<TopoDS_Shape> alone;
    for (const TopoDS_Shape& shape : shapes) {
        for (const TopoDS_Shape& body :
             ResultBodies(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel({shape})))) {
            alone.push_back(body);
        }
    }
    const auto expectSame = [&](const std::vector<TopoDS_Shape>& together) {
        ASSERT_EQ(together.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(together[i].ShapeType(), alone[i].ShapeType());
            EXPECT_EQ(CountOf(together[i], TopAbs_FACE), CountOf(alone[i], TopAbs_FACE));
            EXPECT_NEAR(Volume(together[i]), Volume(alone[i]), 1e-9 * std::max(1.0, std::abs(Volume(alone[i]))));
        }
    };
    {
        SCOPED_TRACE("bodies of one part");
        expectSame(
            ResultBodies(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel(shapes))));
    }
}

TEST(ApproximateParametricRecognizer, OpenShellsFreeFacesAndWireBodiesPassUnchanged)
{
    // An open shell: a box without its top face.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    TopoDS_Shell open;
    BRep_Builder builder;
    builder.MakeShell(open);
    int kept = 0;
    for (TopExp_Explorer faces(box, TopAbs_FACE); faces.More(); faces.Next(), ++kept) {
        if (kept != 5) {
            builder.Add(open, faces.Current());
        }
    }
    const TopoDS_Shape freeFace = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 5, 0, 5).Face();
    TopoDS_Compound mixed;
    builder.MakeCompound(mixed);
    builder.Add(mixed, box);
    builder.Add(mixed, freeFace);
    const TopoDS_Shape wire = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge();
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex();

    const std::vector<TopoDS_Shape> bodies = ResultBodies(
        ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel({open, wire, vertex, mixed})));
    // Open shell, wire, vertex; the box's prism (no face remains: no empty compound) and
    // the free face, which the mixed body also held, in one body of what was not fitted.
    ASSERT_EQ(bodies.size(), 5u);
    EXPECT_TRUE(bodies[0].IsSame(open));
    EXPECT_TRUE(bodies[1].IsSame(wire));
    EXPECT_TRUE(bodies[2].IsSame(vertex));
    EXPECT_NEAR(Volume(bodies[3]), 1000.0, 1e-9);
    ASSERT_EQ(bodies[4].ShapeType(), TopAbs_COMPOUND);
    EXPECT_EQ(CountOf(bodies[4], TopAbs_FACE), 1);
    EXPECT_TRUE(TopoDS_Iterator(bodies[4]).Value().IsSame(freeFace));
}

// Bodies with nothing to fit come back as they are, one body each, whatever they hold:
// loose edges in a general body, unsewn faces (with an edge), a shell and a free face.
TEST(ApproximateParametricRecognizer, BodiesWithNothingToFitComeBackWhole)
{
    BRep_Builder builder;
    const auto compound = [](const std::vector<TopoDS_Shape>& shapes) { return test::MakeCompound(shapes); };
    std::vector<TopoDS_Shape> unsewn;
    for (TopExp_Explorer faces(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), TopAbs_FACE); faces.More(); faces.Next()) {
        unsewn.push_back(BRepBuilderAPI_Copy(faces.Current()).Shape());
    }
    const TopoDS_Shape edgeA = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge();
    const TopoDS_Shape edgeB = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 1, 0), gp_Pnt(1, 1, 0)).Edge();
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex();
    TopoDS_Shell open;
    builder.MakeShell(open);
    builder.Add(open, unsewn[0]);
    builder.Add(open, unsewn[1]);
    const std::vector<TopoDS_Shape> inputs = {compound({edgeA, edgeB, vertex}), compound(unsewn),
                                              compound({unsewn[0], unsewn[1], edgeA}), compound({open, unsewn[3]})};
    const std::vector<TopoDS_Shape> bodies =
        ResultBodies(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel(inputs)));
    ASSERT_EQ(bodies.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_TRUE(bodies[i].IsEqual(inputs[i])) << "body " << i;
    }
}

TEST(ApproximateParametricRecognizer, PartsWithoutBRepAndBadInput)
{
    ModelData_Model model;
    model.AddRoot(ModelData_Part());
    const ModelData_Model result = ModelSimplifier_ApproximateParametricRecognizerTool().Perform(model);
    ASSERT_EQ(result.NumberOfRoots(), 1u);
    EXPECT_TRUE(ModelData_Part::Cast(result.Roots().front()).BRepRepresentation().IsNull());
    EXPECT_THROW(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(ModelData_Model(nullptr)),
                 std::invalid_argument);
    // The predicate has no effect and raises nothing.
    ModelSimplifier_ApproximateParametricRecognizerTool tool;
    tool.SetShapePredicate(nullptr);
    EXPECT_EQ(ResultBodies(tool.Perform(SinglePartModel({BRepPrimAPI_MakeBox(1, 2, 3).Shape()}))).size(), 1u);
}

TEST(ApproximateParametricRecognizer, TinyAndHugeScales)
{
    // Depths of 0.001 model units or less are never fitted: a micrometre-sized box comes
    // back as its faces.
    const Recognised tiny = Recognise(BRepPrimAPI_MakeBox(100e-6, 60e-6, 40e-6).Shape());
    EXPECT_TRUE(tiny.Solids.empty());
    EXPECT_EQ(CountOf(tiny.Remaining, TopAbs_FACE), 6);
    for (double scale : {1e-2, 1e9}) {
        SCOPED_TRACE(scale);
        const Recognised result = Recognise(BRepPrimAPI_MakeBox(100 * scale, 60 * scale, 40 * scale).Shape());
        ASSERT_EQ(result.Solids.size(), 1u);
        EXPECT_NEAR(Volume(result.Solids[0]), 240000.0 * scale * scale * scale,
                    1e-6 * 240000.0 * scale * scale * scale);
        // Every face lies in the fitted prism and is consumed, at any scale (a face whose cut
        // failed at 1e9 used to be left over).
        EXPECT_EQ(CountOf(result.Remaining, TopAbs_FACE), 0);
    }
}

TEST(ApproximateParametricRecognizer, UnboundedAndNonFiniteShapes)
{
    // A half-space passes through unchanged.
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY())).Face();
    const TopoDS_Shape halfSpace = BRepPrimAPI_MakeHalfSpace(plane, gp_Pnt(0, 0, -1)).Solid();
    const std::vector<TopoDS_Shape> bodies =
        ResultBodies(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel({halfSpace})));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0].IsEqual(halfSpace));

    // A box placed by a non-finite location has nothing to fit: no hang, and it comes
    // back as it is, as in the other tools.
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(std::nan(""), 0, 0));
    const TopoDS_Shape moved = BRepPrimAPI_MakeBox(10, 10, 10).Shape().Moved(TopLoc_Location(shift));
    const std::vector<TopoDS_Shape> kept =
        ResultBodies(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel({moved})));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].IsEqual(moved));
}

// A block with a boss on top, as built, mirrored and scaled: no fitted solid reaches
// outside the part's box (a voxel probe just below the grid must miss, not land in the
// bottom cell), and the fitted volume is not more than the part's.
TEST(ApproximateParametricRecognizer, FittedSolidsStayInsideThePart)
{
    const TopoDS_Shape part =
        BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(100, 60, 20).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 30, 20), gp::DZ()), 10, 10).Shape())
            .Shape();
    gp_Trsf scaling;
    scaling.SetScale(gp_Pnt(3, -2, 1), 7.5);
    const struct
    {
        const char* Name;
        TopoDS_Shape Shape;
    } cases[] = {{"as built", part},
                 {"mirrored", Mirrored(part)},
                 {"scaled", BRepBuilderAPI_Transform(part, scaling, true).Shape()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bnd_Box partBox;
        BRepBndLib::Add(c.Shape, partBox, false);
        const double size = std::sqrt(partBox.SquareExtent());
        const Recognised result = Recognise(c.Shape);
        ASSERT_FALSE(result.Solids.empty());
        for (const TopoDS_Shape& solid : result.Solids) {
            Bnd_Box box;
            BRepBndLib::Add(solid, box, false);
            double lo[3], hi[3], plo[3], phi[3];
            box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
            partBox.Get(plo[0], plo[1], plo[2], phi[0], phi[1], phi[2]);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(lo[axis], plo[axis] - 1e-6 * size) << "axis " << axis;
                EXPECT_LE(hi[axis], phi[axis] + 1e-6 * size) << "axis " << axis;
            }
        }
        // The block's prism leaves out the boss's footprint, which the boss's cylinder
        // does not reach down into: less than the part, never more.
        EXPECT_LE(SolidsVolume(result), Volume(c.Shape) * (1.0 + 1e-6));
    }
}
