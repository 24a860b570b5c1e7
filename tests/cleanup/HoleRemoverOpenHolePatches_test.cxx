// The bridging edge of a notch pair and the vertex placement on a face's parameter space.
#include "ModelSimplifierImpl_OpenHolePatches.hxx"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomInt_IntSS.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna::internal;

namespace {

TopoDS_Face FaceOfType(const TopoDS_Shape& shape, GeomAbs_SurfaceType type)
{
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        if (GeomAdaptor_Surface(BRep_Tool::Surface(TopoDS::Face(it.Current()))).GetType() == type) {
            return TopoDS::Face(it.Current());
        }
    }
    return TopoDS_Face();
}

} // namespace

// The notch ends sit at 2 pi - 0.1 and 0.1 on the circle where the two surfaces meet:
// the missing stretch is the short arc across the curve's origin (length 2), not the
// long one that the face's remaining edge already covers.
TEST(HoleRemoverOpenHolePatches, BridgingEdgeOnAClosedCurveTakesTheMissingArc)
{
    const double radius = 10.0;
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(radius, 20.0).Shape();
    const TopoDS_Face side = FaceOfType(cylinder, GeomAbs_Cylinder);
    ASSERT_FALSE(side.IsNull());
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 20), gp_Dir(0, 0, 1)));
    GeomInt_IntSS intersection;
    intersection.Perform(plane, BRep_Tool::Surface(side), 1e-7, Standard_True, Standard_False, Standard_False);
    ASSERT_TRUE(intersection.IsDone());
    ASSERT_GE(intersection.NbLines(), 1);
    const Handle(Geom_Curve) circle = intersection.Line(1);
    const double t0 = circle->FirstParameter();
    const double period = circle->LastParameter() - t0;

    // The top face: the long arc of the circle and a notch bulging into it.
    const TopoDS_Edge longArc = BRepBuilderAPI_MakeEdge(circle, t0 + 0.1, t0 + period - 0.1).Edge();
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(longArc, v1, v2);
    const gp_Pnt inward = circle->Value(t0).Translated(gp_Vec(circle->Value(t0), gp_Pnt(0, 0, 20)).Normalized() * 0.5);
    const Handle(Geom_TrimmedCurve) notchCurve =
        GC_MakeArcOfCircle(BRep_Tool::Pnt(v2), inward, BRep_Tool::Pnt(v1)).Value();
    const TopoDS_Edge notchEdge = BRepBuilderAPI_MakeEdge(notchCurve, v2, v1).Edge();
    const TopoDS_Wire outer = BRepBuilderAPI_MakeWire(longArc, notchEdge).Wire();
    const TopoDS_Face top = BRepBuilderAPI_MakeFace(outer, /*onlyPlane*/ true).Face();
    const TopoDS_Wire notch = BRepBuilderAPI_MakeWire(notchEdge).Wire();

    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "vertices given in reverse" : "vertices in order");
        const TopoDS_Edge bridge = MakeIntersectionEdge(top, side, swapped ? v1 : v2, swapped ? v2 : v1, notch);
        ASSERT_FALSE(bridge.IsNull());
        const double length = GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(bridge));
        EXPECT_NEAR(length, radius * 0.2, 1e-6);
    }
}

// A straight bridging edge through the planes' intersection line, with its vertices in
// either order.
TEST(HoleRemoverOpenHolePatches, BridgingEdgeOnALine)
{
    const TopoDS_Face bottom = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)), -5, 5, -5, 5).Face();
    const TopoDS_Face front = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0)), -5, 5, -5, 5).Face();
    const TopoDS_Edge notchEdge = BRepBuilderAPI_MakeEdge(gp_Pnt(-1, 0, 0), gp_Pnt(1, 0, 0)).Edge();
    TopoDS_Vertex a, b;
    TopExp::Vertices(notchEdge, a, b);
    const TopoDS_Wire notch = BRepBuilderAPI_MakeWire(notchEdge).Wire();
    for (bool swapped : {false, true}) {
        const TopoDS_Edge bridge = MakeIntersectionEdge(bottom, front, swapped ? b : a, swapped ? a : b, notch);
        ASSERT_FALSE(bridge.IsNull());
        EXPECT_NEAR(GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(bridge)), 2.0, 1e-9);
    }
}

// Both ends of the parametric curve are judged by the vertex's own tolerance.
TEST(HoleRemoverOpenHolePatches, VertexUVOnFaceUsesTheVertexToleranceAtBothEnds)
{
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), -5, 5, -5, 5).Face();
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    const TopoDS_Edge edge =
        BRepBuilderAPI_MakeEdge(new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), surface, 0.0, 1.0).Edge();
    BRep_Builder builder;
    struct Case
    {
        gp_Pnt Point;
        double Tolerance;
        bool Found;
        gp_Pnt2d Expected;
    };
    const Case cases[] = {
        {gp_Pnt(1e-4, 0, 0), 1e-3, true, gp_Pnt2d(0, 0)},
        {gp_Pnt(1.0 + 1e-4, 0, 0), 1e-3, true, gp_Pnt2d(1, 0)},
        {gp_Pnt(1.0 + 1e-2, 0, 0), 1e-3, false, gp_Pnt2d()},
        {gp_Pnt(0.5, 0, 0), 1e-3, false, gp_Pnt2d()},
    };
    for (const Case& c : cases) {
        TopoDS_Vertex vertex;
        builder.MakeVertex(vertex, c.Point, c.Tolerance);
        gp_Pnt2d uv;
        EXPECT_EQ(VertexUVOnFace(face, edge, vertex, uv), c.Found) << c.Point.X();
        if (c.Found) {
            EXPECT_LT(uv.Distance(c.Expected), 1e-12);
        }
    }
}
