// The recognition table: one small fixture per hole kind, and the sewer's planar cap,
// inner-loop plug and gate.
#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_HoleRecognition.hxx"
#include "AlgoSplitter_HoleSewerDispatcher.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

TopoDS_Shape ShellOf(const std::vector<TopoDS_Shape>& faces)
{
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Shape& face : faces) {
        builder.Add(shell, face);
    }
    return shell;
}

// The pieces of a solid made by fusing a feature onto a 100 x 100 x 20 box.
std::vector<TopoDS_Shape> PiecesOfBoxWith(const TopoDS_Shape& feature)
{
    const TopoDS_Shape solid = test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 100, 100, 20), feature).Shape());
    return BuildShellsFromFaces(OuterShellOfSolid(solid));
}

// A wedge boss: two parallel sides and two slanted ones.
TopoDS_Shape WedgeBoss()
{
    return BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(30, 70, 20), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 40, 15, 40, 10, 0, 30,
                                 40)
        .Shape();
}

// A patch of a B-spline surface bent in both directions: its boundary is four
// non-planar B-spline curves.
TopoDS_Shape BSplinePatch()
{
    TColgp_Array2OfPnt poles(1, 3, 1, 3);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const double z = (i == 2 ? 3.0 : 0.0) + (j == 2 ? 2.0 : 0.0) + (i == 3 && j == 3 ? 4.0 : 0.0);
            poles(i, j) = gp_Pnt(10.0 * i, 10.0 * j, z);
        }
    }
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0;
    knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 3;
    mults(2) = 3;
    const Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 2, 2);
    return ShellOf({BRepBuilderAPI_MakeFace(surface, 1e-7).Face()});
}

// Two rectangles at right angles sharing an edge: a non-planar opening of straight edges.
TopoDS_Shape OpenBook()
{
    const TopoDS_Shape box = test::Box(0, 0, 0, 10, 10, 10);
    // Two faces of a box meeting along an edge.
    std::vector<TopoDS_Shape> faces;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More() && faces.size() < 3; it.Next()) {
        faces.push_back(it.Current());
    }
    // Faces 0 and 2 of OCCT's box are x = 0 and y = 0, which share the edge x = y = 0.
    return ShellOf({faces[0], faces[2]});
}

struct HoleCase
{
    std::string Name;
    std::function<TopoDS_Shape()> Piece;
    const std::type_info& Kind;
};

TEST(SplitterHoleRecognition, OneFixturePerKind)
{
    const auto boss = [](const std::function<TopoDS_Shape()>& feature) {
        return [feature] {
            const std::vector<TopoDS_Shape> pieces = PiecesOfBoxWith(feature());
            return pieces.size() == 2 ? pieces[1] : TopoDS_Shape();
        };
    };
    const auto base = [](const std::function<TopoDS_Shape()>& feature) {
        return [feature] { return PiecesOfBoxWith(feature()).front(); };
    };
    const std::vector<HoleCase> cases = {
        {"box boss", boss([] { return test::Box(30, 30, 20, 40, 20, 10); }), typeid(AlgoSplitter_BoxHole)},
        {"wedge boss", boss(WedgeBoss), typeid(AlgoSplitter_WedgeHole)},
        {"cylinder boss", boss([] { return test::Cylinder(50, 50, 20, 10, 15); }), typeid(AlgoSplitter_CylinderHole)},
        {"cone boss",
         boss([] { return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(50, 50, 20), gp_Dir(0, 0, 1)), 10, 5, 10).Shape(); }),
         typeid(AlgoSplitter_ConeHole)},
        {"half-torus ring",
         boss([] { return BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(50, 50, 20), gp_Dir(0, 0, 1)), 20, 5).Shape(); }),
         typeid(AlgoSplitter_TorusHole)},
        {"face under a boss", base([] { return test::Box(30, 30, 20, 40, 20, 10); }),
         typeid(AlgoSplitter_InnerWireBoundedHole)},
        {"obround boss", boss([] {
             return BRepAlgoAPI_Fuse(
                        BRepAlgoAPI_Fuse(test::Cylinder(40, 50, 20, 10, 15), test::Cylinder(60, 50, 20, 10, 15))
                            .Shape(),
                        test::Box(40, 40, 20, 20, 20, 15))
                 .Shape();
         }),
         typeid(AlgoSplitter_PlanarHole)},
        {"B-spline patch", BSplinePatch, typeid(AlgoSplitter_BSplineBoundedHole)},
        {"open book", OpenBook, typeid(AlgoSplitter_MultiPlanarHole)},
    };
    for (const HoleCase& c : cases) {
        const TopoDS_Shape piece = c.Piece();
        ASSERT_FALSE(piece.IsNull()) << c.Name;
        const std::vector<AlgoSplitter_HolePtr> holes = FindHoles(piece);
        ASSERT_EQ(holes.size(), 1u) << c.Name;
        const AlgoSplitter_Hole& hole = *holes[0];
        EXPECT_EQ(std::string(typeid(hole).name()), std::string(c.Kind.name())) << c.Name;
        EXPECT_EQ(hole.Status, 1) << c.Name;
        EXPECT_TRUE(HoleBoundaryInShell(hole)) << c.Name;
    }
}

double Volume(const TopoDS_Shape& shell)
{
    BRep_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return test::Volume(solid);
}

TEST(SplitterHoleSewer, PlanarCapInnerLoopPlugAndGate)
{
    for (const bool mirror : {false, true}) {
        TopoDS_Shape feature = test::Box(30, 30, 20, 40, 20, 10);
        TopoDS_Shape block = test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 100, 100, 20), feature).Shape());
        if (mirror) {
            block = test::Mirrored(block);
        }
        const std::vector<TopoDS_Shape> pieces = BuildShellsFromFaces(OuterShellOfSolid(block));
        ASSERT_EQ(pieces.size(), 2u);
        AlgoSplitter_HoleSewerDispatcher sewer;
        // The base: its top face's inner loop gets a plug on the same plane.
        std::vector<AlgoSplitter_HolePtr> baseHoles = FindHoles(pieces[0]);
        ASSERT_EQ(baseHoles.size(), 1u);
        baseHoles[0]->Accept(sewer);
        ASSERT_EQ(baseHoles[0]->PatchFaces.size(), 1u);
        EXPECT_EQ(baseHoles[0]->Status, 1);
        EXPECT_TRUE(BRep_Tool::IsClosed(pieces[0]));
        EXPECT_NEAR(Volume(pieces[0]), 100.0 * 100 * 20, 1e-6) << mirror;
        // The boss as a planar opening.
        AlgoSplitter_PlanarHole asPlanar(pieces[1], FindHoles(pieces[1])[0]->Wire);
        asPlanar.Accept(sewer);
        ASSERT_EQ(asPlanar.PatchFaces.size(), 1u);
        EXPECT_TRUE(sewer.ResultShape().IsSame(pieces[1]));
        EXPECT_TRUE(BRep_Tool::IsClosed(pieces[1]));
        EXPECT_NEAR(Volume(pieces[1]), 40.0 * 20 * 10, 1e-6) << mirror;
        // As a box hole the same piece is rebuilt whole as a 40 x 20 x 10 box (its height
        // measured with the bounding box's tolerance gap).
        AlgoSplitter_BoxHole box(pieces[1], asPlanar.Wire);
        box.Accept(sewer);
        EXPECT_EQ(box.Status, 1);
        EXPECT_NEAR(Volume(sewer.ResultShape()), 40.0 * 20 * 10, 1e-3) << mirror;
    }
    // A hole whose wire is no longer in its piece: the result is cleared and the hole fails.
    const TopoDS_Shape other = ShellOf({});
    const std::vector<TopoDS_Shape> pieces = PiecesOfBoxWith(test::Box(30, 30, 20, 40, 20, 10));
    AlgoSplitter_PlanarHole stale(other, FindHoles(pieces[1])[0]->Wire);
    AlgoSplitter_HoleSewerDispatcher sewer;
    AlgoSplitter_PlanarHole good(pieces[1], stale.Wire);
    good.Accept(sewer);
    ASSERT_FALSE(sewer.ResultShape().IsNull());
    stale.Accept(sewer);
    EXPECT_TRUE(sewer.ResultShape().IsNull());
    EXPECT_EQ(stale.Status, 0);
    EXPECT_TRUE(stale.PatchFaces.empty());
}

} // namespace
