// Silhouette tracing on its own: the facing classes and seed search over the marker
// quadtree, the refinement and steps along a silhouette, fitting, and the per-face
// outlines with the parameters where they meet the face's edges.
#include "ModelProjectorImpl_OutlineDriver.hxx"
#include "ModelProjectorImpl_SilhouetteSeeds.hxx"
#include "ModelProjectorImpl_SilhouetteTracer.hxx"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace vorna::internal;

namespace {

Handle(Geom_Plane) PlaneAlong(const gp_Dir& direction)
{
    return new Geom_Plane(gp_Pnt(0, 0, 0), direction);
}

TopoDS_Face FirstCurvedFace(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (!BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane))) {
            return face;
        }
    }
    return TopoDS_Face();
}

double Length3d(const std::vector<Handle(ModelProjectorImpl_Outline)>& outlines)
{
    double length = 0.0;
    for (const Handle(ModelProjectorImpl_Outline)& outline : outlines) {
        length += GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(outline->Curve3d()), 1e-6);
    }
    return length;
}

std::uint64_t MaxDepth(const std::shared_ptr<ModelProjectorImpl_Quad>& cell)
{
    std::uint64_t depth = cell->Depth;
    for (const auto& child : cell->Children) {
        if (child) {
            depth = std::max(depth, MaxDepth(child));
        }
    }
    return depth;
}

} // namespace

TEST(ProjectorSilhouetteSeeds, FacingClassesAndUndefinedNormal)
{
    const Handle(Geom_Surface) sphere = new Geom_SphericalSurface(gp_Ax3(), 10.0);
    const gp_Vec z(0, 0, 1);
    ModelProjectorImpl_FacingClass facing = ModelProjectorImpl_FC_Undefined;
    EXPECT_TRUE(ModelProjectorImpl_ClassifyFacing(sphere, z, gp_Pnt2d(0.0, 1.0), 1e-7, facing));
    EXPECT_EQ(facing, ModelProjectorImpl_FC_Positive);
    EXPECT_TRUE(ModelProjectorImpl_ClassifyFacing(sphere, z, gp_Pnt2d(0.0, -1.0), 1e-7, facing));
    EXPECT_EQ(facing, ModelProjectorImpl_FC_Negative);
    EXPECT_TRUE(ModelProjectorImpl_ClassifyFacing(sphere, z, gp_Pnt2d(1.0, 0.0), 1e-7, facing));
    EXPECT_EQ(facing, ModelProjectorImpl_FC_EdgeOn);
    // A point where both derivatives vanish: the normal is undefined.
    const Handle(Geom_Surface) cone = new Geom_ConicalSurface(gp_Ax3(), M_PI / 4, 0.0);
    EXPECT_FALSE(ModelProjectorImpl_ClassifyFacing(cone, z, gp_Pnt2d(0.0, 0.0), 1e-7, facing));
    EXPECT_EQ(facing, ModelProjectorImpl_FC_Undefined);
}

TEST(ProjectorSilhouetteSeeds, SphereSeedsLieOnTheGreatCircle)
{
    const TopoDS_Face face = FirstCurvedFace(BRepPrimAPI_MakeSphere(10.0).Shape());
    ModelProjectorImpl_SilhouetteTracer tracer;
    tracer.Init(face, PlaneAlong(gp_Dir(0, 0, 1)));
    double umin, vmin, umax, vmax;
    tracer.UVBox().Get(umin, vmin, umax, vmax);
    // The poles pull the v range in; u spans the period.
    EXPECT_NEAR(vmin, -M_PI / 2 + 1e-7, 1e-12);
    EXPECT_NEAR(vmax, M_PI / 2 - 1e-7, 1e-12);
    double tu = 0.0, tv = 0.0;
    ModelProjectorImpl_PeriodicUVTolerances(tracer.Surface(), tracer.UVBox(), 1e-7, tu, tv);
    EXPECT_DOUBLE_EQ(tu, 1e-6);
    EXPECT_DOUBLE_EQ(tv, 0.0);
    const auto seeds =
        ModelProjectorImpl_FindSilhouetteSeeds(tracer.Surface(), tracer.ViewDirection(), tracer.UVBox(), 1e-7);
    ASSERT_FALSE(seeds.empty());
    for (const ModelProjectorImpl_SilhouetteSeed& seed : seeds) {
        EXPECT_LE(seed.P.Y(), 1e-9);
        EXPECT_GE(seed.Q.Y(), -1e-9);
        EXPECT_LE(seed.Q.X(), umax - 1e-6 + 1e-12);
    }
}

TEST(ProjectorSilhouetteSeeds, NoSeedsWithoutSilhouette)
{
    const TopoDS_Face side = FirstCurvedFace(BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(side);
    Bnd_Box2d box;
    box.Update(0.0, 0.0, 2 * M_PI, 50.0);
    // Along the axis every sample is edge-on: no seeds, although each made one.
    EXPECT_TRUE(ModelProjectorImpl_FindSilhouetteSeeds(surface, gp_Vec(0, 0, 1), box, 1e-7).empty());
    // A half cylinder facing the viewer everywhere.
    Bnd_Box2d half;
    half.Update(0.2, 0.0, M_PI - 0.2, 50.0);
    EXPECT_TRUE(ModelProjectorImpl_FindSilhouetteSeeds(surface, gp_Vec(0, 1, 0), half, 1e-7).empty());
    // A box that is a point, and an unbounded one.
    Bnd_Box2d point;
    point.Update(1.0, 1.0, 1.0, 1.0);
    EXPECT_TRUE(ModelProjectorImpl_FindSilhouetteSeeds(surface, gp_Vec(1, 0, 0), point, 1e-7).empty());
    Bnd_Box2d open;
    open.Update(0.0, -1e308, 1.0, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(ModelProjectorImpl_FindSilhouetteSeeds(surface, gp_Vec(1, 0, 0), open, 1e-7).empty());
}

// A cell side crossed twice by the silhouette makes its children refine two more
// levels: a sphere seen so that the top of its silhouette lies at the middle of a
// side of the 4 x 4 grid.
TEST(ProjectorSilhouetteSeeds, SideCrossedTwiceRefinesTwoMoreLevels)
{
    const auto mid = [](double a, double b) { return (a + b) / 2.0; };
    const double u0 = 0.0, u1 = 2 * M_PI - 1e-6, v0 = -M_PI / 2 + 1e-7, v1 = M_PI / 2 - 1e-7;
    // Grid values as the tree computes them: column 5 and row 6 of 8.
    const double c4 = mid(u0, u1), c6 = mid(c4, u1);
    const double uTop = mid(c4, c6);
    const double vTop = mid(mid(v0, v1), v1) + 1e-3;
    // The silhouette of direction (phi, theta) peaks at u = phi + pi, v = pi/2 - theta.
    const double phi = uTop - M_PI, theta = M_PI / 2 - vTop;
    const gp_Vec direction(std::cos(phi) * std::cos(theta), std::sin(phi) * std::cos(theta), std::sin(theta));
    const Handle(Geom_Surface) sphere = new Geom_SphericalSurface(gp_Ax3(), 10.0);
    const std::array<gp_Pnt2d, 4> corners = {gp_Pnt2d(u0, v0), gp_Pnt2d(u0, v1), gp_Pnt2d(u1, v0), gp_Pnt2d(u1, v1)};
    const ModelProjectorImpl_MarkerQuadTree tree = ModelProjectorImpl_BuildQuadTree(sphere, direction, corners, 1e-7);
    EXPECT_GE(MaxDepth(tree.Root), 5u);
    EXPECT_FALSE(ModelProjectorImpl_TraceSeeds(tree).empty());
}

// A surface whose facing flips about every 1/600 of its parameter (an extruded zigzag):
// sides crossed twice persist far down, and the refinement stops at the depth cap.
TEST(ProjectorSilhouetteSeeds, RefinementStopsAtTheDepthCap)
{
    const int n = 613;
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n + 1);
    for (int i = 0; i <= n; ++i) {
        points->SetValue(i + 1, gp_Pnt(double(i) / n, 0.0, i % 2 ? 0.002 : -0.002));
    }
    GeomAPI_Interpolate interpolation(points, Standard_False, 1e-9);
    interpolation.Perform();
    ASSERT_TRUE(interpolation.IsDone());
    const Handle(Geom_Surface) surface = new Geom_SurfaceOfLinearExtrusion(interpolation.Curve(), gp_Dir(0, 1, 0));
    const double first = interpolation.Curve()->FirstParameter(), last = interpolation.Curve()->LastParameter();
    const std::array<gp_Pnt2d, 4> corners = {gp_Pnt2d(first, 0.0), gp_Pnt2d(first, 1.0), gp_Pnt2d(last, 0.0),
                                             gp_Pnt2d(last, 1.0)};
    const ModelProjectorImpl_MarkerQuadTree tree =
        ModelProjectorImpl_BuildQuadTree(surface, gp_Vec(1, 0, 0), corners, 1e-7);
    EXPECT_EQ(MaxDepth(tree.Root), THE_MAX_QUAD_DEPTH);
    EXPECT_FALSE(ModelProjectorImpl_TraceSeeds(tree).empty());
}

TEST(ProjectorContourTracing, RefineSeedCases)
{
    const TopoDS_Face side = FirstCurvedFace(BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape());
    ModelProjectorImpl_SilhouetteTracer tracer;
    tracer.Init(side, PlaneAlong(gp_Dir(1, 0, 0)));
    const auto cosine = [&](const gp_Pnt2d& p) {
        double c = 0.0;
        EXPECT_TRUE(ModelProjectorImpl_FacingCosine(tracer.Surface(), tracer.ViewDirection(), p, c));
        return c;
    };
    gp_Pnt2d found;
    // A bracket across the ruling at u = pi/2.
    const gp_Pnt2d p(1.0, 10.0), q(2.0, 10.0);
    ASSERT_TRUE(tracer.RefineSeed(p, cosine(p), q, cosine(q), found));
    EXPECT_NEAR(found.X(), M_PI / 2, 1e-6);
    // Same sign at both ends: no silhouette between them.
    const gp_Pnt2d r(2.0, 10.0), s(3.0, 10.0);
    EXPECT_FALSE(tracer.RefineSeed(r, cosine(r), s, cosine(s), found));
    // Both ends edge-on: the midpoint; one end edge-on: that end.
    ASSERT_TRUE(tracer.RefineSeed(p, 0.0, q, 0.0, found));
    EXPECT_DOUBLE_EQ(found.X(), 1.5);
    ASSERT_TRUE(tracer.RefineSeed(p, 0.5, q, 0.0, found));
    EXPECT_DOUBLE_EQ(found.X(), 2.0);
    // Past 200 levels it fails.
    EXPECT_FALSE(tracer.RefineSeed(p, cosine(p), q, cosine(q), found, 201));
}

TEST(ProjectorContourTracing, CylinderStepsRunAlongTheRuling)
{
    const TopoDS_Face side = FirstCurvedFace(BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape());
    ModelProjectorImpl_SilhouetteTracer tracer;
    tracer.Init(side, PlaneAlong(gp_Dir(1, 0, 0)));
    gp_Pnt2d next;
    int mode = 2;
    ASSERT_TRUE(tracer.Step(gp_Pnt2d(M_PI / 2, 10.0), 1, 0, next, mode));
    EXPECT_EQ(mode, 1);
    EXPECT_NEAR(next.X(), M_PI / 2, 1e-9);
    EXPECT_GT(next.Y(), 10.0);
    ASSERT_TRUE(tracer.Step(gp_Pnt2d(M_PI / 2, 10.0), 1, 1, next, mode));
    EXPECT_LT(next.Y(), 10.0);
}

TEST(ProjectorContourTracing, JoinAndSeedRemoval)
{
    std::vector<gp_Pnt2d> first = {gp_Pnt2d(0, 0), gp_Pnt2d(-1, 0), gp_Pnt2d(-2, 0)};
    std::vector<gp_Pnt2d> second = {gp_Pnt2d(0, 0), gp_Pnt2d(1, 0)};
    const std::vector<gp_Pnt2d> joined = ModelProjectorImpl_JoinPolylines(first, second);
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_DOUBLE_EQ(joined.front().X(), -2.0);
    EXPECT_DOUBLE_EQ(joined[2].X(), 0.0);
    EXPECT_DOUBLE_EQ(joined.back().X(), 1.0);
    EXPECT_EQ(second.size(), 1u);
    // The box of seed (0.5, -0.1)-(0.6, 0.1), widened by segment 2's extent, holds point 2.
    EXPECT_TRUE(ModelProjectorImpl_SegmentMayTouchBox(joined, 2, 1e-5, gp_Pnt2d(0.5, -0.1), gp_Pnt2d(0.6, 0.1)));
    EXPECT_FALSE(ModelProjectorImpl_SegmentMayTouchBox(joined, 0, 1e-5, gp_Pnt2d(0.5, -0.1), gp_Pnt2d(0.6, 0.1)));
}

TEST(ProjectorContourFitting, PolylinesBecomeLinesCirclesOrSplines)
{
    struct Case
    {
        const char* Name;
        std::function<gp_Pnt2d(double)> Point;
        Handle(Standard_Type) Basis;
    };
    const std::vector<Case> cases = {
        {"line", [](double t) { return gp_Pnt2d(1.0 + t, 2.0 - 0.5 * t); }, STANDARD_TYPE(Geom2d_Line)},
        {"arc", [](double t) { return gp_Pnt2d(3.0 + 2.0 * std::cos(t), 2.0 * std::sin(t)); },
         STANDARD_TYPE(Geom2d_Circle)},
        {"wave", [](double t) { return gp_Pnt2d(t, std::sin(3.0 * t)); }, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<gp_Pnt2d> points;
        for (int i = 0; i <= 20; ++i) {
            points.push_back(c.Point(2.0 * i / 20.0));
        }
        points.push_back(points.back()); // a step that did not advance
        const Handle(Geom2d_Curve) curve = ModelProjectorImpl_FitUVCurve(points);
        ASSERT_FALSE(curve.IsNull()) << c.Name;
        const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
        if (c.Basis.IsNull()) {
            EXPECT_TRUE(trimmed.IsNull()) << c.Name;
        } else {
            ASSERT_FALSE(trimmed.IsNull()) << c.Name;
            EXPECT_TRUE(trimmed->BasisCurve()->IsKind(c.Basis)) << c.Name;
        }
        EXPECT_LT(curve->Value(curve->FirstParameter()).Distance(points.front()), 1e-5) << c.Name;
        EXPECT_LT(curve->Value(curve->LastParameter()).Distance(points.back()), 1e-5) << c.Name;
    }
    EXPECT_TRUE(ModelProjectorImpl_FitUVCurve({gp_Pnt2d(1, 1), gp_Pnt2d(1, 1)}).IsNull());
}

TEST(ProjectorOutlineDriver, CylinderRulingsAndCapSplits)
{
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape();
    const TopoDS_Face side = FirstCurvedFace(cylinder);
    const auto result = ModelProjectorImpl_OutlineDriver::TraceFace(side, PlaneAlong(gp_Dir(1, 0, 0)));
    ASSERT_EQ(result.Outlines.size(), 2u);
    EXPECT_NEAR(Length3d(result.Outlines), 100.0, 1e-4);
    for (const Handle(ModelProjectorImpl_Outline)& outline : result.Outlines) {
        EXPECT_TRUE(outline->Face().IsSame(side));
        EXPECT_TRUE(outline->Curve2d().IsNull());
        const gp_Pnt p = outline->Curve3d()->Value(outline->Curve3d()->FirstParameter());
        EXPECT_NEAR(std::abs(p.Y()), 20.0, 1e-5);
        EXPECT_NEAR(p.X(), 0.0, 1e-5);
    }
    // The circles get interior values at u = pi/2 and 3 pi/2.
    int interior = 0;
    for (const auto& split : result.Splits) {
        if (std::abs(split.Value - M_PI / 2) < 1e-6 || std::abs(split.Value - 3 * M_PI / 2) < 1e-6) {
            ++interior;
        }
    }
    EXPECT_GE(interior, 4);
    // Along the axis: no outline; a planar face: nothing at all.
    EXPECT_TRUE(ModelProjectorImpl_OutlineDriver::TraceFace(side, PlaneAlong(gp_Dir(0, 0, 1))).Outlines.empty());
    for (TopExp_Explorer faces(cylinder, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane))) {
            const auto planar = ModelProjectorImpl_OutlineDriver::TraceFace(face, PlaneAlong(gp_Dir(1, 0, 0)));
            EXPECT_TRUE(planar.Outlines.empty());
            EXPECT_TRUE(planar.Splits.empty());
        }
    }
}

// A trace longer than the fixed step cap used to be dropped whole: a 50 m cylinder
// (in mm) lost both rulings.
TEST(ProjectorOutlineDriver, LongCylinderKeepsItsRulings)
{
    const TopoDS_Face side = FirstCurvedFace(BRepPrimAPI_MakeCylinder(50.0, 50000.0).Shape());
    const auto result = ModelProjectorImpl_OutlineDriver::TraceFace(side, PlaneAlong(gp_Dir(1, 0, 0)));
    EXPECT_NEAR(Length3d(result.Outlines), 100000.0, 1.0);
}

TEST(ProjectorOutlineDriver, SphereOutlineIsOneGreatCircle)
{
    const TopoDS_Face face = FirstCurvedFace(BRepPrimAPI_MakeSphere(10.0).Shape());
    for (const gp_Dir& direction : {gp_Dir(0, 0, 1), gp_Dir(1, 0, 0), gp_Dir(1, 1, 1)}) {
        const auto result = ModelProjectorImpl_OutlineDriver::TraceFace(face, PlaneAlong(direction));
        EXPECT_NEAR(Length3d(result.Outlines), 2 * M_PI * 10.0, 1e-3)
            << direction.X() << direction.Y() << direction.Z();
    }
}

TEST(ProjectorOutlineDriver, ConcurrencyGivesTheSameOutlinesInOrder)
{
    const TopoDS_Shape shape = BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape();
    const Handle(Geom_Plane) plane = PlaneAlong(gp_Dir(1, 0.3, 0.2));
    std::vector<Handle(ModelProjectorImpl_Outline)> serial, parallel;
    ModelProjectorImpl_BRepEdgeSplitParameters serialSplits, parallelSplits;
    ModelProjectorImpl_OutlineDriver::TraceShape(shape, plane, false, serial, serialSplits);
    ModelProjectorImpl_OutlineDriver::TraceShape(shape, plane, true, parallel, parallelSplits);
    ASSERT_EQ(serial.size(), parallel.size());
    ASSERT_FALSE(serial.empty());
    for (std::size_t i = 0; i < serial.size(); ++i) {
        const Handle(Geom_Curve)& a = serial[i]->Curve3d();
        const Handle(Geom_Curve)& b = parallel[i]->Curve3d();
        EXPECT_EQ(a->Value(a->FirstParameter()).Distance(b->Value(b->FirstParameter())), 0.0);
        EXPECT_EQ(a->Value(a->LastParameter()).Distance(b->Value(b->LastParameter())), 0.0);
    }
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        const std::vector<double>* a = serialSplits.Find(edge);
        const std::vector<double>* b = parallelSplits.Find(edge);
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (a) {
            EXPECT_EQ(*a, *b);
        }
    }
}

// A face with an edge of large tolerance: the pcurve ends of a shorter edge fall
// within it and merged into one value, and a list of one value cut that edge into
// nothing. Every edge's list holds both ends of its range.
TEST(ProjectorOutlineDriver, SplitListsKeepTheEdgeEnds)
{
    TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape();
    cylinder = BRepBuilderAPI_Copy(cylinder).Shape();
    BRep_Builder builder;
    for (TopExp_Explorer edges(cylinder, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        if (BRep_Tool::IsClosed(edge, FirstCurvedFace(cylinder))) {
            builder.UpdateEdge(edge, 10.0); // larger than the circles' parameter range
        }
    }
    std::vector<Handle(ModelProjectorImpl_Outline)> outlines;
    ModelProjectorImpl_BRepEdgeSplitParameters splits;
    ModelProjectorImpl_OutlineDriver::TraceShape(cylinder, PlaneAlong(gp_Dir(1, 0, 0)), false, outlines, splits);
    int lists = 0;
    for (TopExp_Explorer edges(cylinder, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        const std::vector<double>* values = splits.Find(edge);
        if (!values) {
            continue;
        }
        ++lists;
        double first = 0.0, last = 0.0;
        BRep_Tool::Range(edge, first, last);
        EXPECT_GE(values->size(), 2u);
        EXPECT_NE(std::find(values->begin(), values->end(), first), values->end());
        EXPECT_NE(std::find(values->begin(), values->end(), last), values->end());
    }
    EXPECT_GE(lists, 2);
}
