// Face merging: coincident planes, same surface objects, shared edges, inner loops, and
// the two halves of a ring, whose merge would leave two loops in one wire.
#include "AlgoSplitter_FaceMerging.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

int Children(const TopoDS_Shape& shape)
{
    int n = 0;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        ++n;
    }
    return n;
}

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

// Two half-annuli (radii 5 and 10) in the plane z = 0 sharing their two radial edges.
std::vector<TopoDS_Shape> HalfRings()
{
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln());
    const TopoDS_Vertex p1 = BRepBuilderAPI_MakeVertex(gp_Pnt(10, 0, 0));
    const TopoDS_Vertex p2 = BRepBuilderAPI_MakeVertex(gp_Pnt(-10, 0, 0));
    const TopoDS_Vertex q1 = BRepBuilderAPI_MakeVertex(gp_Pnt(5, 0, 0));
    const TopoDS_Vertex q2 = BRepBuilderAPI_MakeVertex(gp_Pnt(-5, 0, 0));
    const auto arc = [](const TopoDS_Vertex& a, const gp_Pnt& via, const TopoDS_Vertex& b) {
        return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(BRep_Tool::Pnt(a), via, BRep_Tool::Pnt(b)).Value(), a, b)
            .Edge();
    };
    const TopoDS_Edge outerTop = arc(p1, gp_Pnt(0, 10, 0), p2);
    const TopoDS_Edge outerBottom = arc(p2, gp_Pnt(0, -10, 0), p1);
    const TopoDS_Edge innerTop = arc(q1, gp_Pnt(0, 5, 0), q2);
    const TopoDS_Edge innerBottom = arc(q2, gp_Pnt(0, -5, 0), q1);
    const TopoDS_Edge right = BRepBuilderAPI_MakeEdge(q1, p1).Edge();
    const TopoDS_Edge left = BRepBuilderAPI_MakeEdge(p2, q2).Edge();
    BRepBuilderAPI_MakeWire top;
    top.Add(right);
    top.Add(outerTop);
    top.Add(left);
    top.Add(TopoDS::Edge(innerTop.Reversed()));
    BRepBuilderAPI_MakeWire bottom;
    bottom.Add(outerBottom);
    bottom.Add(TopoDS::Edge(right.Reversed()));
    bottom.Add(TopoDS::Edge(innerBottom.Reversed()));
    bottom.Add(TopoDS::Edge(left.Reversed()));
    return {BRepBuilderAPI_MakeFace(plane, top.Wire(), true).Face(),
            BRepBuilderAPI_MakeFace(plane, bottom.Wire(), true).Face()};
}

TEST(SplitterFaceMerging, CoplanarAndSameSurfaceFaces)
{
    // Two rectangles on coincident planes (opposite normals) sharing an edge.
    const TopoDS_Shape fused =
        test::FirstSolid(BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 10, 10, 10), test::Box(10, 0, 0, 10, 10, 10)).Shape());
    TopExp_Explorer shells(fused, TopAbs_SHELL);
    const TopoDS_Shape& shell = shells.Current();
    ASSERT_EQ(test::CountFaces(shell), 10);
    const double area = test::Area(shell);
    const TopoDS_Shape merged = MergeCoplanarFaces(shell);
    EXPECT_TRUE(merged.IsSame(shell));
    EXPECT_EQ(test::CountFaces(merged), 6);
    EXPECT_NEAR(test::Area(merged), area, 1e-6);
    EXPECT_TRUE(BRepCheck_Analyzer(merged).IsValid());

    // A plate with a hole keeps the hole as an inner wire after the merge.
    const TopoDS_Shape plate =
        test::FirstSolid(BRepAlgoAPI_Fuse(test::PlateWithHole(), test::Box(100, 0, 0, 20, 100, 10)).Shape());
    TopExp_Explorer plateShells(plate, TopAbs_SHELL);
    const TopoDS_Shape plateShell = MergeCoplanarFaces(plateShells.Current());
    EXPECT_EQ(test::CountFaces(plateShell), 7);
    EXPECT_TRUE(BRepCheck_Analyzer(plateShell).IsValid());
    int withInnerWire = 0;
    for (TopExp_Explorer it(plateShell, TopAbs_FACE); it.More(); it.Next()) {
        withInnerWire += Children(it.Current()) == 2 ? 1 : 0;
    }
    EXPECT_EQ(withInnerWire, 2);

    // Nothing to merge: the same faces come back.
    const TopoDS_Shape box = test::Box(0, 0, 0, 1, 1, 1);
    TopExp_Explorer boxShell(box, TopAbs_SHELL);
    EXPECT_EQ(test::CountFaces(MergeCoplanarFaces(boxShell.Current())), 6);
}

TEST(SplitterFaceMerging, HalfRingsAreNotMergedIntoTwoLoops)
{
    const std::vector<TopoDS_Shape> halves = HalfRings();
    const double area = test::Area(halves[0]) + test::Area(halves[1]);
    EXPECT_NEAR(area, M_PI * (100 - 25), 1e-6);
    const TopoDS_Shape shell = MergeCoplanarFaces(ShellOf(halves));
    // Either kept as two valid faces or merged into one ring with an inner wire; never one
    // wire of two loops.
    EXPECT_TRUE(BRepCheck_Analyzer(shell).IsValid());
    EXPECT_NEAR(test::Area(shell), area, 1e-6);
    for (TopExp_Explorer it(shell, TopAbs_WIRE); it.More(); it.Next()) {
        EXPECT_TRUE(BRepCheck_Analyzer(it.Current()).IsValid());
    }
    EXPECT_EQ(test::CountFaces(shell), 2);
}

} // namespace

// Merges that build on earlier ones (a merged face merged again, its parts no longer in
// the shell): a row of four cubes fused, each long side four faces in a line, and a 3 x 3
// grid of them, a top and bottom of nine squares each. Each plane ends as one face without
// holes, the area kept.
TEST(SplitterFaceMerging, ChainsOfMergesLeaveOneFacePerPlane)
{
    struct Case
    {
        const char* Name;
        int Columns;
        int Rows;
    };
    const Case cases[] = {{"row of four", 4, 1}, {"three by three", 3, 3}};
    for (const Case& c : cases) {
        TopoDS_Shape fused = test::Box(0, 0, 0, 1, 1, 1);
        for (int i = 0; i < c.Columns; ++i) {
            for (int j = 0; j < c.Rows; ++j) {
                if (i > 0 || j > 0) {
                    fused = BRepAlgoAPI_Fuse(fused, test::Box(i, j, 0, 1, 1, 1)).Shape();
                }
            }
        }
        TopExp_Explorer shells(test::FirstSolid(fused), TopAbs_SHELL);
        ASSERT_TRUE(shells.More()) << c.Name;
        const TopoDS_Shape& shell = shells.Current();
        ASSERT_GT(test::CountFaces(shell), 6) << c.Name;
        const double area = test::Area(shell);
        const TopoDS_Shape merged = MergeCoplanarFaces(shell);
        EXPECT_EQ(test::CountFaces(merged), 6) << c.Name;
        EXPECT_NEAR(test::Area(merged), area, 1e-9 * area) << c.Name;
        EXPECT_TRUE(BRepCheck_Analyzer(merged).IsValid()) << c.Name;
        for (TopExp_Explorer it(merged, TopAbs_FACE); it.More(); it.Next()) {
            EXPECT_EQ(Children(it.Current()), 1) << c.Name;
        }
    }
}
