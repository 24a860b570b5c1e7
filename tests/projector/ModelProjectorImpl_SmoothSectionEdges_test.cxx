// Smooth edges, edge-on pieces and section edges of the exact projection on their own.
#include "ModelProjectorImpl_SectionEdges.hxx"
#include "ModelProjectorImpl_SmoothEdges.hxx"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna::internal;

namespace {

// A prism over a profile whose two long sides meet at the given angle between their
// normals (degrees) along the vertical edge at the origin.
TopoDS_Shape KinkedPrism(double degrees)
{
    const double a = degrees * M_PI / 180.0;
    BRepBuilderAPI_MakePolygon polygon;
    polygon.Add(gp_Pnt(-10, 0, 0));
    polygon.Add(gp_Pnt(0, 0, 0));
    polygon.Add(gp_Pnt(10 * std::cos(a), 10 * std::sin(a), 0));
    polygon.Add(gp_Pnt(10 * std::cos(a) - 5 * std::sin(a), 10 * std::sin(a) + 5 * std::cos(a), 0));
    polygon.Add(gp_Pnt(-10, 5, 0));
    polygon.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, 10)).Shape();
}

int CountSmooth(const TopoDS_Shape& shape)
{
    const AlgoTopo_EdgeFaceIncidenceMap incidence(shape);
    return ModelProjectorImpl_CollectSmoothEdges(incidence, shape).Extent();
}

} // namespace

TEST(ProjectorSmoothEdges, TangentFacesMakeSmoothEdges)
{
    EXPECT_EQ(CountSmooth(BRepPrimAPI_MakeBox(10, 10, 10).Shape()), 0);
    // Normals 17 degrees apart (cosine 0.956): smooth; 20 degrees (0.940): not.
    EXPECT_EQ(CountSmooth(KinkedPrism(17.0)), 1);
    EXPECT_EQ(CountSmooth(KinkedPrism(20.0)), 0);
    // A filleted box: every fillet's two tangent edges.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    BRepFilletAPI_MakeFillet fillet(box);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(box, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        fillet.Add(5.0, TopoDS::Edge(edges(i)));
    }
    const TopoDS_Shape rounded = fillet.Shape();
    TopTools_IndexedMapOfShape roundedEdges;
    TopExp::MapShapes(rounded, TopAbs_EDGE, roundedEdges);
    // Only the seams of the corner spheres are tangent edges that are not fillet borders.
    EXPECT_GE(CountSmooth(rounded), 24);
    // A single face: its boundary edges have one face each.
    EXPECT_EQ(CountSmooth(BRepBuilderAPI_MakeFace(gp_Pln(), 0, 1, 0, 1).Face()), 0);
}

TEST(ProjectorSmoothEdges, CapCircleIsEdgeOnAlongTheAxis)
{
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape();
    const AlgoTopo_EdgeFaceIncidenceMap incidence(cylinder);
    std::vector<Handle(ModelProjectorImpl_Edge)> pieces;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(cylinder, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        Handle(ModelProjectorImpl_Edge) piece = new ModelProjectorImpl_Edge();
        piece->SetCurve3d(new Geom_TrimmedCurve(curve, first, last));
        piece->SetEdge(edge);
        pieces.push_back(piece);
    }
    const auto countEdgeOn = [&](const gp_Dir& direction) {
        for (const auto& piece : pieces) {
            piece->SetEdgeOn(false);
        }
        ModelProjectorImpl_MarkEdgeOnEdges(new Geom_Plane(gp_Pnt(0, 0, 0), direction), incidence, pieces);
        int count = 0;
        for (const auto& piece : pieces) {
            count += piece->IsEdgeOn() ? 1 : 0;
        }
        return count;
    };
    // Along the axis the side face is seen from the side at both circles (and along
    // the seam); from the side the caps are; obliquely no face is.
    EXPECT_EQ(countEdgeOn(gp_Dir(0, 0, 1)), 3);
    EXPECT_EQ(countEdgeOn(gp_Dir(1, 1, 0)), 2);
    EXPECT_EQ(countEdgeOn(gp_Dir(1, 1, 1)), 0);
}

TEST(ProjectorSectionEdges, OverlappingSolidsCrossAlongSectionEdges)
{
    BRep_Builder builder;
    TopoDS_Compound pair;
    builder.MakeCompound(pair);
    builder.Add(pair, BRepPrimAPI_MakeBox(20, 20, 20).Shape());
    builder.Add(pair, BRepPrimAPI_MakeBox(gp_Pnt(10, 10, 10), 20, 20, 20).Shape());
    for (const bool parallel : {false, true}) {
        const ModelProjectorImpl_SectionEdgeMap sections = ModelProjectorImpl_CollectSectionEdges(pair, parallel);
        ASSERT_EQ(sections.Extent(), 6) << parallel;
        double length = 0.0;
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(pair, TopAbs_FACE, faces);
        for (int k = 1; k <= sections.Extent(); ++k) {
            length += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(sections.FindKey(k))));
            EXPECT_TRUE(faces.Contains(sections.FindFromIndex(k))) << "carried by a face of the input";
        }
        EXPECT_NEAR(length, 60.0, 1e-6);
    }
    // One face, or none: nothing to cross.
    EXPECT_EQ(
        ModelProjectorImpl_CollectSectionEdges(BRepBuilderAPI_MakeFace(gp_Pln(), 0, 1, 0, 1).Face(), false).Extent(),
        0);
    EXPECT_EQ(ModelProjectorImpl_CollectSectionEdges(TopoDS_Compound(), false).Extent(), 0);
    // Two boxes that only touch cross nowhere.
    TopoDS_Compound apart;
    builder.MakeCompound(apart);
    builder.Add(apart, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    builder.Add(apart, BRepPrimAPI_MakeBox(gp_Pnt(30, 0, 0), 10, 10, 10).Shape());
    EXPECT_EQ(ModelProjectorImpl_CollectSectionEdges(apart, false).Extent(), 0);
}
