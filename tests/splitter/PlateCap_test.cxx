// B-spline plate caps: a prism on a closed B-spline profile fused onto a horizontal
// cylinder comes apart into the prism closed by one plate face and the cylinder, direct
// and mirrored; a cap beyond its bound is refused without touching the shared edges.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_HoleRecognition.hxx"
#include "AlgoSplitter_PlateCap.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_TEdge.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

// A prism 20 high on a closed periodic B-spline profile (a wavy ring of mean radius 8 at
// z = 10) standing in a horizontal cylinder of radius 20 along x.
TopoDS_Shape ProfilePrismOnCylinder()
{
    const int n = 8;
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double r = 8.0 + (i % 2 == 0 ? 1.0 : -1.0);
        points->SetValue(i + 1, gp_Pnt(50 + r * std::cos(t), r * std::sin(t), 10));
    }
    GeomAPI_Interpolate interpolate(points, true, 1e-7);
    interpolate.Perform();
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge();
    const TopoDS_Face profile = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(edge).Wire()).Face();
    const TopoDS_Shape prism = BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, 20)).Shape();
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 20, 100).Shape();
    return test::FirstSolid(BRepAlgoAPI_Fuse(cylinder, prism).Shape());
}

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

// The B-spline-bounded hole of the pieces of the solid, with its piece index.
struct PlateHole
{
    std::vector<TopoDS_Shape> Pieces;
    std::vector<AlgoSplitter_HolePtr> Holes;
    AlgoSplitter_BSplineBoundedHole* Hole = nullptr;
};

void FindPlateHole(const TopoDS_Shape& solid, PlateHole& found)
{
    found.Pieces = BuildShellsFromFaces(OuterShellOfSolid(solid));
    for (const TopoDS_Shape& piece : found.Pieces) {
        for (AlgoSplitter_HolePtr& hole : FindHoles(piece)) {
            if (found.Hole == nullptr) {
                found.Hole = dynamic_cast<AlgoSplitter_BSplineBoundedHole*>(hole.get());
            }
            found.Holes.push_back(std::move(hole));
        }
    }
}

TEST(SplitterPlateCap, ProfilePrismOnACylinderGetsOnePlateFace)
{
    for (const bool mirror : {false, true}) {
        const TopoDS_Shape input = mirror ? test::Mirrored(ProfilePrismOnCylinder()) : ProfilePrismOnCylinder();
        PlateHole found;
        FindPlateHole(input, found);
        ASSERT_NE(found.Hole, nullptr) << mirror;
        const TopoDS_Shape result = FillBSplineHole(*found.Hole);
        EXPECT_EQ(found.Hole->Status, 1) << mirror;
        ASSERT_EQ(found.Hole->PatchFaces.size(), 1u) << mirror;
        const TopoDS_Face& cap = found.Hole->PatchFaces.front();
        EXPECT_FALSE(Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(cap)).IsNull()) << mirror;
        EXPECT_TRUE(BRepCheck_Analyzer(cap).IsValid()) << mirror;
        // The cap's edges are the hole wire's own edges.
        TopTools_IndexedMapOfShape capEdges, wireEdges;
        TopExp::MapShapes(cap, TopAbs_EDGE, capEdges);
        TopExp::MapShapes(found.Hole->Wire, TopAbs_EDGE, wireEdges);
        ASSERT_EQ(capEdges.Extent(), wireEdges.Extent()) << mirror;
        for (int i = 1; i <= wireEdges.Extent(); ++i) {
            EXPECT_TRUE(capEdges.Contains(wireEdges(i))) << mirror;
        }
        EXPECT_TRUE(BRep_Tool::IsClosed(result)) << mirror;

        // The whole split: the capped prism and the plugged cylinder.
        AdvancedGeom_SolidSplitter splitter;
        std::vector<TopoDS_Shape> bodies;
        for (const ModelData_Body& body : splitter.Split(ModelData_Solid::Cast(ModelData_Shape(input)))) {
            bodies.push_back(body.ToOCC());
        }
        ASSERT_EQ(bodies.size(), 2u) << mirror;
        for (const TopoDS_Shape& body : bodies) {
            EXPECT_TRUE(IsClosedValidSolid(body)) << mirror;
        }
        EXPECT_NEAR(test::FusedVolume(bodies), test::Volume(input), 1e-4 * test::Volume(input)) << mirror;
    }
}

TEST(SplitterPlateCap, ACapBeyondItsBoundLeavesTheSharedEdgesAlone)
{
    PlateHole found;
    FindPlateHole(ProfilePrismOnCylinder(), found);
    ASSERT_NE(found.Hole, nullptr);
    std::vector<double> tolerances;
    std::vector<int> representations;
    for (TopoDS_Iterator it(found.Hole->Wire); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
        tolerances.push_back(BRep_Tool::Tolerance(edge));
        representations.push_back(Handle(BRep_TEdge)::DownCast(edge.TShape())->Curves().Extent());
    }
    // No cap can meet a bound of 1e-12 of the opening's size.
    const TopoDS_Shape result = FillBSplineHole(*found.Hole, 1e-12);
    EXPECT_EQ(found.Hole->Status, 0);
    EXPECT_TRUE(found.Hole->PatchFaces.empty());
    EXPECT_TRUE(result.IsSame(found.Hole->Piece));
    std::size_t i = 0;
    for (TopoDS_Iterator it(found.Hole->Wire); it.More(); it.Next(), ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
        EXPECT_EQ(BRep_Tool::Tolerance(edge), tolerances[i]);
        EXPECT_EQ(Handle(BRep_TEdge)::DownCast(edge.TShape())->Curves().Extent(), representations[i]);
    }
}

} // namespace
