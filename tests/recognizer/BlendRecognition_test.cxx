// Blend flags, curve-radius estimates and the adjacency across blends.
#include "RecognizerTestSupport.hxx"

#include "ModelSimplifierImpl_BlendRecognition.hxx"
#include "ModelSimplifierImpl_ClosedShellReplacement.hxx"

#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Circ.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace vorna;
using namespace vorna::internal;
using namespace vorna::test;

namespace {

// The faces of the shape's first shell whose surface is of the given type.
std::vector<TopoDS_Face> FacesOfType(const TopoDS_Shape& shell, GeomAbs_SurfaceType type)
{
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
        // The adaptor reports how the surface is represented, so a B-spline surface shaped like a
        // cylinder does not count as GeomAbs_Cylinder.
        if (BRepAdaptor_Surface(TopoDS::Face(it.Current())).GetType() == type) {
            faces.push_back(TopoDS::Face(it.Current()));
        }
    }
    return faces;
}

TopoDS_Shape FirstShell(const TopoDS_Shape& shape)
{
    // A shape without a shell gives a null shape, which the table test asserts against before it
    // builds a context.
    TopExp_Explorer shells(shape, TopAbs_SHELL);
    return shells.More() ? shells.Current() : TopoDS_Shape();
}

// The plate's top lies at z = 10 and the boss of radius 15 stands on it up to z = 30. Rounding the
// circle where they meet by 3 makes the one torus face that the table looks for.
TopoDS_Shape BossWithFilletedFoot()
{
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-50, -50, 0), 100, 100, 10).Shape();
    const TopoDS_Shape boss = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 10), gp::DZ()), 15, 20).Shape();
    const TopoDS_Shape fused = BRepAlgoAPI_Fuse(plate, boss).Shape();
    BRepFilletAPI_MakeFillet fillet(fused);
    for (TopExp_Explorer edges(fused, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double first, last;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        const gp_Pnt m = curve->Value(0.5 * (first + last));
        // Only the foot circle passes both tests: the boss's upper circle has its midpoint at z =
        // 30, and the plate's top edges have theirs 50 from the axis.
        if (std::abs(m.Z() - 10.0) < 1e-6 && std::abs(std::hypot(m.X(), m.Y()) - 15.0) < 1e-6) {
            fillet.Add(3.0, edge);
        }
    }
    return fillet.Shape();
}

struct BlendCase
{
    std::string Name;
    std::function<TopoDS_Shape()> Make;
    GeomAbs_SurfaceType CurvedType; // the face under test: the only face of this type
    bool Blend;
};

} // namespace

// Each case builds its context from one shell and asks about faces of that same shell. The quarter
// cylinders and the torus must be flagged, the half and full cylinders must not, and neither must
// a plane in any case.
TEST(RecognizerBlends, TableOfBlendFlags)
{
    const BlendCase cases[] = {
        {"quarter-cylinder fillet between two planes",
         [] { return FilletedBox(100, 60, 40, 5, [](const gp_Pnt& m) { return m.X() > 99 && m.Y() > 59; }); },
         GeomAbs_Cylinder, true},
        {"half cylinder (u span pi)", [] { return BRepPrimAPI_MakeCylinder(10, 30, M_PI).Shape(); }, GeomAbs_Cylinder,
         false},
        {"full cylinder", [] { return BRepPrimAPI_MakeCylinder(10, 30).Shape(); }, GeomAbs_Cylinder, false},
        {"torus fillet around a cylindrical boss", [] { return BossWithFilletedFoot(); }, GeomAbs_Torus, true},
        {"quarter-cylinder fillet on a mirrored box",
         [] { return Mirrored(FilletedBox(100, 60, 40, 5, [](const gp_Pnt& m) { return m.X() > 99 && m.Y() > 59; })); },
         GeomAbs_Cylinder, true},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Shape shell = FirstShell(c.Make());
        ASSERT_FALSE(shell.IsNull());
        const ApproximateRecognitionContext blends(shell);
        const std::vector<TopoDS_Face> curved = FacesOfType(shell, c.CurvedType);
        // Makes curved[0] the one face under test. A failing ASSERT leaves the whole test, so the
        // later cases of the table do not run then.
        ASSERT_EQ(curved.size(), 1u);
        EXPECT_EQ(blends.IsBlend(curved[0]), c.Blend);
        for (const TopoDS_Face& plane : FacesOfType(shell, GeomAbs_Plane)) {
            EXPECT_FALSE(blends.IsBlend(plane));
        }
    }
}

TEST(RecognizerBlends, PlanesBecomeNeighboursAcrossADroppedFillet)
{
    const TopoDS_Shape shell =
        FirstShell(FilletedBox(100, 60, 40, 5, [](const gp_Pnt& m) { return m.X() > 99 && m.Y() > 59; }));
    const ApproximateRecognitionContext blends(shell);
    ApproximateParametricContext context;
    BuildFaceAdjacency(blends, context);
    const TopoDS_Face fillet = FacesOfType(shell, GeomAbs_Cylinder).front();
    EXPECT_EQ(context.Neighbours(fillet), nullptr); // a blend has no entry
    TopoDS_Face right, back;
    for (const TopoDS_Face& plane : FacesOfType(shell, GeomAbs_Plane)) {
        // The point at (0, 0) may lie outside the trimmed face, but a plane normal to X has the
        // same X everywhere, so p.X() > 99 tells the side at x = 100 from the one at x = 0.
        const gp_Pnt p = BRepAdaptor_Surface(plane).Value(0, 0);
        gp_Dir n = BRepAdaptor_Surface(plane).Plane().Axis().Direction();
        // IsParallel also accepts the opposite direction, so the test does not depend on which way
        // the plane's axis points.
        if (n.IsParallel(gp::DX(), 1e-9) && p.X() > 99) {
            right = plane;
        } else if (n.IsParallel(gp::DY(), 1e-9) && p.Y() > 59) {
            back = plane;
        }
    }
    ASSERT_FALSE(right.IsNull());
    ASSERT_FALSE(back.IsNull());
    // IsSame ignores orientation, so a neighbour stored with the other orientation still matches.
    // A face without an entry lists nothing.
    const auto lists = [&](const TopoDS_Face& a, const TopoDS_Face& b) {
        const std::vector<TopoDS_Face>* n = context.Neighbours(a);
        return n != nullptr && std::any_of(n->begin(), n->end(), [&](const TopoDS_Face& f) { return f.IsSame(b); });
    };
    EXPECT_TRUE(lists(right, back));
    EXPECT_TRUE(lists(back, right));
    // Linking across the fillet must not make a face its own neighbour.
    EXPECT_FALSE(lists(right, right));
    EXPECT_EQ(context.Neighbours(right)->size(), 4u); // top, bottom, front, and the back across the fillet
}

TEST(RecognizerBlends, CurveRadiusEstimates)
{
    // Neither a radius nor a span can be -1, so a successful call that left them unset would fail
    // the checks below.
    double radius = -1, span = -1;
    // The arc maker returns a handle to a trimmed curve; get() passes its pointer to a handle of
    // the base type, which takes its own reference before the temporary goes.
    const Handle(Geom_Curve) quarter =
        GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp::Origin(), gp::DZ()), 7.0), 0.0, M_PI / 2, true).Value().get();
    ASSERT_TRUE(EstimateCurveRadius(quarter, 0.1, radius, span));
    EXPECT_NEAR(radius, 7.0, 1e-9);
    EXPECT_NEAR(span, M_PI / 2, 1e-9);
    // The same arc as a B-spline, and an arc through the circle's origin angle.
    ASSERT_TRUE(EstimateCurveRadius(GeomConvert::CurveToBSplineCurve(quarter), 0.1, radius, span));
    EXPECT_NEAR(radius, 7.0, 1e-6);
    // This arc crosses angle 0: end angles wrapped to [0, 2 pi) would be 7 pi / 4 and pi / 4, and
    // their plain difference -3 pi / 2 instead of the span pi / 2.
    const Handle(Geom_Curve) across =
        new Geom_TrimmedCurve(new Geom_Circle(gp_Ax2(gp::Origin(), gp::DZ()), 7.0), -M_PI / 4, M_PI / 4);
    ASSERT_TRUE(EstimateCurveRadius(across, 0.1, radius, span));
    EXPECT_NEAR(span, M_PI / 2, 1e-6);

    // A straight line has no radius, and a null curve is answered with false, not an exception.
    // After a false result radius and span are not read, so the test fixes nothing about their
    // values.
    EXPECT_FALSE(EstimateCurveRadius(new Geom_TrimmedCurve(new Geom_Line(gp::OX()), 0, 1), 0.1, radius, span));
    EXPECT_FALSE(EstimateCurveRadius(Handle(Geom_Curve)(), 0.1, radius, span));
    // A circle of radius above 1000 is no arc.
    const Handle(Geom_Curve) huge =
        GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp::Origin(), gp::DZ()), 5000.0), 0.0, 0.1, true).Value().get();
    EXPECT_FALSE(EstimateCurveRadius(huge, 0.1, radius, span));
}
