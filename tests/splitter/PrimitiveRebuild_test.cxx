// Box, wedge, cylinder, cone and torus rebuilds: the splits of round holes, bosses and
// pockets on direct and mirrored fixtures (validity, closedness, volumes by BRepGProp,
// the bodies fused against the input), and the rebuild routines on pieces that must not
// pass as primitives.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_BoxRebuild.hxx"
#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_HoleRecognition.hxx"
#include "AlgoSplitter_HoleSewerDispatcher.hxx"
#include "AlgoSplitter_RevolvedRebuild.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeShell.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

std::vector<TopoDS_Shape> Split(const TopoDS_Shape& solid, bool booleans = true)
{
    AdvancedGeom_SolidSplitter splitter;
    std::vector<TopoDS_Shape> shapes;
    for (const ModelData_Body& body :
         splitter.Split(ModelData_Solid::Cast(ModelData_Shape(solid)), true, true, booleans)) {
        shapes.push_back(body.ToOCC());
    }
    return shapes;
}

bool IsClosedValidSolid(const TopoDS_Shape& shape)
{
    if (shape.ShapeType() != TopAbs_SOLID || !BRepCheck_Analyzer(shape).IsValid()) {
        return false;
    }
    bool any = false;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        any = true;
        if (!BRep_Tool::IsClosed(it.Value())) {
            return false;
        }
    }
    return any;
}

TopoDS_Shape Cone(double x, double y, double z, double r1, double r2, double h)
{
    return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(x, y, z), gp_Dir(0, 0, 1)), r1, r2, h).Shape();
}

// The volume of the cylinder and cone primitives as rebuilt: 0.001 longer at each end.
constexpr double THE_W = 0.001;

double FrustumVolume(double r1, double r2, double h)
{
    return M_PI * h / 3.0 * (r1 * r1 + r1 * r2 + r2 * r2);
}

// A block 100 x 100 x 50 with a pocket drafted on all four walls: 30 x 40 at its floor
// (z = 30), 40 x 50 at the top face.
TopoDS_Shape BlockWithDraftedPocket()
{
    const TopoDS_Shape wedge =
        BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(20, 60, 30), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 30, 20, 40, -5, -5, 35, 45)
            .Shape();
    return test::FirstSolid(BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 50), wedge).Shape());
}

// The prismatoid's volume h / 6 (A0 + 4 Am + A1).
double DraftedPocketVolume()
{
    return 20.0 / 6.0 * (30.0 * 40 + 4 * 35.0 * 45 + 40.0 * 50);
}

struct SplitCase
{
    std::string Name;
    std::function<TopoDS_Shape()> Make;
    bool Booleans;
    // Expected volumes of the bodies, largest first; a negative tolerance skips a body.
    std::vector<double> Volumes;
    double Tolerance;
    // The fused bodies exceed the input by what the widened primitives stick out of it.
    double Overhang = 0.0;
};

double PreciseVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, 1e-9);
    return props.Mass();
}

std::vector<double> SortedVolumes(const std::vector<TopoDS_Shape>& bodies)
{
    std::vector<double> v;
    v.reserve(bodies.size());
    for (const TopoDS_Shape& b : bodies) {
        v.push_back(PreciseVolume(b));
    }
    std::sort(v.rbegin(), v.rend());
    return v;
}

TEST(SplitterPrimitives, RoundHolesBossesAndPocketsSplitOnDirectAndMirroredFixtures)
{
    const double plate = 100.0 * 100 * 10;
    const double lblock = 100.0 * 60 * 20 + 40.0 * 60 * 30;
    // The frustum R 10 -> 5 over H 10 has semi-angle atan(0.5); its generatrix range is
    // widened by 0.001 at both ends, i.e. cos(a) * 0.001 along the axis.
    const double a = std::atan(0.5);
    const double dh = std::cos(a) * THE_W;
    const double dr = std::sin(a) * THE_W;
    const std::vector<SplitCase> cases = {
        {"plate minus a through cylinder",
         [] {
             return test::FirstSolid(
                 BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 10), test::Cylinder(50, 50, -1, 10, 12)).Shape());
         },
         true,
         {plate - 1000.0 * M_PI},
         1.0},
        {"plate minus a through cylinder, Booleans off",
         [] {
             return test::FirstSolid(
                 BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 10), test::Cylinder(50, 50, -1, 10, 12)).Shape());
         },
         false,
         {plate},
         1e-3},
        {"cylinder boss on the lower step of an L-block",
         [] { return test::FirstSolid(BRepAlgoAPI_Fuse(test::LBlock(), test::Cylinder(70, 30, 20, 5, 10)).Shape()); },
         true,
         {lblock, 25.0 * M_PI * (10.0 + 2 * THE_W)},
         1e-3,
         25.0 * M_PI * THE_W},
        {"block with a box pocket",
         [] {
             return test::FirstSolid(
                 BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 50), test::Box(20, 20, 30, 30, 40, 21)).Shape());
         },
         true,
         {476000.0},
         1.0},
        {"block with a box pocket, Booleans off",
         [] {
             return test::FirstSolid(
                 BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 50), test::Box(20, 20, 30, 30, 40, 21)).Shape());
         },
         false,
         {500000.0},
         1e-3},
        {"block with a drafted pocket",
         [] { return BlockWithDraftedPocket(); },
         true,
         {500000.0 - DraftedPocketVolume()},
         1e-3},
        {"block with a drafted pocket, Booleans off", [] { return BlockWithDraftedPocket(); }, false, {500000.0}, 1e-3},
        {"cone frustum on an L-block step",
         [] { return test::FirstSolid(BRepAlgoAPI_Fuse(test::LBlock(), Cone(70, 30, 20, 10, 5, 10)).Shape()); },
         true,
         {lblock, FrustumVolume(10 + dr, 5 - dr, 10 + 2 * dh)},
         1e-3,
         25.0 * M_PI * dh},
    };
    for (const SplitCase& c : cases) {
        std::vector<double> first;
        for (const bool mirror : {false, true}) {
            const std::string name = c.Name + (mirror ? " (mirrored)" : "");
            const TopoDS_Shape input = mirror ? test::Mirrored(c.Make()) : c.Make();
            const std::vector<TopoDS_Shape> bodies = Split(input, c.Booleans);
            ASSERT_EQ(bodies.size(), c.Volumes.size()) << name;
            for (const TopoDS_Shape& body : bodies) {
                EXPECT_TRUE(IsClosedValidSolid(body)) << name;
            }
            const std::vector<double> volumes = SortedVolumes(bodies);
            for (std::size_t i = 0; i < volumes.size(); ++i) {
                EXPECT_NEAR(volumes[i], c.Volumes[i], c.Tolerance) << name << " body " << i;
            }
            if (c.Booleans) {
                EXPECT_NEAR(test::FusedVolume(bodies), PreciseVolume(input) + c.Overhang, 1e-3) << name;
            }
            if (mirror) {
                ASSERT_EQ(volumes.size(), first.size()) << name;
                for (std::size_t i = 0; i < volumes.size(); ++i) {
                    EXPECT_NEAR(volumes[i], first[i], 1e-6 * std::abs(first[i])) << name;
                }
            }
            first = volumes;
        }
    }
}

// A cone boss R1 -> R2 over 10 on a 40 x 40 x 10 block, scaled: its rebuilt cone is the
// same on the solid and on its mirror image, at unit scale and far from it, and covers
// the boss's generatrix widened by 0.001 at both ends (the far end of a pointed cone
// comes back as a disc of the widening's radius).
TEST(SplitterPrimitives, ConesRebuildAlikeOnMirroredSolidsAtEveryScale)
{
    struct Case
    {
        const char* Name;
        double R1, R2, Scale;
    };
    const Case cases[] = {
        {"pointed cone", 10.0, 0.0, 1.0},   {"pointed cone at 1e-3", 10.0, 0.0, 1e-3},
        {"frustum", 10.0, 5.0, 1.0},        {"frustum at 1e-3", 10.0, 5.0, 1e-3},
        {"frustum at 1e3", 10.0, 5.0, 1e3}, {"widening frustum", 5.0, 10.0, 1.0},
    };
    for (const Case& c : cases) {
        gp_Trsf scaling;
        scaling.SetScale(gp_Pnt(0, 0, 0), c.Scale);
        const TopoDS_Shape input =
            BRepBuilderAPI_Transform(
                test::FirstSolid(
                    BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 40, 40, 10), Cone(20, 20, 10, c.R1, c.R2, 10)).Shape()),
                scaling, true)
                .Shape();
        const double r1 = c.R1 * c.Scale, r2 = c.R2 * c.Scale, h = 10.0 * c.Scale;
        const double a = std::atan((r1 - r2) / h);
        const double dr = std::sin(a) * THE_W, dh = std::cos(a) * THE_W;
        const double expected = FrustumVolume(r1 + dr, std::abs(r2 - dr), h + 2 * dh);
        for (const bool mirror : {false, true}) {
            const std::string name = std::string(c.Name) + (mirror ? " (mirrored)" : "");
            const std::vector<TopoDS_Shape> bodies = Split(mirror ? test::Mirrored(input) : input);
            ASSERT_EQ(bodies.size(), 2u) << name;
            for (const TopoDS_Shape& body : bodies) {
                EXPECT_TRUE(IsClosedValidSolid(body)) << name;
            }
            const std::vector<double> volumes = SortedVolumes(bodies);
            EXPECT_NEAR(volumes[1], expected, 1e-6 * expected) << name;
        }
    }
}

TEST(SplitterPrimitives, TheLBlockIsMergedBackUnderItsBoss)
{
    for (const bool mirror : {false, true}) {
        const TopoDS_Shape input =
            test::FirstSolid(BRepAlgoAPI_Fuse(test::LBlock(), test::Cylinder(70, 30, 20, 5, 10)).Shape());
        const std::vector<TopoDS_Shape> bodies = Split(mirror ? test::Mirrored(input) : input);
        ASSERT_EQ(bodies.size(), 2u) << mirror;
        std::vector<int> faces = {test::CountFaces(bodies[0]), test::CountFaces(bodies[1])};
        std::sort(faces.begin(), faces.end());
        // The boss: a full cylinder (lateral face and two discs); the block: the L-block's 8 faces.
        EXPECT_EQ(faces, (std::vector<int>{3, 8})) << mirror;
    }
}

TEST(SplitterPrimitives, CrossHoleCutsCleanThroughTheShaft)
{
    for (const bool mirror : {false, true}) {
        const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 10, 100).Shape();
        const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 0, -15), gp_Dir(0, 0, 1)), 3, 30).Shape();
        TopoDS_Shape input = test::FirstSolid(BRepAlgoAPI_Cut(shaft, hole).Shape());
        input = mirror ? test::Mirrored(input) : input;
        const std::vector<TopoDS_Shape> bodies = Split(input);
        ASSERT_EQ(bodies.size(), 1u) << mirror;
        EXPECT_TRUE(IsClosedValidSolid(bodies[0])) << mirror;
        // The shaft is itself a cylinder piece and the hole's wall an inside-out one:
        // cutting the wall out of the rebuilt shaft would give the shaft back 0.002
        // longer, so the shaft comes back as it was, with the whole cross hole.
        EXPECT_NEAR(PreciseVolume(bodies[0]), PreciseVolume(input), 1e-4) << mirror;
        EXPECT_EQ(test::CountFaces(bodies[0]), test::CountFaces(input)) << mirror;
    }
}

// The pieces of a solid and the first hole of piece `index`.
struct PieceHoles
{
    std::vector<TopoDS_Shape> Pieces;
    std::vector<AlgoSplitter_HolePtr> Holes;
    Bnd_Box BodyBox;
};

PieceHoles HolesOfPiece(const TopoDS_Shape& solid, std::size_t index)
{
    PieceHoles result;
    result.Pieces = BuildShellsFromFaces(OuterShellOfSolid(solid));
    for (const TopoDS_Shape& p : result.Pieces) {
        BRepBndLib::Add(p, result.BodyBox, true);
    }
    result.BodyBox.SetGap(0.001);
    if (index < result.Pieces.size()) {
        result.Holes = FindHoles(result.Pieces[index]);
    }
    return result;
}

TEST(SplitterPrimitives, HalfCylinderLyingOnABoxIsRebuiltAtItsOwnAngle)
{
    // A half cylinder r 10 along x lying flat on a box, and its mirror image.
    for (const bool mirror : {false, true}) {
        const TopoDS_Shape half =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 20, 10), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)), 10, 50, M_PI).Shape();
        TopoDS_Shape input = test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(-10, 0, 0, 70, 40, 10), half).Shape());
        input = mirror ? test::Mirrored(input) : input;
        const std::vector<TopoDS_Shape> bodies = Split(input);
        ASSERT_EQ(bodies.size(), 2u) << mirror;
        const std::vector<double> volumes = SortedVolumes(bodies);
        // Angle pi + 0.002 and length 50.002.
        EXPECT_NEAR(volumes[1], 0.5 * (M_PI + 2 * THE_W) * 100.0 * (50 + 2 * THE_W), 1e-3) << mirror;
        // The ends stick out of the box by 0.001 each (the angle's widening dips into the box).
        EXPECT_NEAR(test::FusedVolume(bodies), PreciseVolume(input) + M_PI * 100.0 * THE_W, 1e-3) << mirror;
        // The rebuilt half cylinder lies above the box top (z = 10) but for the widening.
        for (const TopoDS_Shape& b : bodies) {
            if (std::abs(test::Volume(b) - volumes[1]) < 1.0) {
                Bnd_Box box;
                BRepBndLib::Add(b, box);
                double x0, y0, z0, x1, y1, z1;
                box.Get(x0, y0, z0, x1, y1, z1);
                EXPECT_GT(z0, 10.0 - 0.02) << mirror;
                EXPECT_NEAR(z1, 20.0, 1e-3) << mirror;
            }
        }
    }
}

TEST(SplitterPrimitives, TurnedHalfCylinderComesBackInItsOwnQuadrant)
{
    // A cylinder along x whose surface's X direction is turned by 3 pi / 4 about the axis,
    // half sunk into a box: the piece above the box covers u in [pi / 4, 5 pi / 4] of its
    // surface. Direct and mirrored (the mirrored surface's system is left-handed: a
    // rotation about the surface's axis instead of the primitive's puts it in the box).
    for (const bool mirror : {false, true}) {
        const gp_Dir turned(0, std::cos(3 * M_PI / 4), std::sin(3 * M_PI / 4));
        const TopoDS_Shape cylinder =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 20, 10), gp_Dir(1, 0, 0), turned), 10, 50).Shape();
        TopoDS_Shape input = test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(-10, 0, 0, 70, 40, 10), cylinder).Shape());
        input = mirror ? test::Mirrored(input) : input;
        const std::vector<TopoDS_Shape> bodies = Split(input);
        ASSERT_EQ(bodies.size(), 2u) << mirror;
        const std::vector<double> volumes = SortedVolumes(bodies);
        EXPECT_NEAR(volumes[1], 0.5 * (M_PI + 2 * THE_W) * 100.0 * (50 + 2 * THE_W), 1e-3) << mirror;
        for (const TopoDS_Shape& b : bodies) {
            if (std::abs(PreciseVolume(b) - volumes[1]) < 1.0) {
                Bnd_Box box;
                BRepBndLib::Add(b, box);
                double x0, y0, z0, x1, y1, z1;
                box.Get(x0, y0, z0, x1, y1, z1);
                EXPECT_GT(z0, 10.0 - 0.02) << mirror;
                EXPECT_NEAR(z1, 20.0, 1e-3) << mirror;
                EXPECT_NEAR(y0, 10.0, 1e-3) << mirror;
                EXPECT_NEAR(y1, 30.0, 1e-3) << mirror;
            }
        }
    }
}

TEST(SplitterPrimitives, TwoHalfFacesNinetyDegreesApartCoverAFullTurn)
{
    // Two half-cylinder faces on two surface objects whose X directions are 90 degrees
    // apart, direct and mirrored.
    for (const bool mirror : {false, true}) {
        const gp_Ax2 ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
        const gp_Ax2 ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0));
        const Handle(Geom_CylindricalSurface) s1 = new Geom_CylindricalSurface(ax1, 5);
        const Handle(Geom_CylindricalSurface) s2 = new Geom_CylindricalSurface(ax2, 5);
        // s1 over u in [0, pi]; s2 over u in [pi/2, 3 pi/2], i.e. [pi, 2 pi] of s1.
        TopoDS_Face f1 = BRepBuilderAPI_MakeFace(s1, 0, M_PI, 0, 10, 1e-7).Face();
        TopoDS_Face f2 = BRepBuilderAPI_MakeFace(s2, M_PI / 2, 3 * M_PI / 2, 0, 10, 1e-7).Face();
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        builder.Add(shell, f1);
        builder.Add(shell, f2);
        TopoDS_Shape piece = mirror ? test::Mirrored(shell) : TopoDS_Shape(shell);
        TopoDS_Iterator first(piece);
        const Handle(Geom_ElementarySurface) reference =
            Handle(Geom_ElementarySurface)::DownCast(FaceBasisSurface(TopoDS::Face(first.Value())));
        const HoleParameterRange range = SurfaceParameterRange(reference, piece);
        ASSERT_FALSE(range.IsVoid);
        EXPECT_NEAR(range.UMax - range.UMin, 2 * M_PI, 1e-9) << mirror;
        EXPECT_NEAR(range.VMax - range.VMin, 10 + 2 * THE_W, 1e-6) << mirror;
    }
}

TEST(SplitterPrimitives, MirroredTubeAngleTable)
{
    struct Row
    {
        double Lo, Hi;
        bool Fails;
    };
    for (const Row& row : {Row{0, M_PI / 2, false}, Row{M_PI / 4, M_PI / 2, false}, Row{-M_PI / 2, M_PI / 2, false},
                           Row{0, 3 * M_PI / 2, true}, Row{M_PI / 4, M_PI, true}}) {
        const bool fails =
            IsMirroredTubeAngleInside(row.Lo, row.Lo, row.Hi) || IsMirroredTubeAngleInside(row.Hi, row.Lo, row.Hi);
        EXPECT_EQ(fails, row.Fails) << row.Lo << " " << row.Hi;
    }
    EXPECT_FALSE(IsMirroredTubeAngleInside(M_PI, 0, 2 * M_PI));
}

TEST(SplitterPrimitives, BossEndingOnTheBodysTopIsInsideTheBodyBox)
{
    // The boss top is the body's top: the rebuilt cylinder ends 0.001 above it, on the
    // body box's gap; a height of five values must all pass (rounding decided before).
    for (const double h : {7.0, 9.3, 10.0, 12.7, 15.1}) {
        const TopoDS_Shape input = test::FirstSolid(
            BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 100, 100, 10), test::Cylinder(50, 50, 10, 5, h)).Shape());
        PieceHoles ph = HolesOfPiece(input, 1);
        ASSERT_FALSE(ph.Holes.empty()) << h;
        AlgoSplitter_HoleSewerDispatcher sewer;
        sewer.SetBodyBox(ph.BodyBox);
        AlgoSplitter_Hole& hole = *ph.Holes.front();
        ASSERT_NE(dynamic_cast<AlgoSplitter_CylinderHole*>(&hole), nullptr) << h;
        hole.Accept(sewer);
        EXPECT_EQ(hole.Status, 1) << h;
        // A body box that does not reach the boss's top fails it.
        Bnd_Box low;
        BRepBndLib::Add(ph.Pieces[0], low, true);
        EXPECT_FALSE(IsInsideBodyBox(sewer.ResultShape(), low)) << h;
    }
}

// An open shell of the faces of `solid` except the one whose centre is highest.
TopoDS_Shape OpenTop(const TopoDS_Shape& solid)
{
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    double top = -1e100;
    TopoDS_Shape skip;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        Bnd_Box box;
        BRepBndLib::Add(it.Current(), box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (z0 > top) {
            top = z0;
            skip = it.Current();
        }
    }
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        if (!it.Current().IsSame(skip)) {
            builder.Add(shell, it.Current());
        }
    }
    return shell;
}

TopoDS_Shape Prism(const std::vector<gp_Pnt>& base, const gp_Vec& along)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : base) {
        polygon.Add(p);
    }
    polygon.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), along).Shape();
}

TEST(SplitterPrimitives, BoxesAndWedgesAreRebuiltOnlyWhenThePieceIsOne)
{
    AlgoSplitter_HoleSewerDispatcher sewer;
    struct Row
    {
        std::string Name;
        TopoDS_Shape Solid;
        bool Wedge;
        int Status;
    };
    const std::vector<Row> rows = {
        {"box", test::Box(0, 0, 0, 10, 20, 30), false, 1},
        {"sheared prism", Prism({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}}, gp_Vec(5, 0, 30)), false, 0},
        {"wedge",
         BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 10, 30, 20, 2, 3, 8, 17)
             .Shape(),
         true, 1},
        {"trapezoid-based piece", Prism({{0, 0, 0}, {10, 0, 0}, {7, 20, 0}, {3, 20, 0}}, gp_Vec(0, 0, 30)), true, 0},
    };
    for (const Row& row : rows) {
        for (const bool mirror : {false, true}) {
            const std::string name = row.Name + (mirror ? " (mirrored)" : "");
            const TopoDS_Shape piece = OpenTop(mirror ? test::Mirrored(row.Solid) : row.Solid);
            const std::vector<AlgoSplitter_HolePtr> holes = FindHoles(piece);
            ASSERT_EQ(holes.size(), 1u) << name;
            std::unique_ptr<AlgoSplitter_Hole> hole;
            if (row.Wedge) {
                hole.reset(new AlgoSplitter_WedgeHole(piece, holes[0]->Wire));
            } else {
                hole.reset(new AlgoSplitter_BoxHole(piece, holes[0]->Wire));
            }
            hole->Accept(sewer);
            EXPECT_EQ(hole->Status, row.Status) << name;
            if (row.Status == 1) {
                EXPECT_NEAR(test::Volume(sewer.ResultShape()), test::Volume(row.Solid), 1e-3) << name;
            } else {
                EXPECT_TRUE(sewer.ResultShape().IsSame(piece)) << name;
            }
        }
    }
}

} // namespace
