// Splits that close their cuts: an obround boss on a plate and an obround slot through
// it, with the switches, on the fixtures and their mirror images, judged by validity,
// closedness and volumes.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_HoleGraph.hxx"
#include "AlgoSplitter_SplitDriver.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

constexpr double THE_R = 10.0; // radius of the obround's ends
constexpr double THE_W = 20.0; // distance between the ends' axes
constexpr double THE_H = 15.0; // height of the boss

// An obround (two half cylinders joined by two planar walls) standing at (x, y, z).
TopoDS_Shape Obround(double x, double y, double z, double height)
{
    const TopoDS_Shape ends =
        BRepAlgoAPI_Fuse(test::Cylinder(x, y, z, THE_R, height), test::Cylinder(x + THE_W, y, z, THE_R, height))
            .Shape();
    return BRepAlgoAPI_Fuse(ends, test::Box(x, y - THE_R, z, THE_W, 2 * THE_R, height)).Shape();
}

TopoDS_Shape PlateWithObroundBoss()
{
    return test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 100, 100, 10), Obround(40, 50, 10, THE_H)).Shape());
}

TopoDS_Shape PlateWithObroundSlot()
{
    return test::FirstSolid(BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 10), Obround(40, 50, -1, 12)).Shape());
}

std::vector<TopoDS_Shape> Split(const TopoDS_Shape& solid, bool check, bool sew, bool booleans)
{
    AdvancedGeom_SolidSplitter splitter;
    std::vector<TopoDS_Shape> shapes;
    for (const ModelData_Body& body :
         splitter.Split(ModelData_Solid::Cast(ModelData_Shape(solid)), check, sew, booleans)) {
        shapes.push_back(body.ToOCC());
    }
    return shapes;
}

const double THE_BOSS_VOLUME = (2 * THE_R * THE_W + M_PI * THE_R * THE_R) * THE_H;

TEST(SolidSplit, ObroundBossBecomesTwoClosedSolids)
{
    for (const bool mirror : {false, true}) {
        const TopoDS_Shape input = mirror ? test::Mirrored(PlateWithObroundBoss()) : PlateWithObroundBoss();
        const std::string name = mirror ? "mirrored" : "direct";
        const std::vector<TopoDS_Shape> bodies = Split(input, true, true, true);
        ASSERT_EQ(bodies.size(), 2u) << name;
        for (const TopoDS_Shape& body : bodies) {
            EXPECT_TRUE(BRepCheck_Analyzer(body).IsValid()) << name;
            EXPECT_TRUE(test::IsClosedSolid(body)) << name;
        }
        // The plate is whole again: six faces after its plug merged into the top face.
        EXPECT_EQ(test::CountFaces(bodies[0]), 6) << name;
        EXPECT_NEAR(test::Volume(bodies[0]), 100.0 * 100.0 * 10.0, 1e-6) << name;
        // The boss is closed by one planar cap.
        EXPECT_NEAR(test::Volume(bodies[1]), THE_BOSS_VOLUME, 1e-6) << name;
        EXPECT_NEAR(test::Volume(bodies[0]) + test::Volume(bodies[1]), test::Volume(input), 1e-6) << name;
    }
}

TEST(SolidSplit, ObroundSlotWithAndWithoutBooleans)
{
    const double slotArea = 2 * THE_R * THE_W + M_PI * THE_R * THE_R;
    for (const bool mirror : {false, true}) {
        const TopoDS_Shape input = mirror ? test::Mirrored(PlateWithObroundSlot()) : PlateWithObroundSlot();
        const std::string name = mirror ? "mirrored" : "direct";
        ASSERT_NEAR(test::Volume(input), 100000.0 - slotArea * 10.0, 1e-6);

        // Booleans on: the inside-out slot piece is cut from the plugged plate.
        const std::vector<TopoDS_Shape> cut = Split(input, true, true, true);
        ASSERT_EQ(cut.size(), 1u) << name;
        EXPECT_TRUE(BRepCheck_Analyzer(cut[0]).IsValid()) << name;
        EXPECT_TRUE(test::IsClosedSolid(cut[0])) << name;
        EXPECT_NEAR(test::Volume(cut[0]), test::Volume(input), 1e-6) << name;

        // Booleans off: the slot piece is dropped and the plugged plate stays full.
        const std::vector<TopoDS_Shape> full = Split(input, true, true, false);
        ASSERT_EQ(full.size(), 1u) << name;
        EXPECT_TRUE(test::IsClosedSolid(full[0])) << name;
        EXPECT_EQ(test::CountFaces(full[0]), 6) << name;
        EXPECT_NEAR(test::Volume(full[0]), 100000.0, 1e-6) << name;

        // Openings not sewn: open solids, the plate and the slot wall.
        const std::vector<TopoDS_Shape> open = Split(input, true, false, true);
        ASSERT_EQ(open.size(), 2u) << name;
        for (const TopoDS_Shape& body : open) {
            EXPECT_EQ(body.ShapeType(), TopAbs_SOLID) << name;
            EXPECT_FALSE(test::IsClosedSolid(body)) << name;
        }
    }
}

TEST(SolidSplit, TheCheckerIsAskedOnlyWhenChecking)
{
    for (const bool check : {false, true}) {
        const std::vector<TopoDS_Shape> pieces = BuildShellsFromFaces(OuterShellOfSolid(PlateWithObroundBoss()));
        ASSERT_EQ(pieces.size(), 2u);
        AlgoSplitter_SplitContext context(check, true);
        context.Checker.BuildEdgeTree(pieces);
        BuildHoleGraph(context, pieces);
        GroupHoles(context);
        EXPECT_EQ(context.GroupOrder, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(context.Checker.NumberOfQueries() > 0, check);
        for (const AlgoSplitter_HoleRecord& record : context.HoleRecords) {
            EXPECT_EQ(record.State, AlgoSplitter_HS_Accepted);
            EXPECT_TRUE(IsHolePatchValid(record));
        }
    }
}

} // namespace

namespace {

// A box at 90 <= z <= 100 without its bottom face, turned inside-out: open, and its
// volume integral (which for an open shell depends on the reference point) is negative.
TopoDS_Shape OpenBoxAbove()
{
    const TopoDS_Shape box = test::Box(0, 0, 90, 10, 10, 10);
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
        Bnd_Box b;
        BRepBndLib::Add(it.Current(), b);
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        if (z1 > 90.1) {
            builder.Add(shell, it.Current());
        }
    }
    return shell.Reversed();
}

TEST(SolidSplit, OnlyClosedPiecesAreJudgedByTheirVolume)
{
    const TopoDS_Shape open = OpenBoxAbove();
    GProp_GProps props;
    BRepGProp::VolumeProperties(open, props, false, false, false);
    ASSERT_LT(props.Mass(), 0.0);
    // Kept as it is: an open shell has no inside.
    std::vector<TopoDS_Shape> result = {open};
    ResolveSplitOverlaps(result, false);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0].IsSame(open));
    // A closed inside-out solid is dropped.
    std::vector<TopoDS_Shape> inverted = {ReversedSolid(test::Box(0, 0, 0, 1, 1, 1))};
    ASSERT_LT(test::Volume(inverted[0]), 0.0);
    ResolveSplitOverlaps(inverted, false);
    EXPECT_TRUE(inverted.empty());
}

} // namespace

#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>
#include <ModelData/ModelData_Assembly.hxx>
#include <ModelData/ModelData_Part.hxx>

namespace {

// Finds the one part of a model.
class FirstPart : public ModelData_Model::VoidElementVisitor
{
public:
    ModelData_Part Part{nullptr};
    void Visit(const ModelData_Part& part) override
    {
        if (Part.IsNull()) {
            Part = part;
        }
    }
};

TEST(SolidSplit, TheToolReplacesABodyByItsPiecesWithTheBodysAttributes)
{
    const TopoDS_Shape input = PlateWithObroundBoss();
    ModelData_Part part{Base_UTF16String("plate")};
    ModelData_BRepRepresentation rep;
    const ModelData_Body body = rep.Add(ModelData_Shape(input));
    rep.SetName(body, Base_UTF16String("plate body"));
    TopExp_Explorer face(input, TopAbs_FACE);
    rep.SetName(ModelData_Shape(face.Current()), Base_UTF16String("a face"));
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);

    AdvancedGeom_SolidSplitterTool tool;
    FirstPart found;
    tool.Perform(model).Accept(found);
    ASSERT_FALSE(found.Part.IsNull());
    const ModelData_BRepRepresentation out = found.Part.BRepRepresentation();
    ASSERT_EQ(out.Get().Size(), 2u);
    for (const ModelData_Body& piece : out.Get()) {
        EXPECT_EQ(out.Name(piece), Base_UTF16String("plate body"));
        EXPECT_TRUE(test::IsClosedSolid(piece.ToOCC()));
    }
    // The pieces are made of copied geometry: the face's own attribute does not reach them.
    EXPECT_EQ(out.Name(ModelData_Shape(face.Current())), Base_UTF16String());
    EXPECT_NEAR(test::Volume(out.Get().Element(1).ToOCC()), THE_BOSS_VOLUME, 1e-6);
    // The input is untouched.
    EXPECT_EQ(rep.Get().Size(), 1u);
    EXPECT_NEAR(test::Volume(input), 100.0 * 100.0 * 10.0 + THE_BOSS_VOLUME, 1e-6);
}

} // namespace

namespace {

TEST(SolidSplit, ABodyOfTwoSolidsGivesThePiecesOfEachInOrder)
{
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(0, 0, 200));
    const TopoDS_Shape first = PlateWithObroundBoss();
    const TopoDS_Shape second = BRepBuilderAPI_Transform(PlateWithObroundSlot(), shift, true).Shape();
    BRep_Builder builder;
    TopoDS_Compound both;
    builder.MakeCompound(both);
    builder.Add(both, first);
    builder.Add(both, second);
    ModelData_Part part{Base_UTF16String("two")};
    ModelData_BRepRepresentation rep;
    rep.Add(ModelData_Shape(both));
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    ASSERT_EQ(rep.Get().Element(0).BodyType(), ModelData_BT_Solid);

    FirstPart found;
    AdvancedGeom_SolidSplitterTool().Perform(model).Accept(found);
    const ModelData_BRepRepresentation out = found.Part.BRepRepresentation();
    ASSERT_EQ(out.Get().Size(), 3u);
    EXPECT_NEAR(test::Volume(out.Get().Element(0).ToOCC()), 100000.0, 1e-6);
    EXPECT_NEAR(test::Volume(out.Get().Element(1).ToOCC()), THE_BOSS_VOLUME, 1e-6);
    EXPECT_NEAR(test::Volume(out.Get().Element(2).ToOCC()), test::Volume(second), 1e-6);
}

} // namespace

namespace {

TEST(SolidSplit, TinyAndHugeModelsComeBackWholeOrSplitWithTheirVolume)
{
    for (const double scale : {1e-9, 1e-3, 1e3, 1e12}) {
        gp_Trsf scaling;
        scaling.SetScale(gp_Pnt(0, 0, 0), scale);
        const TopoDS_Shape input = BRepBuilderAPI_Transform(PlateWithObroundBoss(), scaling, true).Shape();
        const std::vector<TopoDS_Shape> bodies = Split(input, true, true, true);
        ASSERT_FALSE(bodies.empty()) << scale;
        double total = 0.0;
        for (const TopoDS_Shape& body : bodies) {
            total += test::Volume(body);
        }
        EXPECT_NEAR(total / test::Volume(input), 1.0, 1e-9) << scale << ": " << bodies.size() << " bodies";
        // At 1e-9 the vertex tolerances (1e-7) exceed the model and OCCT's check refuses it:
        // it comes back whole. Elsewhere the boss comes off.
        EXPECT_EQ(bodies.size(), scale < 1e-6 ? 1u : 2u) << scale;
    }
}

} // namespace
