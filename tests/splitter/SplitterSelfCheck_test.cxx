// A split is returned only when its pieces give the solid back: the check on hand-made
// pieces, and solids that once came out with material added, lost or invalid (a mirrored
// own location, a 1e12 geometry scale, the sample collar), judged by validity,
// closedness and volumes.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AlgoSplitter_PieceCheck.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace vorna;

namespace {

std::vector<TopoDS_Shape> Split(const TopoDS_Shape& solid)
{
    AdvancedGeom_SolidSplitter splitter;
    std::vector<TopoDS_Shape> shapes;
    for (const ModelData_Body& body : splitter.Split(ModelData_Solid::Cast(ModelData_Shape(solid)))) {
        shapes.push_back(body.ToOCC());
    }
    return shapes;
}

TopoDS_Shape Scaled(const TopoDS_Shape& shape, double factor)
{
    gp_Trsf scaling;
    scaling.SetScale(gp_Pnt(0, 0, 0), factor);
    return BRepBuilderAPI_Transform(shape, scaling, true).Shape();
}

gp_Trsf Mirror()
{
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    return mirror;
}

// The solid placed by a mirror in its own location, which OCCT accepts only when asked
// not to raise.
TopoDS_Shape WithMirroredLocation(const TopoDS_Shape& shape)
{
    return shape.Located(TopLoc_Location(Mirror()), false);
}

// The same solid with its location written into the geometry.
TopoDS_Shape Placed(const TopoDS_Shape& shape)
{
    return BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), shape.Location().Transformation(), true).Shape();
}

// A 40 x 40 x 10 block with a cone of base radius 10 and top radius `top`, 10 high, on it.
TopoDS_Shape BlockWithCone(double top)
{
    const TopoDS_Shape cone =
        BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(20, 20, 10), gp_Dir(0, 0, 1)), 10.0, top, 10.0).Shape();
    return test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 40, 40, 10), cone).Shape());
}

// A 100 x 100 x 20 block with the upper half of a torus (radii 20 and 5) on its top.
TopoDS_Shape BlockWithTorusRing()
{
    const TopoDS_Shape ring = BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(50, 50, 20), gp_Dir(0, 0, 1)), 20, 5).Shape();
    return test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 100, 100, 20), ring).Shape());
}

// The diagonal of the shape's bounding box.
double Diagonal(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    return std::sqrt(box.SquareExtent());
}

// The bodies are the input itself, or valid closed solids that, fused, have the input's
// volume within the 0.001 widening of rebuilt primitives over the input's area.
void ExpectTheSolidBack(const TopoDS_Shape& input, const std::vector<TopoDS_Shape>& bodies, const std::string& label)
{
    ASSERT_FALSE(bodies.empty()) << label;
    if (bodies.size() == 1 && bodies.front().IsSame(input)) {
        return;
    }
    for (const TopoDS_Shape& body : bodies) {
        EXPECT_TRUE(BRepCheck_Analyzer(body).IsValid()) << label;
        EXPECT_TRUE(test::IsClosedSolid(body)) << label;
    }
    const TopoDS_Shape placed = Placed(input);
    const double volume = test::Volume(placed);
    EXPECT_NEAR(test::FusedVolume(bodies), volume, 1e-6 * volume + 0.001 * test::Area(placed))
        << label << ", " << bodies.size() << " bodies";
}

TEST(SplitterPieceCheck, PiecesThatDoNotGiveTheSolidBackAreRefused)
{
    const TopoDS_Shape block = test::Box(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape shell = internal::OuterShellOfSolid(block);
    const TopoDS_Shape lower = test::Box(0, 0, 0, 10, 10, 5);
    const TopoDS_Shape upper = test::Box(0, 0, 5, 10, 10, 5);
    const TopoDS_Shape upperShell = internal::OuterShellOfSolid(upper);
    TopoDS_Shape openSolid;
    BRep_Builder builder;
    {
        // The lower half without its top face: an open solid.
        TopoDS_Shell open;
        builder.MakeShell(open);
        for (TopExp_Explorer it(lower, TopAbs_FACE); it.More(); it.Next()) {
            Bnd_Box box;
            BRepBndLib::Add(it.Current(), box);
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            if (z0 < 4.0) {
                builder.Add(open, it.Current());
            }
        }
        TopoDS_Solid solid;
        builder.MakeSolid(solid);
        builder.Add(solid, open);
        openSolid = solid;
    }
    struct Case
    {
        const char* Name;
        std::vector<TopoDS_Shape> Pieces;
        bool Closed;
        bool Sound;
    };
    const Case cases[] = {
        {"two halves", {lower, upper}, true, true},
        {"the block itself", {block}, true, true},
        {"one half: material lost", {lower}, true, false},
        {"a half twice over: material added", {lower, upper, test::Box(0, 0, 2, 10, 10, 5)}, true, false},
        {"a piece inside-out", {lower, upper.Reversed()}, true, false},
        {"a shell where a solid is due", {lower, upperShell}, true, false},
        {"an open piece", {openSolid, upper}, true, false},
        {"open pieces allowed", {lower, upperShell}, false, true},
        {"nothing", {}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(internal::ArePiecesSound(shell, c.Pieces, c.Closed), c.Sound) << c.Name;
    }
    // The widening of rebuilt primitives is allowed: 0.001 past each of the block's faces.
    EXPECT_TRUE(internal::ArePiecesSound(shell, {lower, test::Box(-0.001, -0.001, 5, 10.002, 10.002, 5.001)}, true));
}

TEST(SplitterPieceCheck, MirroredLocationsAndHugeScalesGiveTheSolidBack)
{
    struct Case
    {
        const char* Name;
        TopoDS_Shape Solid;
    };
    const Case cases[] = {
        {"L block, mirrored own location", WithMirroredLocation(test::LBlock())},
        {"plate with hole, mirrored own location", WithMirroredLocation(test::PlateWithHole())},
        {"pocketed block, mirrored own location", WithMirroredLocation(test::BlockWithPocket())},
        {"pocketed block at 1e12", Scaled(test::BlockWithPocket(), 1e12)},
        {"cone boss at 1e12", Scaled(BlockWithCone(0.0), 1e12)},
        {"frustum boss at 1e12, mirrored", test::Mirrored(Scaled(BlockWithCone(5.0), 1e12))},
    };
    for (const Case& c : cases) {
        const double before = test::Volume(Placed(c.Solid));
        const int faces = test::CountFaces(c.Solid);
        const std::vector<TopoDS_Shape> bodies = Split(c.Solid);
        ExpectTheSolidBack(c.Solid, bodies, c.Name);
        // The caller's solid is left as it was.
        EXPECT_EQ(test::Volume(Placed(c.Solid)), before) << c.Name;
        EXPECT_EQ(test::CountFaces(c.Solid), faces) << c.Name;
    }
}

std::vector<double> SortedVolumes(const std::vector<TopoDS_Shape>& bodies)
{
    std::vector<double> volumes;
    volumes.reserve(bodies.size());
    for (const TopoDS_Shape& body : bodies) {
        volumes.push_back(test::Volume(Placed(body)));
    }
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

// Cone and frustum bosses split into the block and the boss from 1e-3 to 1e12, placed
// directly, mirrored in their geometry or mirrored by their own location: the kernel
// builds the rebuilt cone with a tolerance of 1e-7, which its vertices missed by more
// from 1e9 up (the piece failed the analyzer and the solid came back whole). Below 1e-3
// the fixed widening of rebuilt primitives is larger than the boss, and the input comes
// back as it was (at 1e-9 the input itself fails the analyzer).
TEST(SplitterPieceCheck, ConeBossesSplitAtEveryScaleAndPlacement)
{
    const double scales[] = {1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e10, 1e11, 1e12};
    for (const double top : {0.0, 5.0}) {
        const TopoDS_Shape unit = BlockWithCone(top);
        for (const double scale : scales) {
            const TopoDS_Shape scaled = Scaled(unit, scale);
            const std::pair<const char*, TopoDS_Shape> placements[] = {
                {"direct", scaled},
                {"mirrored", test::Mirrored(scaled)},
                {"mirrored location", WithMirroredLocation(scaled)}};
            for (const auto& placement : placements) {
                const std::string label = std::string(top > 0.0 ? "frustum" : "cone") + " boss at " +
                                          std::to_string(scale) + ", " + placement.first;
                const TopoDS_Shape& solid = placement.second;
                const std::vector<TopoDS_Shape> bodies = Split(solid);
                ASSERT_FALSE(bodies.empty()) << label;
                // At 1e-9 OCCT's fixed vertex tolerance (1e-7) exceeds the solid and its
                // own check refuses it: it comes back whole.
                if (scale < 1e-6) {
                    EXPECT_TRUE(bodies.size() == 1 && bodies.front().IsSame(solid)) << label;
                    continue;
                }
                ASSERT_EQ(bodies.size(), 2u) << label;
                for (const TopoDS_Shape& body : bodies) {
                    EXPECT_TRUE(BRepCheck_Analyzer(body).IsValid()) << label;
                    EXPECT_TRUE(test::IsClosedSolid(body)) << label;
                }
                // Fused, the pieces hold the solid and at most the widening of the boss:
                // 1.5 % of the solid at 1e-3 and below, where the widening is a tenth of
                // the boss's height, and a millionth from 1 up.
                const double volume = test::Volume(Placed(solid));
                const double fused = test::FusedVolume(bodies);
                EXPECT_GE(fused, volume * (1.0 - 1e-6)) << label;
                EXPECT_LE(fused, volume * (1.0 + (scale < 1.0 ? 0.015 : 1e-4))) << label;
            }
        }
    }
}

// A solid placed by a mirror or a scale in its own location splits as the solid it
// places, built in place.
TEST(SplitterPieceCheck, AMirroredOrScaledOwnLocationSplitsAsTheSolidItPlaces)
{
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(1, 2, 3), 2.0);
    gp_Trsf mirrorAndMove = Mirror();
    mirrorAndMove.SetTranslationPart(gp_Vec(5, -7, 11));
    struct Case
    {
        const char* Name;
        TopoDS_Shape Solid;
        std::size_t Bodies;
    };
    const Case cases[] = {
        {"L block", test::LBlock(), 1},
        {"plate with hole", test::PlateWithHole(), 1},
        {"box with boss", test::BoxWithBoss(), 2},
        {"block with frustum", BlockWithCone(5.0), 2},
    };
    for (const Case& c : cases) {
        for (const gp_Trsf& placement : {Mirror(), mirrorAndMove, scale}) {
            const std::string name =
                std::string(c.Name) + (placement.IsNegative() ? ", mirrored" : ", scaled") + " own location";
            const TopoDS_Shape located = c.Solid.Located(TopLoc_Location(placement), false);
            const std::vector<TopoDS_Shape> bodies = Split(located);
            ASSERT_EQ(bodies.size(), c.Bodies) << name;
            ExpectTheSolidBack(located, bodies, name);
            const std::vector<double> volumes = SortedVolumes(bodies);
            const std::vector<double> inPlace = SortedVolumes(Split(Placed(located)));
            ASSERT_EQ(volumes.size(), inPlace.size()) << name;
            for (std::size_t i = 0; i < volumes.size(); ++i) {
                EXPECT_NEAR(volumes[i], inPlace[i], 1e-9 * inPlace[i]) << name;
            }
        }
    }
}

// A 100 x 100 x 20 block with a box pocket, a through hole, a cylindrical boss and a cone
// frustum boss, scaled by 1.78.
TopoDS_Shape BlockWithFourFeatures()
{
    TopoDS_Shape block = test::FirstSolid(
        BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 20), test::Box(29.692, 29.692, 14.881, 15.616, 15.616, 6.119))
            .Shape());
    block = test::FirstSolid(BRepAlgoAPI_Cut(block, test::Cylinder(62.5, 37.5, -1, 7.512, 22)).Shape());
    block = test::FirstSolid(BRepAlgoAPI_Fuse(block, test::Cylinder(62.5, 62.5, 20, 9.511, 3.311)).Shape());
    const TopoDS_Shape cone =
        BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(62.5, 12.5, 20), gp_Dir(0, 0, 1)), 7.751, 3.876, 11.3).Shape();
    block = test::FirstSolid(BRepAlgoAPI_Fuse(block, cone).Shape());
    return Scaled(block, 1.78292);
}

// The same solid anywhere gives the same pieces, moved: the pocket's wall is cut out of
// the block wherever the block is placed (an exact cut of its coplanar faces off the
// axes once split the pocket off as a solid of its own).
TEST(SplitterPieceCheck, AMovedSolidSplitsIntoTheSamePieces)
{
    gp_Trsf turned;
    turned.SetValues(0.763058557009336, -0.488771169064041, 0.422899967919839, -1000, 0.422899967983993,
                     0.872372975823086, 0.24519585667933, -1000, -0.488771169008533, -0.00825441368866645,
                     0.872372975854186, -1000);
    gp_Trsf turnedAndMirrored = turned;
    turnedAndMirrored.Multiply(Mirror());
    const TopoDS_Shape block = BlockWithFourFeatures();
    const std::vector<double> inPlace = SortedVolumes(Split(block));
    ASSERT_EQ(inPlace.size(), 3u);
    for (const gp_Trsf& placement : {turned, turnedAndMirrored}) {
        for (const bool asLocation : {false, true}) {
            const std::string name = std::string(placement.IsNegative() ? "mirrored" : "turned") +
                                     (asLocation ? ", own location" : ", in the geometry");
            const TopoDS_Shape placed = asLocation ? block.Located(TopLoc_Location(placement), false)
                                                   : BRepBuilderAPI_Transform(block, placement, true).Shape();
            const std::vector<TopoDS_Shape> bodies = Split(placed);
            ExpectTheSolidBack(placed, bodies, name);
            const std::vector<double> volumes = SortedVolumes(bodies);
            ASSERT_EQ(volumes.size(), inPlace.size()) << name;
            for (std::size_t i = 0; i < volumes.size(); ++i) {
                EXPECT_NEAR(volumes[i], inPlace[i], 1e-6 * inPlace.back()) << name;
            }
        }
    }
}

// The collar beside a bore of a motor casing: pieces that leave part of the collar
// uncovered must not be returned.
TEST(SplitterCorpus, TheCollarIsCoveredByItsBodies)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    TopoDS_Shape model;
    BRep_Builder builder;
    ASSERT_TRUE(BRepTools::Read(model, (dir + "/collar_solid.brep").c_str(), builder));
    const TopoDS_Shape solid = test::FirstSolid(model);
    const std::vector<TopoDS_Shape> bodies = Split(solid);
    ExpectTheSolidBack(solid, bodies, "collar");
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const TopoDS_Shape& body : bodies) {
        builder.Add(all, body);
    }
    BRepAlgoAPI_Cut uncovered(solid, all);
    uncovered.SetFuzzyValue(1e-6);
    ASSERT_TRUE(uncovered.IsDone());
    EXPECT_LT(std::abs(test::Volume(uncovered.Shape())), 1e-6 * test::Volume(solid)) << bodies.size() << " bodies";
}

} // namespace

// The same solid built at 1e-3, 1 and 1e12 splits into the same pieces, scaled: as many,
// each valid, with the volumes of the unit-scale pieces scaled (within the 0.001 widening
// of rebuilt primitives at both scales).
TEST(SplitterPieceCheck, ASolidSplitsAlikeAtEveryScale)
{
    struct Case
    {
        const char* Name;
        TopoDS_Shape Solid;
        std::vector<double> Scales;
    };
    const Case cases[] = {
        {"box with boss", test::BoxWithBoss(), {1e-6, 1e-3, 1e12}},
        {"pocketed block", test::BlockWithPocket(), {1e-6, 1e-3, 1e12}},
        {"L block", test::LBlock(), {1e-6, 1e-3, 1e12}},
        {"cone boss", BlockWithCone(0.0), {1e-6, 1e-3, 1e12}},
        {"frustum boss", BlockWithCone(5.0), {1e-6, 1e-3, 1e12}},
        {"half-torus ring", BlockWithTorusRing(), {1e-6, 1e-3, 1e9, 1e12}},
    };
    for (const Case& c : cases) {
        const std::vector<double> unit = SortedVolumes(Split(c.Solid));
        const double area = test::Area(c.Solid);
        const double size = Diagonal(c.Solid);
        for (const double scale : c.Scales) {
            const std::string label = std::string(c.Name) + " at " + std::to_string(scale);
            const TopoDS_Shape scaled = Scaled(c.Solid, scale);
            const std::vector<TopoDS_Shape> bodies = Split(scaled);
            ExpectTheSolidBack(scaled, bodies, label);
            const std::vector<double> volumes = SortedVolumes(bodies);
            EXPECT_EQ(volumes.size(), unit.size()) << label << " of " << unit.size();
            if (volumes.size() != unit.size()) {
                continue;
            }
            // The widening is 0.001 at unit scale and at 1e-3 or more, and at most 2 % of
            // the solid's diagonal where that is less (solids shrunk below 0.05 across),
            // over the scaled area.
            const double widening = 0.001 * area + area * std::min(0.001 / scale, 0.02 * size);
            const double cube = scale * scale * scale;
            for (std::size_t i = 0; i < unit.size(); ++i) {
                EXPECT_NEAR(volumes[i] / cube, unit[i], 1e-6 * unit[i] + widening) << label << ", piece " << i;
            }
        }
    }
}
