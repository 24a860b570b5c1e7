// Multi-planar caps: a box fused over the top edge of a larger box comes apart into the
// base and an L-prism, each opening covered by two planar faces; a skew four-edge opening
// gets two triangles sharing a chord; the run-closing tests on their own.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_HoleRecognition.hxx"
#include "AlgoSplitter_MultiPlanarPatch.hxx"
#include "AlgoSplitter_RunClosing.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

bool IsClosedValidSolid(const TopoDS_Shape& shape)
{
    if (shape.ShapeType() != TopAbs_SOLID || !BRepCheck_Analyzer(shape).IsValid()) {
        return false;
    }
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (!BRep_Tool::IsClosed(it.Value())) {
            return false;
        }
    }
    return true;
}

TEST(SplitterMultiPlanar, BoxOverTheTopEdgeComesApartIntoBaseAndLPrism)
{
    for (const bool mirror : {false, true}) {
        TopoDS_Shape input = test::FirstSolid(
            BRepAlgoAPI_Fuse(test::Box(0, 0, 0, 100, 100, 100), test::Box(90, 40, 90, 20, 20, 20)).Shape());
        input = mirror ? test::Mirrored(input) : input;
        // Both openings are multi-planar and each gets two planar faces.
        const std::vector<TopoDS_Shape> pieces = BuildShellsFromFaces(OuterShellOfSolid(input));
        ASSERT_EQ(pieces.size(), 2u) << mirror;
        for (const TopoDS_Shape& piece : pieces) {
            std::vector<AlgoSplitter_HolePtr> holes = FindHoles(piece);
            ASSERT_EQ(holes.size(), 1u) << mirror;
            auto* hole = dynamic_cast<AlgoSplitter_MultiPlanarHole*>(holes[0].get());
            ASSERT_NE(hole, nullptr) << mirror;
            PatchMultiPlanarHole(*hole);
            EXPECT_EQ(hole->Status, 1) << mirror;
            EXPECT_EQ(hole->PatchFaces.size(), 2u) << mirror;
        }

        // Each capped piece closes into its solid: the base 100^3 and the L-prism 6000.
        std::vector<double> volumes;
        for (const TopoDS_Shape& piece : pieces) {
            ASSERT_TRUE(BRep_Tool::IsClosed(piece)) << mirror;
            BRep_Builder builder;
            TopoDS_Solid solid;
            builder.MakeSolid(solid);
            builder.Add(solid, piece);
            EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid()) << mirror;
            volumes.push_back(test::Volume(solid));
        }
        std::sort(volumes.begin(), volumes.end());
        EXPECT_NEAR(volumes[0], 6000.0, 1e-6) << mirror;
        EXPECT_NEAR(volumes[1], 1e6, 1e-3) << mirror;

        // The split caps both openings: the base comes back as the 100^3 box (its top
        // merged back into one face) and the L-prism as its own solid.
        AdvancedGeom_SolidSplitter splitter;
        std::vector<TopoDS_Shape> bodies;
        for (const ModelData_Body& body : splitter.Split(ModelData_Solid::Cast(ModelData_Shape(input)))) {
            bodies.push_back(body.ToOCC());
        }
        ASSERT_EQ(bodies.size(), 2u) << mirror;
        std::sort(bodies.begin(), bodies.end(),
                  [](const TopoDS_Shape& a, const TopoDS_Shape& b) { return test::Volume(a) < test::Volume(b); });
        for (const TopoDS_Shape& body : bodies) {
            EXPECT_TRUE(IsClosedValidSolid(body)) << mirror;
        }
        EXPECT_NEAR(test::Volume(bodies[0]), 6000.0, 1e-6) << mirror;
        EXPECT_NEAR(test::Volume(bodies[1]), 1e6, 1e-3) << mirror;
        EXPECT_EQ(test::CountFaces(bodies[1]), 6) << mirror;
        EXPECT_NEAR(test::FusedVolume(bodies), 1e6 + 6000.0, 1e-3) << mirror;
    }
}

TopoDS_Face Triangle(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c)
{
    return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(a, b, c, true).Wire()).Face();
}

TEST(SplitterMultiPlanar, SkewFourEdgeOpeningGetsTwoTrianglesSharingAChord)
{
    for (const bool mirror : {false, true}) {
        // Two faces of a tetrahedron: their free boundary is a skew quadrilateral.
        const gp_Pnt a(0, 0, 0), b(10, 0, 0), c(0, 10, 0), d(0, 0, 10);
        BRepBuilderAPI_Sewing sewing;
        sewing.Add(Triangle(a, c, b));
        sewing.Add(Triangle(a, b, d));
        sewing.Perform();
        TopoDS_Shape piece;
        for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next()) {
            piece = it.Current();
        }
        ASSERT_FALSE(piece.IsNull());
        piece = mirror ? test::Mirrored(piece) : piece;
        std::vector<AlgoSplitter_HolePtr> holes = FindHoles(piece);
        ASSERT_EQ(holes.size(), 1u) << mirror;
        auto* hole = dynamic_cast<AlgoSplitter_MultiPlanarHole*>(holes[0].get());
        ASSERT_NE(hole, nullptr) << mirror;
        const TopoDS_Shape result = PatchMultiPlanarHole(*hole);
        EXPECT_EQ(hole->Status, 1) << mirror;
        ASSERT_EQ(hole->PatchFaces.size(), 2u) << mirror;
        // The two triangles share exactly one edge (the chord), which is not on the wire.
        TopTools_IndexedMapOfShape first, second, wire;
        TopExp::MapShapes(hole->PatchFaces[0], TopAbs_EDGE, first);
        TopExp::MapShapes(hole->PatchFaces[1], TopAbs_EDGE, second);
        TopExp::MapShapes(hole->Wire, TopAbs_EDGE, wire);
        EXPECT_EQ(first.Extent(), 3) << mirror;
        EXPECT_EQ(second.Extent(), 3) << mirror;
        int shared = 0;
        for (int i = 1; i <= first.Extent(); ++i) {
            if (second.Contains(first(i))) {
                ++shared;
                EXPECT_FALSE(wire.Contains(first(i))) << mirror;
            }
        }
        EXPECT_EQ(shared, 1) << mirror;
        EXPECT_TRUE(BRep_Tool::IsClosed(result)) << mirror;
        // The closed piece is the tetrahedron.
        BRep_Builder builder;
        TopoDS_Solid solid;
        builder.MakeSolid(solid);
        builder.Add(solid, result);
        EXPECT_NEAR(std::abs(test::Volume(solid)), 1000.0 / 6.0, 1e-6) << mirror;
    }
}

TEST(SplitterRunClosing, EdgesPlanesAndChords)
{
    const AlgoSplitter_StraightEdgeSet none;
    const TopoDS_Edge ab = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Edge();
    const TopoDS_Edge cd = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 5, 0), gp_Pnt(10, 5, 0)).Edge();
    const TopoDS_Edge arc =
        BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(0, 0, 0), gp_Pnt(5, 5, 0), gp_Pnt(10, 0, 0)).Value()).Edge();
    // Two parallel straight edges span no plane; a planar arc spans its own.
    EXPECT_FALSE(PlaneOfEdgePair(ab, cd, none).has_value());
    const std::optional<gp_Pln> plane = PlaneOfEdgePair(arc, ab, none);
    ASSERT_TRUE(plane.has_value());
    EXPECT_NEAR(std::abs(plane->Axis().Direction().Z()), 1.0, 1e-9);
    EXPECT_TRUE(IsEdgeOnPlane(arc, *plane));
    EXPECT_TRUE(IsEdgeOnPlane(ab, *plane));
    EXPECT_FALSE(IsEdgeOnPlane(ab, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)).Translated(gp_Vec(0, 1, 0))));

    // Two non-collinear straight edges are closed by the chord into a triangle.
    const TopoDS_Vertex p = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0));
    const TopoDS_Vertex q = BRepBuilderAPI_MakeVertex(gp_Pnt(10, 0, 0));
    const TopoDS_Vertex r = BRepBuilderAPI_MakeVertex(gp_Pnt(10, 10, 0));
    std::vector<TopoDS_Edge> run = {BRepBuilderAPI_MakeEdge(p, q).Edge(), BRepBuilderAPI_MakeEdge(q, r).Edge()};
    const std::pair<TopoDS_Wire, TopoDS_Edge> closed = CloseRunWire(run, false, none);
    ASSERT_FALSE(closed.first.IsNull());
    ASSERT_FALSE(closed.second.IsNull());
    EXPECT_FALSE(MakeOrientedFace(closed.first).IsNull());
    // A chord along a straight edge of the loop conflicts; one meeting it at a shared
    // vertex does not.
    const TopoDS_Edge along = BRepBuilderAPI_MakeEdge(gp_Pnt(2, 0, 0), gp_Pnt(8, 0, 0)).Edge();
    EXPECT_TRUE(FindClosingEdgeConflict(along, {run[0]}, none).IsSame(run[0]));
    EXPECT_TRUE(FindClosingEdgeConflict(closed.second, {run[0], run[1]}, none).IsNull());

    // A run whose ends are distinct vertices at one point cannot be closed (the kernel
    // refuses the zero-length chord): no wire, no exception.
    const TopoDS_Vertex p2 = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0));
    std::vector<TopoDS_Edge> loopRun = {BRepBuilderAPI_MakeEdge(p, q).Edge(), BRepBuilderAPI_MakeEdge(q, r).Edge(),
                                        BRepBuilderAPI_MakeEdge(r, p2).Edge()};
    std::pair<TopoDS_Wire, TopoDS_Edge> degenerate;
    EXPECT_NO_THROW(degenerate = CloseRunWire(loopRun, false, none));
    EXPECT_TRUE(degenerate.first.IsNull());
}

} // namespace
