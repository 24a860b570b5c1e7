// The pieces of the exact B-rep projection on their own: the 2D conversion and its
// limits, the projected curve copies, the 2D splitting, the hidden-line threshold,
// the edge split lists, the planar face classifier and the precision scale.
#include "ModelProjectorImpl_BRepCurveSet.hxx"
#include "ModelProjectorImpl_BRepEdgeSplitParameters.hxx"
#include "ModelProjectorImpl_BRepFaceRayIntersector.hxx"
#include "ModelProjectorImpl_BRepHiddenLineTest.hxx"
#include "ModelProjectorImpl_BRepPlanarFaceClassifier.hxx"
#include "ModelProjectorImpl_BRepPrecisionScale.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"
#include "ModelProjectorImpl_CurveSplitter.hxx"

#include "BRepProjectionTestSupport.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <ElSLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Hypr2d.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

Handle(Geom2d_Curve) Segment2d(double x0, double y0, double x1, double y1)
{
    return Handle(Geom2d_Curve)(GCE2d_MakeSegment(gp_Pnt2d(x0, y0), gp_Pnt2d(x1, y1)).Value());
}

Handle(Geom_Plane) XYPlane()
{
    return new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
}

// An edge piece with the given 2D curve, no 3D curve and no faces.
Handle(ModelProjectorImpl_Edge) EdgePiece(const Handle(Geom2d_Curve)& curve)
{
    Handle(ModelProjectorImpl_Edge) edge = new ModelProjectorImpl_Edge();
    edge->SetCurve2d(curve);
    return edge;
}

// A uniform cubic B-spline of `knots` distinct knots along a gentle wave of the given
// length along x.
Handle(Geom2d_BSplineCurve) WaveBSpline(int knots, double length)
{
    const int degree = 3;
    const int poles = knots + degree - 1;
    TColgp_Array1OfPnt2d points(1, poles);
    for (int i = 1; i <= poles; ++i) {
        const double x = length * (i - 1) / (poles - 1);
        points(i) = gp_Pnt2d(x, 0.01 * std::sin(4.0 * x));
    }
    TColStd_Array1OfReal values(1, knots);
    TColStd_Array1OfInteger mults(1, knots);
    for (int i = 1; i <= knots; ++i) {
        values(i) = i - 1;
        mults(i) = (i == 1 || i == knots) ? degree + 1 : 1;
    }
    return new Geom2d_BSplineCurve(points, values, mults, degree);
}

} // namespace

TEST(BRepCurveProjection2d, ShortRangesAndShortCurvesAreNotDrawn)
{
    const Handle(Geom_Plane) plane = XYPlane();
    const Handle(Geom_Curve) line = new Geom_Line(gp_Pnt(0, 0, 1), gp_Dir(1, 0, 0));
    EXPECT_TRUE(ProjectTrimmedCurveOnPlane2d(nullptr, plane, 0.0, 1.0).IsNull());
    EXPECT_TRUE(ProjectTrimmedCurveOnPlane2d(line, plane, 2.0, 2.0 + 5e-7).IsNull());
    ASSERT_FALSE(ProjectTrimmedCurveOnPlane2d(line, plane, 2.0, 3.0).IsNull());

    // Length limit 0.001: shorter is dropped, 0.001 stays.
    struct Case
    {
        double Length;
        bool Kept;
    };
    for (const Case& c : {Case{0.0009, false}, Case{0.001, true}, Case{0.5, true}}) {
        const Handle(Geom2d_Curve) projected = ProjectTrimmedCurveOnPlane2d(line, plane, 0.0, c.Length);
        ASSERT_FALSE(projected.IsNull());
        EXPECT_EQ(!NormalizeCurve2d(projected).IsNull(), c.Kept) << c.Length;
    }
    EXPECT_TRUE(NormalizeCurve2d(nullptr).IsNull());

    // A segment along the plane's normal projects onto a point: not drawn.
    const Handle(Geom_Curve) vertical(GC_MakeSegment(gp_Pnt(1, 1, 0), gp_Pnt(1, 1, 5)).Value());
    EXPECT_TRUE(NormalizeCurve2d(ProjectCurveOnPlane2d(vertical, plane)).IsNull());

    // The 2D curve keeps the 3D curve's parametrisation.
    const Handle(Geom_Curve) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 3), gp_Dir(0, 0, 1)), 2.0);
    const Handle(Geom2d_Curve) arc = ProjectTrimmedCurveOnPlane2d(circle, plane, 0.5, 2.0);
    ASSERT_FALSE(arc.IsNull());
    EXPECT_NEAR(arc->FirstParameter(), 0.5, 1e-12);
    EXPECT_NEAR(arc->LastParameter(), 2.0, 1e-12);
    EXPECT_TRUE(arc->Value(1.2).IsEqual(gp_Pnt2d(2.0 * std::cos(1.2), 2.0 * std::sin(1.2)), 1e-9));
}

TEST(BRepCurveProjection2d, ThinHyperbolaBecomesTheSameCurveAsARationalBSpline)
{
    // Minor radius 0.005: converted, over the same range, with its weights (every point
    // of the B-spline lies on the hyperbola).
    const gp_Hypr2d thin(gp_Ax2d(gp_Pnt2d(1, 2), gp_Dir2d(1, 0)), 1.0, 0.005);
    const Handle(Geom2d_Hyperbola) hyperbola = new Geom2d_Hyperbola(thin);
    const Handle(Geom2d_Curve) trimmed = new Geom2d_TrimmedCurve(hyperbola, -1.5, 2.0);
    const Handle(Geom2d_Curve) normalized = NormalizeCurve2d(trimmed);
    const Handle(Geom2d_BSplineCurve) bspline = Handle(Geom2d_BSplineCurve)::DownCast(normalized);
    ASSERT_FALSE(bspline.IsNull());
    EXPECT_TRUE(bspline->IsRational());
    EXPECT_NEAR(bspline->FirstParameter(), -1.5, 1e-12);
    EXPECT_NEAR(bspline->LastParameter(), 2.0, 1e-12);
    EXPECT_TRUE(bspline->StartPoint().IsEqual(trimmed->Value(-1.5), 1e-9));
    EXPECT_TRUE(bspline->EndPoint().IsEqual(trimmed->Value(2.0), 1e-9));
    for (int k = 0; k <= 20; ++k) {
        const gp_Pnt2d p = bspline->Value(-1.5 + 3.5 * k / 20.0);
        // On the hyperbola: (x/a)^2 - (y/b)^2 = 1 in its own frame.
        const double x = p.X() - 1.0, y = p.Y() - 2.0;
        EXPECT_NEAR(x * x - (y / 0.005) * (y / 0.005), 1.0, 1e-6) << k;
    }

    // Both radii above 0.01: unchanged.
    const Handle(Geom2d_Curve) wide =
        new Geom2d_TrimmedCurve(new Geom2d_Hyperbola(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), 1.0, 1.0), -1.0, 1.0);
    EXPECT_EQ(NormalizeCurve2d(wide), wide);

    // A range the conversion cannot take gives a null B-spline, never an exception;
    // the normalised curve then keeps the hyperbola.
    EXPECT_NO_THROW(HyperbolaToBSpline2d(hyperbola, -700.0, 700.0));
    const Handle(Geom2d_Curve) far = new Geom2d_TrimmedCurve(hyperbola, -700.0, 700.0);
    Handle(Geom2d_Curve) kept;
    EXPECT_NO_THROW(kept = NormalizeCurve2d(far));
    ASSERT_FALSE(kept.IsNull());
    EXPECT_TRUE(kept->Value(3.0).IsEqual(hyperbola->Value(3.0), 1e-6 * hyperbola->Value(3.0).Distance(gp_Pnt2d(0, 0))));
}

TEST(BRepCurveProjection2d, OnlyLongKnottedShortBSplinesAreRestricted)
{
    Handle(Geom2d_Curve) result;
    const Handle(Geom2d_BSplineCurve) few = WaveBSpline(199, 4.0);
    EXPECT_FALSE(RestrictBSpline2d(few, 4.0, few->FirstParameter(), few->LastParameter(), result));
    const Handle(Geom2d_BSplineCurve) many = WaveBSpline(200, 4.0);
    EXPECT_FALSE(RestrictBSpline2d(many, 10.5, many->FirstParameter(), many->LastParameter(), result));
    EXPECT_FALSE(RestrictBSpline2d(Segment2d(0, 0, 1, 0), 1.0, 0.0, 1.0, result));
    ASSERT_TRUE(RestrictBSpline2d(many, 4.0, many->FirstParameter(), many->LastParameter(), result));
    const Handle(Geom2d_BSplineCurve) restricted = Handle(Geom2d_BSplineCurve)::DownCast(result);
    ASSERT_FALSE(restricted.IsNull());
    // At most trunc((200 div 10) * (0.25 * 4 + 1)) = 40 segments, degree at most 6.
    EXPECT_LE(restricted->NbKnots() - 1, 40);
    EXPECT_LE(restricted->Degree(), 6);
    EXPECT_TRUE(restricted->Value(restricted->FirstParameter()).IsEqual(many->StartPoint(), 1e-3));
}

TEST(BRepCurveProjection2d, ConicsAndLinesProjectExactlyAtTheirOwnParameters)
{
    // Oracle: the 3D point and tangent at t, put into the plane's (u, v) by OCCT's
    // plane parameters; the 2D curve must give them at the same t, for arcs, whole
    // circles, ellipses and segments seen obliquely, edge-on, face-on from either
    // side, through mirrored and scaled placements and at 1e-9 to 1e12 scale.
    struct View
    {
        const char* Name;
        gp_Ax3 Position;
    };
    std::vector<View> views = {
        {"iso", gp_Ax3(gp_Pnt(1, -2, 3), gp_Dir(1, 1, 1))},
        {"skew", gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(-0.3, 0.5, -0.8))},
        {"edge-on", gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0))},
        {"face-on", gp_Ax3(gp_Pnt(0, 0, 7), gp_Dir(0, 0, 1))},
        {"face-on from below (the image is mirrored)", gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1), gp_Dir(0, 1, 0))},
    };
    gp_Ax3 indirect(gp_Pnt(2, 0, 0), gp_Dir(0.2, -1, 0.4));
    indirect.YReverse();
    views.push_back({"skew, indirect plane frame", indirect});
    struct Shape
    {
        const char* Name;
        Handle(Geom_Curve) Curve;
        double First;
        double Last;
    };
    const gp_Ax2 tilted(gp_Pnt(5, 5, 1), gp_Dir(0, 0.2, 1), gp_Dir(1, 0, 0));
    const std::vector<Shape> shapes = {
        {"three-quarter arc", new Geom_Circle(gp_Ax2(gp_Pnt(5, 5, 1), gp_Dir(0, 0, 1)), 6.0), 0.0, 1.5 * M_PI},
        {"whole circle", new Geom_Circle(tilted, 2.0), 0.0, 2.0 * M_PI},
        {"arc past a turn", new Geom_Circle(tilted, 3.0), 2.5, 2.5 + 4.0},
        {"short arc", new Geom_Circle(tilted, 3.0), -0.1, 0.2},
        {"ellipse arc", new Geom_Ellipse(tilted, 4.0, 1.5), 0.3, 5.9},
        {"segment", new Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(1, -2, 0.5)), -2.0, 3.0},
        {"segment in the plane's direction", new Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 0)), 0.0, 4.0},
    };
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0.5, 0, 0), gp_Dir(1, 0.3, 0)));
    gp_Trsf scaledMirror = mirror;
    scaledMirror.SetScaleFactor(-2.5);
    struct Placement
    {
        const char* Name;
        gp_Trsf Trsf;
    };
    std::vector<Placement> placements = {{"identity", gp_Trsf()}, {"mirrored", mirror}, {"scaled", scaledMirror}};
    for (const double s : {1e-9, 1e12}) {
        gp_Trsf scale;
        scale.SetScale(gp_Pnt(0, 0, 0), s);
        placements.push_back({s < 1.0 ? "at 1e-9" : "at 1e12", scale});
    }
    for (const View& view : views) {
        const Handle(Geom_Plane) plane = new Geom_Plane(view.Position);
        for (const Shape& shape : shapes) {
            for (const Placement& placement : placements) {
                const Handle(Geom_Curve) curve = Handle(Geom_Curve)::DownCast(shape.Curve->Transformed(placement.Trsf));
                // Mirrors and scales change a conic's parameter range the way OCCT
                // transforms the curve.
                const double first = curve->TransformedParameter(shape.First, placement.Trsf);
                const double last = curve->TransformedParameter(shape.Last, placement.Trsf);
                const double a = std::min(first, last), b = std::max(first, last);
                const double size = std::abs(placement.Trsf.ScaleFactor()) * 10.0;
                const Handle(Geom2d_Curve) projected = ProjectTrimmedCurveOnPlane2d(curve, plane, a, b, 0.0);
                SCOPED_TRACE(std::string(view.Name) + ", " + shape.Name + ", " + placement.Name);
                ASSERT_FALSE(projected.IsNull());
                // The range, up to whole turns on a periodic curve (trimming puts it
                // into the period).
                const double p0 = projected->FirstParameter(), p1 = projected->LastParameter();
                const double period = curve->IsPeriodic() ? curve->Period() : 0.0;
                const auto turns = [period](double x) { return period > 0.0 ? std::remainder(x, period) : x; };
                EXPECT_NEAR(turns(p0 - a), 0.0, 1e-12 * (1.0 + std::abs(a)));
                EXPECT_NEAR(p1 - p0, b - a, 1e-12 * (1.0 + std::abs(b)));
                double worstPoint = 0.0, worstTangent = 0.0;
                for (int k = 0; k <= 64; ++k) {
                    const double t = p0 + (p1 - p0) * k / 64;
                    gp_Pnt p;
                    gp_Vec d;
                    curve->D1(t, p, d);
                    double u = 0.0, v = 0.0;
                    ElSLib::Parameters(plane->Pln(), p, u, v);
                    const gp_Vec2d tangent(d.Dot(gp_Vec(view.Position.XDirection())),
                                           d.Dot(gp_Vec(view.Position.YDirection())));
                    gp_Pnt2d q;
                    gp_Vec2d e;
                    projected->D1(t, q, e);
                    // Rounding of coordinates far from the plane's origin counts too.
                    const double reach = std::max(std::abs(u), std::abs(v));
                    worstPoint = std::max(worstPoint, q.Distance(gp_Pnt2d(u, v)) / (size + 1e-5 * reach));
                    worstTangent = std::max(worstTangent, (e - tangent).Magnitude() / (d.Magnitude() + reach));
                }
                EXPECT_LT(worstPoint, 1e-9);
                EXPECT_LT(worstTangent, 1e-6);
                // A parametric image is smooth where the conic is: the intersections
                // and the inflection search see one piece, not one per span.
                const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(projected);
                const Handle(Geom2d_BSplineCurve) image =
                    Handle(Geom2d_BSplineCurve)::DownCast(trimmed.IsNull() ? projected : trimmed->BasisCurve());
                if (!image.IsNull() && image->Degree() > 1) {
                    EXPECT_GE(image->Continuity(), GeomAbs_C2);
                }
            }
        }
    }

    // Where the projection keeps the conic's parameter as a conic's own, the 2D curve
    // is that conic: a circle seen face-on, and a circle whose x axis lies in the plane
    // seen obliquely (the x axis keeps its length, the y axis is foreshortened).
    const auto basisOf = [](const Handle(Geom2d_Curve)& c) {
        const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(c);
        return trimmed.IsNull() ? c : trimmed->BasisCurve();
    };
    const Handle(Geom_Curve) flat = new Geom_Circle(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1)), 2.0);
    const Handle(Geom2d_Curve) faceOn =
        ProjectTrimmedCurveOnPlane2d(flat, new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1))), 0.5, 2.0);
    ASSERT_FALSE(faceOn.IsNull());
    EXPECT_TRUE(basisOf(faceOn)->IsKind(STANDARD_TYPE(Geom2d_Circle)));
    const Handle(Geom2d_Curve) oblique =
        ProjectTrimmedCurveOnPlane2d(flat, new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 1))), 0.5, 2.0);
    ASSERT_FALSE(oblique.IsNull());
    const Handle(Geom2d_Ellipse) ellipse = Handle(Geom2d_Ellipse)::DownCast(basisOf(oblique));
    ASSERT_FALSE(ellipse.IsNull());
    EXPECT_NEAR(ellipse->MajorRadius(), 2.0, 1e-12);
    EXPECT_NEAR(ellipse->MinorRadius(), 2.0 / std::sqrt(2.0), 1e-12);

    // The shortest drawn length holds for closed curves too, whose ends meet: a circle
    // of circumference just above 0.001 is drawn, one just below is not.
    struct Tiny
    {
        double Radius;
        bool Kept;
    };
    for (const Tiny& c : {Tiny{1.5e-4, false}, Tiny{1.6e-4, true}, Tiny{1e-3, true}}) {
        const Handle(Geom_Curve) circle = new Geom_Circle(tilted, c.Radius);
        const Handle(Geom2d_Curve) projected = ProjectTrimmedCurveOnPlane2d(
            circle, new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0.2, 1))), 0.0, 2.0 * M_PI);
        ASSERT_FALSE(projected.IsNull());
        EXPECT_EQ(!NormalizeCurve2d(projected).IsNull(), c.Kept) << c.Radius;
    }
}

TEST(BRepProjectedCurves, CopiesShareGeometryAndCarryStateAndOrigin)
{
    const TopoDS_Shape box = test::MakeCube(0, 0, 0, 1);
    TopExp_Explorer faces(box, TopAbs_FACE);
    TopExp_Explorer edges(box, TopAbs_EDGE);
    Handle(ModelProjectorImpl_Edge) edge = EdgePiece(Segment2d(0, 0, 1, 0));
    edge->SetCurve3d(new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    edge->SetTolerance(1e-4);
    edge->SetFaces({TopoDS::Face(faces.Current())});
    edge->SetEdge(TopoDS::Edge(edges.Current()));
    edge->SetEdgeOn(true);
    edge->MarkHidden();

    const Handle(Geom2d_Curve) half = Segment2d(0, 0, 0.5, 0);
    const Handle(ModelProjectorImpl_Edge) copy = ModelProjectorImpl_CopyWithCurve2d(edge, half);
    EXPECT_EQ(copy->Curve2d(), half);
    EXPECT_EQ(copy->Curve3d(), edge->Curve3d());
    EXPECT_EQ(copy->Tolerance(), 1e-4);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_TRUE(copy->IsEdgeOn());
    ASSERT_EQ(copy->Faces().size(), 1u);
    EXPECT_TRUE(copy->Faces()[0].IsEqual(edge->Faces()[0]));
    EXPECT_TRUE(copy->Edge().IsEqual(edge->Edge()));

    Handle(ModelProjectorImpl_Outline) outline = new ModelProjectorImpl_Outline();
    outline->SetUVCurve(Segment2d(0, 0, 1, 1));
    outline->SetFace(TopoDS::Face(faces.Current()));
    const Handle(ModelProjectorImpl_Outline) outlineCopy = ModelProjectorImpl_CopyWithCurve2d(outline, half);
    EXPECT_EQ(outlineCopy->UVCurve(), outline->UVCurve());
    EXPECT_TRUE(outlineCopy->Face().IsEqual(outline->Face()));
    EXPECT_FALSE(outlineCopy->IsHidden());

    // Index space: outlines, then edges, then section edges; marks beyond do nothing.
    ModelProjectorImpl_BRepCurveSet set;
    set.Outlines().push_back(outline);
    set.Edges().push_back(EdgePiece(half));
    set.SectionEdges().push_back(new ModelProjectorImpl_SectionEdge());
    EXPECT_EQ(set.Kind(0), ModelProjectorImpl_BRepCurveSet::OutlineKind);
    EXPECT_EQ(set.Kind(1), ModelProjectorImpl_BRepCurveSet::EdgeKind);
    EXPECT_EQ(set.Kind(2), ModelProjectorImpl_BRepCurveSet::SectionEdgeKind);
    EXPECT_EQ(set.EdgeCurve(0), nullptr);
    set.MarkCurveHidden(1);
    set.MarkCurveHidden(3);
    EXPECT_FALSE(set.Curve(0)->IsHidden());
    EXPECT_TRUE(set.Curve(1)->IsHidden());
    EXPECT_FALSE(set.Curve(2)->IsHidden());
    EXPECT_EQ(set.Curve(3), nullptr);
}

namespace {

// Splits the edge pieces with the given 2D curves (serially and in parallel, which
// must agree) and returns the pieces' parameter ranges per source curve.
std::vector<std::vector<std::pair<double, double>>> SplitRanges(const std::vector<Handle(Geom2d_Curve)>& curves)
{
    std::vector<std::vector<std::pair<double, double>>> byRun[2];
    for (const bool parallel : {false, true}) {
        ModelProjectorImpl_BRepCurveSet unsplit;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            unsplit.Edges().push_back(EdgePiece(curves[i]));
            unsplit.Edges().back()->SetTolerance(static_cast<double>(i)); // tags the source
        }
        ModelProjectorImpl_BRepCurveSet split;
        ModelProjectorImpl_CurveSplitter(unsplit).SplitProjectedCurves(0.001, parallel, split);
        std::vector<std::vector<std::pair<double, double>>>& ranges = byRun[parallel ? 1 : 0];
        ranges.assign(curves.size(), {});
        for (std::size_t i = 0; i < split.Size(); ++i) {
            const Handle(Geom2d_Curve)& piece = split.Curve(i)->Curve2d();
            ranges.at(static_cast<std::size_t>(split.Curve(i)->Tolerance()))
                .emplace_back(piece->FirstParameter(), piece->LastParameter());
        }
    }
    EXPECT_EQ(byRun[0], byRun[1]);
    return byRun[0];
}

} // namespace

TEST(BRepCurveSplitter, CutsAtCrossingsInflectionsAndTurnsOnly)
{
    // Two segments crossing at their middles: two pieces each.
    auto ranges = SplitRanges({Segment2d(0, 0, 2, 2), Segment2d(0, 2, 2, 0)});
    ASSERT_EQ(ranges[0].size(), 2u);
    ASSERT_EQ(ranges[1].size(), 2u);
    EXPECT_NEAR(ranges[0][0].second, std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(ranges[1][1].first, std::sqrt(2.0), 1e-9);

    // Two segments touching at a shared end: no cut.
    ranges = SplitRanges({Segment2d(0, 0, 1, 0), Segment2d(1, 0, 1, 1)});
    EXPECT_EQ(ranges[0].size(), 1u);
    EXPECT_EQ(ranges[1].size(), 1u);

    // An S-shaped cubic with one inflection at its middle: two pieces.
    TColgp_Array1OfPnt2d poles(1, 4);
    poles(1) = gp_Pnt2d(0, 0);
    poles(2) = gp_Pnt2d(1, 1);
    poles(3) = gp_Pnt2d(2, -1);
    poles(4) = gp_Pnt2d(3, 0);
    ranges = SplitRanges({new Geom2d_BezierCurve(poles)});
    ASSERT_EQ(ranges[0].size(), 2u);
    EXPECT_NEAR(ranges[0][0].second, 0.5, 1e-6);

    // A circle seen edge-on projects onto a segment traced there and back: cut where
    // it turns, at a quarter and three quarters of its range.
    // (0, cos t, sin t), seen along y: its image traces sin t.
    const Handle(Geom_Curve) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)), 1.0);
    const Handle(Geom_Plane) side = new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
    ranges = SplitRanges({ProjectTrimmedCurveOnPlane2d(circle, side, 0.0, 2.0 * M_PI)});
    std::vector<double> cuts;
    for (const auto& range : ranges[0]) {
        cuts.push_back(range.second);
    }
    for (const double turn : {0.5 * M_PI, 1.5 * M_PI}) {
        EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [turn](double c) { return std::abs(c - turn) < 1e-6; }))
            << turn;
    }

    // A null 2D curve gives no piece.
    ranges = SplitRanges({nullptr, Segment2d(0, 0, 1, 0)});
    EXPECT_TRUE(ranges[0].empty());
    EXPECT_EQ(ranges[1].size(), 1u);
}

TEST(BRepCurveSplitter, CloseParametersCutOnce)
{
    const std::vector<double> unique =
        ModelProjectorImpl_CurveSplitter::SortUniqueParameters({1.0, 0.3 + 5e-8, 0.0, 0.3});
    EXPECT_EQ(unique, (std::vector<double>{0.0, 0.3, 1.0}));

    // Its two ends and a value within 1e-7 of its first end: one trimmed copy over the
    // whole range (not the curve object itself).
    ModelProjectorImpl_BRepCurveSet unsplit;
    unsplit.Edges().push_back(EdgePiece(Segment2d(0, 0, 1, 0)));
    ModelProjectorImpl_CurveSplitter splitter(unsplit);
    ModelProjectorImpl_BRepCurveSet first;
    splitter.SplitProjectedCurves(0.001, false, first); // finds only the two ends
    splitter.AddSplitParameter(0, 5e-8);
    ModelProjectorImpl_BRepCurveSet split;
    splitter.BuildCurvePieces(split);
    ASSERT_EQ(split.Size(), 1u);
    EXPECT_NE(split.Curve(0), unsplit.Curve(0));
    EXPECT_NEAR(split.Curve(0)->Curve2d()->FirstParameter(), 0.0, 1e-12);
    EXPECT_NEAR(split.Curve(0)->Curve2d()->LastParameter(), 1.0, 1e-12);
}

TEST(BRepHiddenLineTest, ThresholdFollowsPrecisionScaleAndOwnFace)
{
    // A unit segment on z = 0, seen from +z (the plane's normal points away from the
    // viewer), under a square face at height h; the face gets its 2D box from its own
    // boundary edges. Precision scale 10 and tolerance 1e-7: the threshold is
    // 10 * 1e-5 = 1e-4 against another face and 10 * 1e-3 = 1e-2 against the
    // segment's own face.
    struct Case
    {
        double Height;
        bool OwnFace;
        bool Hidden;
    };
    const Case cases[] = {
        {5e-5, false, false}, {2e-4, false, true}, {5e-3, true, false}, {2e-2, true, true}, {-1.0, false, false}};
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1));
    for (const Case& c : cases) {
        for (const bool parallel : {false, true}) {
            const TopoDS_Face square =
                BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, c.Height), gp_Dir(0, 0, 1)), -1, 2, -1, 1);
            ModelProjectorImpl_BRepCurveSet set;
            Handle(ModelProjectorImpl_Edge) segment = EdgePiece(ProjectTrimmedCurveOnPlane2d(
                GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Value(), plane, 0.0, 1.0));
            segment->SetCurve3d(GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Value());
            segment->SetTolerance(1e-7);
            if (c.OwnFace) {
                segment->SetFaces({square});
            }
            set.Edges().push_back(segment);
            for (TopExp_Explorer ex(square, TopAbs_EDGE); ex.More(); ex.Next()) {
                double first, last;
                const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), first, last);
                Handle(ModelProjectorImpl_Edge) boundary =
                    EdgePiece(ProjectTrimmedCurveOnPlane2d(curve, plane, first, last));
                boundary->SetCurve3d(new Geom_TrimmedCurve(curve, first, last));
                boundary->SetTolerance(1e-7);
                boundary->SetFaces({square});
                set.Edges().push_back(boundary);
            }
            ModelProjectorImpl_BRepHiddenLineTest(set).ComputeFaceVisibility(plane, 10.0, parallel);
            EXPECT_EQ(set.Curve(0)->IsHidden(), c.Hidden) << "height " << c.Height << " own " << c.OwnFace;
            for (std::size_t i = 1; i < set.Size(); ++i) {
                EXPECT_FALSE(set.Curve(i)->IsHidden()); // the face's own edges
            }
        }
    }
}

TEST(BRepHiddenLineTest, VerdictsDoNotDependOnTheOrderFacesAreTested)
{
    // A segment along x on z = 0, seen from +z, under a ball (a curved face that hides
    // its middle, with both of its ends outside the ball's extent) and under a tilted
    // planar face that rises above it from x = 4.5 on. The planar face comes first in
    // face order (its boundary pieces lie on it): it hides the piece first, so the
    // piece is not refined by the ball's cover, in whichever order the faces are tested
    // and their tests finish.
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1));
    const TopoDS_Face tilted =
        BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(3, -1, -0.3), gp_Pnt(11, -1, 1.3), gp_Pnt(11, 1, 1.3),
                                                           gp_Pnt(3, 1, -0.3), Standard_True)
                                    .Wire(),
                                Standard_True);
    TopoDS_Face ball;
    for (TopExp_Explorer ex(BRepPrimAPI_MakeSphere(gp_Pnt(5, 0, 2), 1.0).Shape(), TopAbs_FACE); ex.More(); ex.Next()) {
        ball = TopoDS::Face(ex.Current());
    }
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    builder.Add(faces, tilted);
    builder.Add(faces, ball);
    const auto makeSet = [&] {
        ModelProjectorImpl_BRepCurveSet set;
        const Handle(Geom_TrimmedCurve) line = GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Value();
        Handle(ModelProjectorImpl_Edge) segment = EdgePiece(ProjectTrimmedCurveOnPlane2d(line, plane, 0.0, 10.0));
        segment->SetCurve3d(line);
        segment->SetTolerance(1e-7);
        set.Edges().push_back(segment);
        for (TopExp_Explorer ex(tilted, TopAbs_EDGE); ex.More(); ex.Next()) {
            double first, last;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), first, last);
            Handle(ModelProjectorImpl_Edge) boundary =
                EdgePiece(ProjectTrimmedCurveOnPlane2d(curve, plane, first, last));
            boundary->SetCurve3d(new Geom_TrimmedCurve(curve, first, last));
            boundary->SetTolerance(1e-7);
            boundary->SetFaces({tilted});
            set.Edges().push_back(boundary);
        }
        return set;
    };
    const gp_Dir towardsViewer(0, 0, 1);
    for (const bool reversed : {false, true}) {
        const ModelProjectorImpl_BRepCurveSet set = makeSet();
        ModelProjectorImpl_BRepHiddenLineTest test(set, faces);
        test.ComputeShapeBoxes2d(plane, false);
        ASSERT_EQ(test.FaceBoxes().size(), 2u);
        ASSERT_TRUE(test.FaceBoxes()[0].Face.IsSame(tilted));
        test.MakeVisibilitySamples();
        test.CollectFaceCandidates(false);
        for (std::size_t n = 0; n < 2; ++n) {
            test.TestFaceCandidates(reversed ? 1 - n : n, towardsViewer, 1.0, false);
        }
        test.SettleFirstHiders(towardsViewer, 1.0, true);
        EXPECT_TRUE(set.Curve(0)->IsHidden()) << reversed;
        EXPECT_TRUE(test.RefineCurvedCovers(false).empty()) << reversed;
    }
    // The whole step, in parallel: the same verdicts.
    for (const bool parallel : {false, true}) {
        const ModelProjectorImpl_BRepCurveSet set = makeSet();
        ModelProjectorImpl_BRepHiddenLineTest test(set, faces);
        test.ComputeFaceVisibility(plane, 1.0, parallel);
        EXPECT_TRUE(set.Curve(0)->IsHidden()) << parallel;
        EXPECT_TRUE(test.RefineCurvedCovers(parallel).empty()) << parallel;
    }
}

TEST(BRepEdgeSplitParameters, ShortWideArcsAndClosedEdgesKeepBothEnds)
{
    // An arc of radius 100 over 5e-4 rad is 0.05 long: its ends differ by less than the
    // tolerance 1e-3 in parameter, but not along the curve.
    const Handle(Geom_Curve) arc(
        GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 100.0), 0.0, 5e-4, true).Value());
    const TopoDS_Edge shortArc = BRepBuilderAPI_MakeEdge(arc);
    const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0));
    ModelProjectorImpl_BRepEdgeSplitParameters lists;
    for (const TopoDS_Edge& edge : {shortArc, circle}) {
        double first, last;
        BRep_Tool::Range(edge, first, last);
        lists.Add(edge, first, 1e-3);
        lists.Add(edge, last, 1e-3);
        lists.Add(edge, first + 1e-9, 1e-3); // the same point along the curve
        const std::vector<double>* values = lists.Find(edge);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(*values, (std::vector<double>{first, last}));
    }
    EXPECT_EQ(lists.Find(TopoDS_Edge()), nullptr);
}

TEST(BRepPlanarFaceClassifier, AgreesWithOcctOnFacesOfLinesAndArcs)
{
    // The drilled plate's top face (lines and many circles), and a planar face with an
    // arc cut out of a corner (circles of either sense, partial arcs).
    const TopoDS_Shape plate = test::MakeDrilledPlate(3);
    const TopoDS_Shape notched =
        BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 4, 3, 1),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(4, 3, -1), gp_Dir(0, 0, 1)), 1.5, 3).Shape())
            .Shape();
    int tested = 0;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-0.1, 1.1);
    for (const TopoDS_Shape& shape : {plate, notched}) {
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
            const TopoDS_Face& face = TopoDS::Face(ex.Current());
            const ModelProjectorImpl_BRepPlanarFaceClassifier classifier(face, 1e-7);
            if (!classifier.IsValid()) {
                continue; // the cylinders
            }
            ++tested;
            double umin, umax, vmin, vmax;
            BRepTools::UVBounds(face, umin, umax, vmin, vmax);
            for (int k = 0; k < 400; ++k) {
                const gp_Pnt2d uv(umin + unit(random) * (umax - umin), vmin + unit(random) * (vmax - vmin));
                const TopAbs_State state = BRepClass_FaceClassifier(face, uv, 1e-7).State();
                EXPECT_EQ(classifier.IsInsideOrOn(uv), state == TopAbs_IN || state == TopAbs_ON)
                    << uv.X() << " " << uv.Y();
            }
            // Points on the boundary count.
            for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
                double first, last;
                const Handle(Geom2d_Curve) pcurve =
                    BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), face, first, last);
                EXPECT_TRUE(classifier.IsInsideOrOn(pcurve->Value(0.3 * first + 0.7 * last)));
            }
        }
    }
    EXPECT_EQ(tested, 6 + 6); // the plate's and the notched box's planar faces
}

TEST(BRepFaceRayIntersector, PlanarFastPathMatchesOcctIntersector)
{
    const TopoDS_Shape plate = test::MakeDrilledPlate(3);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> spread(-5.0, 35.0);
    for (TopExp_Explorer ex(plate, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        ModelProjectorImpl_BRepFaceRayIntersector ours(face);
        IntCurvesFace_Intersector occt(face, 1e-7, Standard_True, Standard_True);
        for (int k = 0; k < 200; ++k) {
            const gp_Lin ray(gp_Pnt(spread(random), spread(random), -3.0), gp_Dir(0.2, -0.1, 1.0));
            ours.Perform(ray, -40.0, 1e20);
            occt.Perform(ray, -40.0, 1e20);
            ASSERT_EQ(ours.NbPoints(), occt.NbPnt());
            for (int p = 1; p <= ours.NbPoints(); ++p) {
                EXPECT_NEAR(ours.Parameter(p), occt.WParameter(p), 1e-9);
            }
        }
    }
}

// The shortcut may only skip rays that meet the face nowhere beyond the parameter: on
// planar faces of lines and arcs and on a planar face bounded by a B-spline (OCCT's
// path), every "false" must agree with a full intersection finding no hit beyond it.
TEST(BRepFaceRayIntersector, SkippedRaysHaveNoHitBeyondTheParameter)
{
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer ex(test::MakeDrilledPlate(2), TopAbs_FACE); ex.More(); ex.Next()) {
        faces.push_back(TopoDS::Face(ex.Current()));
    }
    TColgp_Array1OfPnt2d poles(1, 4);
    poles(1) = gp_Pnt2d(0, 0);
    poles(2) = gp_Pnt2d(10, 8);
    poles(3) = gp_Pnt2d(20, -8);
    poles(4) = gp_Pnt2d(30, 0);
    Handle(Geom2d_BezierCurve) wave = new Geom2d_BezierCurve(poles);
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1)));
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(wave, plane, wave->FirstParameter(), wave->LastParameter()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(30, 0, 2), gp_Pnt(30, 20, 2)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(30, 20, 2), gp_Pnt(0, 20, 2)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 20, 2), gp_Pnt(0, 0, 2)).Edge());
    ASSERT_TRUE(wire.IsDone());
    BRepLib::BuildCurves3d(wire.Wire());
    faces.push_back(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1)), wire.Wire()).Face());

    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(-5.0, 35.0);
    std::uniform_real_distribution<double> offset(-2.0, 2.0);
    int skipped = 0;
    for (const TopoDS_Face& face : faces) {
        ModelProjectorImpl_BRepFaceRayIntersector intersector(face);
        for (int k = 0; k < 200; ++k) {
            const gp_Lin ray(gp_Pnt(spread(random), spread(random), -3.0),
                             gp_Dir(0.1 * offset(random), 0.1 * offset(random), 1.0));
            // Parameters around where the ray meets the face's plane, within a few units.
            const double parameter = 5.0 + 2.0 * offset(random);
            if (intersector.MayMeetBeyond(ray, parameter)) {
                continue;
            }
            ++skipped;
            intersector.Perform(ray, -40.0, 1e20);
            for (int p = 1; p <= intersector.NbPoints(); ++p) {
                EXPECT_LE(intersector.Parameter(p), parameter) << "a skipped ray meets the face beyond the parameter";
            }
        }
    }
    EXPECT_GT(skipped, 100); // the shortcut does fire
}

TEST(BRepPrecisionScale, FollowsSizeAndMeanToleranceAndNeverCollapses)
{
    struct Case
    {
        double Diagonal;
        double Tolerance;
        double Scale;
    };
    const Case cases[] = {
        {1000.0, 1e-7, std::log(1000.0)},               // g < 0: f
        {50.0, 1e-3, std::log(50.0) * std::log(100.0)}, // f * g, about 18.0
        {0.5, 1e-7, 0.5},                               // L < 0: 1 / (2 max(1, |L|))
        {std::exp(1.0), 1e-7, 1.0 / 2.5},               // 0 <= L < 2.5: L / 2.5
        {1000.0, 1e-4, std::log(1000.0)},               // g = ln 1 = 0: f, not 0
        {1000.0, 1.2e-4, std::log(1000.0)},             // 0 < g < 1: f, not f * g
        {0.0, 1e-7, 0.0},                               // a void box
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ModelProjectorImpl_PrecisionScale(c.Diagonal, c.Tolerance), c.Scale, 1e-9 * (1.0 + c.Scale))
            << c.Diagonal << " " << c.Tolerance;
    }
    // Of a shape: its box diagonal (gaps included) and the mean tolerance of its edges.
    const TopoDS_Shape box = test::MakeBox(0, 0, 0, 30, 40, 0.0001);
    Bnd_Box bounds;
    BRepBndLib::Add(box, bounds, Standard_True);
    EXPECT_NEAR(ModelProjectorImpl_PrecisionScale(box),
                ModelProjectorImpl_PrecisionScale(std::sqrt(bounds.SquareExtent()), 1e-7), 1e-12);
    EXPECT_EQ(ModelProjectorImpl_PrecisionScale(TopoDS_Shape()), 0.0);
}
