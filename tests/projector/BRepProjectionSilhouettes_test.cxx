// The exact projection with silhouettes, smooth and section edges: visible lengths of
// primitive fixtures, edges cut where they pass behind a silhouette (judged by the
// ray-cast oracle), and the same drawing with concurrency on and off.
#include "BRepProjectionTestSupport.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"
#include "ModelProjectorImpl_OutlinesOnBoundary.hxx"

#include <ModelData/ModelData_Assembly.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

TopoDS_Shape DrilledBox()
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    return BRepAlgoAPI_Cut(box,
                           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 30, -1), gp_Dir(0, 0, 1)), 10.0, 42.0).Shape())
        .Shape();
}

TopoDS_Shape FilletedBox()
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    BRepFilletAPI_MakeFillet fillet(box);
    for (TopExp_Explorer edges(box, TopAbs_EDGE); edges.More(); edges.Next()) {
        fillet.Add(5.0, TopoDS::Edge(edges.Current()));
    }
    return fillet.Shape();
}

double Project(const TopoDS_Shape& shape, const gp_Dir& direction, bool discardSmooth = false, bool sections = false,
               bool concurrency = true)
{
    ModelProjector_ProjectorParameters parameters;
    parameters.SetDiscardSmoothEdges(discardSmooth);
    parameters.SetProcessImplicitIntersections(sections);
    const auto generator = test::LoadGenerator(test::MakeShapeModel(shape), concurrency, parameters);
    generator->Perform(test::ViewPlane(direction));
    return test::VisibleLength(*generator->Result());
}

const gp_Dir THE_ISO(1, 1, 1);

// The shape scaled by s about the origin, as two models: the geometry copied at that
// size, and the shape placed by a scaled instance.
std::vector<ModelData_Model> ScaledModels(const TopoDS_Shape& shape, double s)
{
    gp_Trsf trsf;
    trsf.SetScale(gp_Pnt(0, 0, 0), s);
    ModelData_Assembly root;
    root.AddInstance(test::MakePart("fixture", shape), ModelData_Transformation(trsf));
    ModelData_Model placed;
    placed.AddRoot(root);
    return {test::MakeShapeModel(BRepBuilderAPI_Transform(shape, trsf, true).Shape()), placed};
}

} // namespace

TEST(BRepProjectionSilhouettes, VisibleLengthsOfPrimitiveFixtures)
{
    struct Case
    {
        const char* Name;
        std::function<TopoDS_Shape()> Shape;
        gp_Dir Direction;
        bool DiscardSmooth;
        double Expected;
        double Tolerance;
    };
    const auto cylinder = [] { return BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape(); };
    const std::vector<Case> cases = {
        {"cylinder along its axis", cylinder, gp_Dir(0, 0, 1), false, 125.664, 1e-3},
        {"cylinder, seam behind", cylinder, gp_Dir(1, 0, 0), false, 180.0, 1e-3},
        {"cylinder, seam facing", cylinder, gp_Dir(-1, 0, 0), false, 180.0, 1e-3},
        {"cylinder iso", cylinder, THE_ISO, false, 232.99, 0.01},
        {"cylinder R 1000", [] { return BRepPrimAPI_MakeCylinder(1000.0, 100.0).Shape(); }, gp_Dir(1, 0, 0), false,
         4200.0, 0.01},
        {"cylinder H 50000", [] { return BRepPrimAPI_MakeCylinder(50.0, 50000.0).Shape(); }, gp_Dir(1, 0, 0), false,
         100200.0, 0.1},
        {"sphere +Z", [] { return BRepPrimAPI_MakeSphere(10.0).Shape(); }, gp_Dir(0, 0, 1), false, 62.832, 1e-3},
        {"sphere iso", [] { return BRepPrimAPI_MakeSphere(10.0).Shape(); }, THE_ISO, false, 62.832, 1e-3},
        {"drilled box +Z", DrilledBox, gp_Dir(0, 0, 1), false, 382.832, 1e-3},
        {"drilled box iso", DrilledBox, THE_ISO, false, 540.345, 0.01},
        // OCCT's hidden-line removal gives 662.83: it draws the corner spheres'
        // silhouette arcs beside the edges they lie on; here they are drawn once.
        {"filleted box +Z", FilletedBox, gp_Dir(0, 0, 1), false, 631.416, 0.01},
        {"filleted box iso", FilletedBox, THE_ISO, false, 939.91, 0.01},
        {"filleted box +Z, smooth discarded", FilletedBox, gp_Dir(0, 0, 1), true, 311.4, 0.1},
        {"filleted box iso, smooth discarded", FilletedBox, THE_ISO, true, 309.0, 0.1},
    };
    for (const Case& c : cases) {
        const TopoDS_Shape shape = c.Shape();
        const double serial = Project(shape, c.Direction, c.DiscardSmooth, false, false);
        EXPECT_NEAR(serial, c.Expected, c.Tolerance) << c.Name;
        EXPECT_EQ(Project(shape, c.Direction, c.DiscardSmooth, false, true), serial) << c.Name;
    }
}

TEST(BRepProjectionSilhouettes, SectionEdgesOfInterpenetratingBoxes)
{
    const TopoDS_Shape pair = test::MakeCompound(
        {BRepPrimAPI_MakeBox(20, 20, 20).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(10, 10, 10), 20, 20, 20).Shape()});
    const gp_Dir direction(-1, 1, -1);
    EXPECT_NEAR(Project(pair, direction, false, true), 253.114, 0.01);
    EXPECT_NEAR(Project(pair, direction, false, false), 236.784, 0.01);
}

namespace {

// Two rings with balls between them, on a shaft.
TopoDS_Shape Bearing()
{
    const auto ring = [](double outer, double inner, double z, double height) {
        const TopoDS_Shape disc =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), outer, height).Shape();
        const TopoDS_Shape hole =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, z - 1), gp_Dir(0, 0, 1)), inner, height + 2).Shape();
        return BRepAlgoAPI_Cut(disc, hole).Shape();
    };
    std::vector<TopoDS_Shape> parts = {
        ring(40, 32, 0, 10), ring(22, 15, 0, 10),
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -30), gp_Dir(0, 0, 1)), 15, 70).Shape()};
    for (int k = 0; k < 8; ++k) {
        const double a = 2 * M_PI * k / 8;
        parts.push_back(BRepPrimAPI_MakeSphere(gp_Pnt(27 * std::cos(a), 27 * std::sin(a), 5), 4.5).Shape());
    }
    return test::MakeCompound(parts);
}

// A link rod: a bar with a round eye at each end, each eye drilled.
TopoDS_Shape LinkRod()
{
    TopoDS_Shape rod = BRepPrimAPI_MakeBox(gp_Pnt(0, -6, 0), 100, 12, 8).Shape();
    for (const double x : {0.0, 100.0}) {
        rod = BRepAlgoAPI_Fuse(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1)), 14, 8).Shape())
                  .Shape();
    }
    for (const double x : {0.0, 100.0}) {
        rod = BRepAlgoAPI_Cut(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, -1), gp_Dir(0, 0, 1)), 7, 10).Shape())
                  .Shape();
    }
    return rod;
}

// The same faces with each wire stored reversed and its edges reversed inside it, so
// that every edge still bounds its face the same way (files from some writers come
// like this). A face copy that composes the wire's orientation into its edges and
// then reverses the wire again turns every boundary around.
TopoDS_Shape WithReversedWires(const TopoDS_Shape& shape)
{
    BRep_Builder builder;
    TopoDS_Compound result;
    builder.MakeCompound(result);
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
        TopoDS_Face copy;
        builder.MakeFace(copy, surface, location, BRep_Tool::Tolerance(face));
        for (TopoDS_Iterator wires(face.Oriented(TopAbs_FORWARD)); wires.More(); wires.Next()) {
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            for (TopoDS_Iterator edges(wires.Value()); edges.More(); edges.Next()) {
                builder.Add(wire, edges.Value().Reversed());
            }
            wire.Closed(Standard_True);
            builder.Add(copy, wire.Reversed());
        }
        builder.Add(result, copy.Oriented(face.Orientation()));
    }
    return result;
}

} // namespace

// Edges that pass behind a curved face's silhouette are cut there, so each piece is
// judged on its own; the ray cast decides what is visible.
TEST(BRepProjectionSilhouettes, ObliqueViewsAgreeWithTheRayCast)
{
    struct Case
    {
        const char* Name;
        TopoDS_Shape Shape;
        gp_Dir Direction;
    };
    const std::vector<Case> cases = {
        {"bearing", Bearing(), gp_Dir(0.3, -0.5, -0.8)},
        {"bearing from the side", Bearing(), gp_Dir(1, 0.2, -0.15)},
        {"link rod", LinkRod(), gp_Dir(0.2, -0.6, -0.75)},
        {"link rod low", LinkRod(), gp_Dir(0.1, 1, -0.25)},
    };
    for (const Case& c : cases) {
        for (const bool concurrency : {false, true}) {
            const auto generator = test::LoadGenerator(test::MakeShapeModel(c.Shape), concurrency);
            generator->Perform(test::ViewPlane(c.Direction));
            const test::RayCastJudgement judged =
                test::JudgeByRayCast(*generator, generator->Shape(), c.Direction, 128);
            EXPECT_LT(judged.DrawnHidden + judged.Silhouette, 0.01 * judged.Visible) << c.Name;
            EXPECT_LT(judged.MissedVisible, 0.01 * judged.Visible) << c.Name;
            const test::OutlineJudgement outlines =
                test::JudgeOutlinesByRayCast(*generator, generator->Shape(), c.Direction);
            EXPECT_GT(outlines.Drawn, 0.0) << c.Name;
            EXPECT_LT(outlines.DrawnHidden, 0.01 * outlines.Drawn) << c.Name;
        }
    }
}

// The ray-cast oracle itself: a point of an edge is known within the edge's
// tolerance, so the faces passing that near it (its own, or a twin's in an unsewn
// model) do not cover it, while a face that truly covers it still does, whatever the
// edge's stated tolerance.
TEST(BRepProjectionSilhouettes, TheRayCastJudgesEdgesWithinTheirTolerance)
{
    const gp_Dir direction(0.2, 0.6, -0.77); // from above, in front of the y = 0 side
    // A box whose front top edge lies 0.05 inside its top and front faces, within its
    // tolerance 0.1.
    const TopoDS_Shape exact = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape loose = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    bool moved = false;
    for (TopExp_Explorer edges(loose, TopAbs_EDGE); edges.More() && !moved; edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        BRepAdaptor_Curve curve(edge);
        const gp_Pnt a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
        if (a.Y() < 1e-9 && b.Y() < 1e-9 && std::abs(a.Z() - 10) < 1e-9 && std::abs(b.Z() - 10) < 1e-9) {
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) line = BRep_Tool::Curve(edge, first, last);
            const Handle(Geom_Curve) lowered = Handle(Geom_Curve)::DownCast(line->Translated(gp_Vec(0, 0.05, -0.05)));
            BRep_Builder().UpdateEdge(edge, lowered, TopLoc_Location(), 0.1);
            moved = true;
        }
    }
    ASSERT_TRUE(moved);
    const double exactLength = test::RayCastVisibility(exact, direction).VisibleLength;
    EXPECT_NEAR(test::RayCastVisibility(loose, direction).VisibleLength, exactLength, 1e-3 * exactLength);
    // A cylinder whose edges claim a tolerance of 1 with exact geometry: the back of
    // its bottom circle stays hidden by the cylinder, also where the hits lie within
    // a few tolerances of it (near the silhouette).
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(10, 20).Shape();
    const TopoDS_Shape claimed = BRepPrimAPI_MakeCylinder(10, 20).Shape();
    for (TopExp_Explorer edges(claimed, TopAbs_EDGE); edges.More(); edges.Next()) {
        BRep_Builder().UpdateEdge(TopoDS::Edge(edges.Current()), 1.0);
    }
    const test::RayCastOracle expected = test::RayCastVisibility(cylinder, direction);
    const test::RayCastOracle judged = test::RayCastVisibility(claimed, direction);
    EXPECT_GT(expected.HiddenSamples, 0);
    EXPECT_EQ(judged.HiddenSamples, expected.HiddenSamples);
}

// A face whose edges claim a tolerance far beyond their geometry (a file's 1.57 on
// exact circles) must not hide what passes near its boundary: the silhouettes of a
// bar's round ends, seen from above, pass up to a unit beside the top face's circles.
TEST(BRepProjectionSilhouettes, ClaimedEdgeTolerancesDoNotHideWhatPassesBesideAFace)
{
    const auto roundedBar = [] {
        TopoDS_Shape bar = BRepPrimAPI_MakeBox(gp_Pnt(0, -30, 0), 180, 60, 20).Shape();
        for (const double x : {0.0, 180.0}) {
            bar = BRepAlgoAPI_Fuse(bar,
                                   BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1)), 30, 20).Shape())
                      .Shape();
        }
        return bar;
    };
    const TopoDS_Shape exact = roundedBar();
    const TopoDS_Shape claimed = roundedBar();
    for (TopExp_Explorer edges(claimed, TopAbs_EDGE); edges.More(); edges.Next()) {
        BRep_Builder().UpdateEdge(TopoDS::Edge(edges.Current()), 1.57);
    }
    const gp_Dir direction(-0.3, 0.5, -0.8);
    const auto silhouettes = [&](const TopoDS_Shape& shape) {
        const auto generator = test::LoadGenerator(test::MakeShapeModel(shape));
        generator->Perform(test::ViewPlane(direction));
        return test::JudgeOutlinesByRayCast(*generator, generator->Shape(), direction);
    };
    const test::OutlineJudgement expected = silhouettes(exact);
    const test::OutlineJudgement judged = silhouettes(claimed);
    ASSERT_GT(expected.Drawn, 0.0);
    EXPECT_NEAR(judged.Drawn, expected.Drawn, 1e-3 * expected.Drawn);
    EXPECT_LT(judged.HiddenVisible, 1e-3 * expected.Drawn);
}

TEST(BRepProjectionSilhouettes, SmallAndLargeCylindersEndTheirSilhouettesAtTheRims)
{
    // A cylinder of height 4R seen from the side: two rulings of 4R as silhouettes and
    // the two rims seen edge-on as segments of 2R each, 12R in all at every size. A
    // crossing tolerance of fixed size let the rulings of a small cylinder run on past
    // its rims.
    for (const double radius : {1e-4, 1e-3, 1e-2, 1.0, 1e3}) {
        const TopoDS_Shape shape = BRepPrimAPI_MakeCylinder(radius, 4.0 * radius).Shape();
        for (const bool concurrency : {false, true}) {
            const double length = Project(shape, gp_Dir(1, 0, 0), false, false, concurrency);
            EXPECT_NEAR(length / radius, 12.0, 1e-3) << radius << " " << concurrency;
        }
    }
}

TEST(BRepProjectionSilhouettes, ScaledCurvedModelsTraceTheScaledSilhouettes)
{
    // A cylinder capped by a cone, a torus beside it and a sphere made a B-spline,
    // seen along a tilted view: every face has silhouettes. At every size, whether the
    // geometry is scaled or a scaled instance places it, the traced silhouettes are
    // those at size 1 scaled: as many, as long in the drawing. Absolute lengths in the
    // tracer (chord height, step counts, closure and border bands) stepped too coarsely
    // and closed too early on small models, and took tens of thousands of steps on
    // large ones.
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(2.0, 3.0).Shape();
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 3), gp_Dir(0, 0, 1)), 2.0, 0.5, 2.0).Shape();
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(7, 0, 1), gp_Dir(0, 1, 1)), 2.0, 0.6).Shape();
    const TopoDS_Shape sphere =
        BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeSphere(gp_Pnt(0, 7, 1), 1.5).Shape(), true).Shape();
    TopoDS_Compound fixture;
    BRep_Builder builder;
    builder.MakeCompound(fixture);
    builder.Add(fixture, BRepAlgoAPI_Fuse(cylinder, cone).Shape());
    builder.Add(fixture, torus);
    builder.Add(fixture, sphere);
    const gp_Dir direction(0.4, 1.0, 0.3);

    struct Traced
    {
        std::size_t Count = 0;
        double Length = 0.0;
    };
    const auto trace = [&](const ModelData_Model& model) {
        const auto generator = test::LoadGenerator(model, true);
        generator->Perform(test::ViewPlane(direction));
        Traced traced;
        for (const Handle(ModelProjectorImpl_Outline)& outline : generator->Curves().Outlines()) {
            if (!outline->Curve2d().IsNull()) {
                ++traced.Count;
                traced.Length += test::Length2d(outline->Curve2d());
            }
        }
        return traced;
    };
    const Traced reference = trace(test::MakeShapeModel(fixture));
    ASSERT_GE(reference.Count, 6u); // two rulings on the cylinder and the cone at least
    ASSERT_GT(reference.Length, 20.0);
    for (const double s : {1e-6, 1e-4, 1e-2, 1e2, 1e4, 1e6}) {
        const std::vector<ModelData_Model> models = ScaledModels(fixture, s);
        for (std::size_t m = 0; m < models.size(); ++m) {
            SCOPED_TRACE(testing::Message() << "scale " << s << (m == 0 ? " copied" : " placed"));
            Traced traced;
            ASSERT_NO_THROW(traced = trace(models[m]));
            EXPECT_EQ(traced.Count, reference.Count);
            // At 1e-6 the torus's tube is six times OCCT's confusion tolerance (1e-7),
            // within which the 3D curves and projections are built: the same outlines,
            // their lengths to 1%.
            const double share = s < 1e-5 ? 1e-2 : 1e-4;
            EXPECT_NEAR(traced.Length / s, reference.Length, share * reference.Length);
        }
    }
}

TEST(BRepProjectionSilhouettes, ScaledModelsDrawTheScaledDrawing)
{
    // A box with a cylinder boss and two stacked coaxial cones beside it, seen from the
    // side (the boss's and cones' silhouettes graze their own faces, one lies on the
    // boss's seam, the rims are seen edge-on) and along a tilted view (the cones'
    // silhouettes end tangent to their rims). Scaled by s, whether the geometry is
    // copied at that size or placed by a scaled instance, the drawing is the drawing
    // at size 1 scaled: as many curves, as long, and as the ray cast sees it. Absolute
    // lengths in the splitting and the hidden-line test cut the drawings of small
    // models into many more pieces and hid silhouettes of large ones at their own
    // faces; cuts at random places along edge-on rims and in tangential contacts made
    // the count change with rounding.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-20, -15, 0), 40, 30, 10).Shape();
    const TopoDS_Shape boss = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1)), 6.0, 8.0).Shape();
    const TopoDS_Shape lower = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(32, 0, 0), gp_Dir(0, 0, 1)), 8.0, 5.0, 6.0).Shape();
    const TopoDS_Shape upper = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(32, 0, 6), gp_Dir(0, 0, 1)), 5.0, 2.0, 9.0).Shape();
    TopoDS_Compound fixture;
    BRep_Builder builder;
    builder.MakeCompound(fixture);
    builder.Add(fixture, BRepAlgoAPI_Fuse(box, boss).Shape());
    builder.Add(fixture, BRepAlgoAPI_Fuse(lower, upper).Shape());

    struct Drawing
    {
        std::size_t Curves = 0;
        double Length = 0.0;
        test::RayCastJudgement Judged;
    };
    const auto draw = [](const ModelData_Model& model, const gp_Dir& direction, bool concurrency) {
        const auto generator = test::LoadGenerator(model, concurrency);
        generator->Perform(test::ViewPlane(direction));
        Drawing drawing;
        drawing.Curves = generator->Result()->Curves().size();
        drawing.Length = test::VisibleLength(*generator->Result());
        drawing.Judged = test::JudgeByRayCast(*generator, generator->Shape(), direction, 64);
        return drawing;
    };
    for (const gp_Dir& direction : {gp_Dir(0, 1, 0), gp_Dir(0.3, 1.0, 0.45)}) {
        const Drawing reference = draw(test::MakeShapeModel(fixture), direction, true);
        ASSERT_GT(reference.Length, 100.0);
        EXPECT_LT(reference.Judged.DrawnHidden, 1e-3 * reference.Judged.Visible);
        EXPECT_LT(reference.Judged.MissedVisible, 1e-3 * reference.Judged.Visible);
        for (const double s : {1e-4, 1e-2, 1e2, 1e4}) {
            const std::vector<ModelData_Model> models = ScaledModels(fixture, s);
            for (std::size_t m = 0; m < models.size(); ++m) {
                for (const bool concurrency : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "view " << direction.Z() << " scale " << s << (m == 0 ? " copied" : " placed")
                                 << " concurrency " << concurrency);
                    Drawing drawing;
                    ASSERT_NO_THROW(drawing = draw(models[m], direction, concurrency));
                    // At 1e-4 one rim's projection, made within OCCT's absolute
                    // tolerances, takes one cut more; the drawing is the same.
                    EXPECT_NEAR(static_cast<double>(drawing.Curves), static_cast<double>(reference.Curves),
                                s < 1e-3 ? 1.0 : 0.0);
                    EXPECT_NEAR(drawing.Length / s, reference.Length, 1e-4 * reference.Length);
                    EXPECT_LT(drawing.Judged.DrawnHidden, 1e-3 * drawing.Judged.Visible);
                    EXPECT_LT(drawing.Judged.MissedVisible, 1e-3 * drawing.Judged.Visible);
                    EXPECT_NEAR(drawing.Judged.Visible / s, reference.Judged.Visible, 1e-4 * reference.Judged.Visible);
                }
            }
        }
    }
}

TEST(BRepProjectionSilhouettes, CoaxialConesDrawOnlyTheirRulingsAndRims)
{
    // Two cones stacked on one axis (Z): from the side their silhouettes are the two
    // extreme rulings of each cone, along the axis they face the viewer at one angle
    // all round and have no silhouette at all; a tilted view sees a silhouette on
    // each side of each cone. The ray cast finds every drawn silhouette visible.
    const TopoDS_Shape lower = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 10.0, 6.0, 4.0).Shape();
    const TopoDS_Shape upper = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 4), gp_Dir(0, 0, 1)), 6.0, 3.0, 5.0).Shape();
    const TopoDS_Shape shape = BRepAlgoAPI_Fuse(lower, upper).Shape();
    const double slants = 2.0 * (std::hypot(4.0, 4.0) + std::hypot(3.0, 5.0));
    struct Case
    {
        gp_Dir Direction;
        double Outlines; // visible silhouette length, negative: only judged
    };
    const Case cases[] = {{gp_Dir(0, 1, 0), slants},
                          {gp_Dir(1, 0, 0), slants},
                          {gp_Dir(0, 0, 1), 0.0},
                          {gp_Dir(0, 0, -1), 0.0},
                          {gp_Dir(0, 1, 0.3), -1.0}};
    for (const Case& c : cases) {
        const auto generator = test::LoadGenerator(test::MakeShapeModel(shape));
        generator->Perform(test::ViewPlane(c.Direction));
        const ModelProjectorImpl_BRepCurveSet& split = generator->SplitCurves();
        double outlines = 0.0;
        for (std::size_t i = 0; i < split.Size(); ++i) {
            if (split.Kind(i) == ModelProjectorImpl_BRepCurveSet::OutlineKind && !split.Curve(i)->IsHidden()) {
                outlines += test::Length2d(split.Curve(i)->Curve2d());
            }
        }
        if (c.Outlines >= 0.0) {
            EXPECT_NEAR(outlines, c.Outlines, 1e-3)
                << c.Direction.X() << " " << c.Direction.Y() << " " << c.Direction.Z();
        }
        const test::OutlineJudgement judged = test::JudgeOutlinesByRayCast(*generator, generator->Shape(), c.Direction);
        EXPECT_LE(judged.DrawnHidden, 1e-3 * (judged.Drawn + 1.0)) << c.Direction.Z();
        const test::RayCastJudgement edges = test::JudgeByRayCast(*generator, generator->Shape(), c.Direction);
        EXPECT_LT(edges.MissedVisible + edges.DrawnHidden, 0.01 * edges.Visible) << c.Direction.Z();
    }
}

TEST(BRepProjectionSilhouettes, StackedOutlinesOnTheirFacesDrawnEdgesAreDropped)
{
    // Outlines put on faces by hand, seen along +Z. Three outlines that run along a
    // drawn edge of their face (within the tolerance) are a stack of tracer noise and
    // are dropped; a single one stays, and so do outlines that cross the face, only
    // start on its boundary, or run along a cylinder's seam (the seam is not drawn).
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
    TopoDS_Face top;
    for (TopExp_Explorer faces(box, TopAbs_FACE); faces.More(); faces.Next()) {
        Bnd_Box bounds;
        BRepBndLib::Add(faces.Current(), bounds);
        if (bounds.CornerMin().Z() > 0.5) {
            top = TopoDS::Face(faces.Current());
        }
    }
    ASSERT_FALSE(top.IsNull());
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    TopoDS_Face side;
    for (TopExp_Explorer faces(cylinder, TopAbs_FACE); faces.More(); faces.Next()) {
        if (BRep_Tool::Surface(TopoDS::Face(faces.Current()))->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
            side = TopoDS::Face(faces.Current());
        }
    }
    ASSERT_FALSE(side.IsNull());
    struct Case
    {
        const char* Name;
        TopoDS_Face Face;
        gp_Pnt From;
        gp_Pnt To;
        gp_Dir View;
        bool Dropped;
    };
    const Case cases[] = {
        {"along an edge", top, gp_Pnt(0.0, 1e-5, 1.0), gp_Pnt(1.0, 1e-5, 1.0), gp_Dir(0, 0, 1), true},
        {"along part of an edge", top, gp_Pnt(0.2, 0.0, 1.0), gp_Pnt(0.7, 0.0, 1.0), gp_Dir(0, 0, 1), true},
        {"across the face", top, gp_Pnt(0.0, 0.0, 1.0), gp_Pnt(1.0, 1.0, 1.0), gp_Dir(0, 0, 1), false},
        {"beside an edge", top, gp_Pnt(0.0, 0.01, 1.0), gp_Pnt(1.0, 0.01, 1.0), gp_Dir(0, 0, 1), false},
        {"from the boundary inwards", top, gp_Pnt(0.0, 0.0, 1.0), gp_Pnt(1.0, 0.1, 1.0), gp_Dir(0, 0, 1), false},
        {"along the seam", side, gp_Pnt(1.0, 0.0, 0.0), gp_Pnt(1.0, 0.0, 2.0), gp_Dir(0, 1, 0), false},
    };
    for (const Case& c : cases) {
        const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, 0), c.View);
        const Handle(Geom_Curve) curve3d = GC_MakeSegment(c.From, c.To).Value().get();
        const Handle(Geom2d_Curve) curve2d = ProjectCurveOnPlane2d(curve3d, plane);
        ASSERT_FALSE(curve2d.IsNull()) << c.Name;
        for (const std::size_t count : {std::size_t(1), std::size_t(3)}) {
            for (const bool parallel : {false, true}) {
                std::vector<Handle(ModelProjectorImpl_Outline)> stack;
                for (std::size_t n = 0; n < count; ++n) {
                    stack.push_back(new ModelProjectorImpl_Outline());
                    stack.back()->SetFace(c.Face);
                    stack.back()->SetCurve3d(curve3d);
                    stack.back()->SetCurve2d(curve2d);
                }
                ModelProjectorImpl_DropOutlinesOnFaceBoundary(stack, plane, 0.001, parallel);
                for (const Handle(ModelProjectorImpl_Outline)& outline : stack) {
                    EXPECT_EQ(outline->Curve2d().IsNull(), c.Dropped && count == 3)
                        << c.Name << " " << count << " " << parallel;
                }
            }
        }
    }
}

// A part placed through a deep chain of rotations and translations, on the shape and on
// its sub-shapes (as assemblies bring it), draws what its geometry copied to the same
// place draws: the rays meet copies of the faces with those placements folded in, and
// a fold done wrong (a pcurve, a seam or a vertex placed twice or not at all) shows as
// a different length or as pieces the ray cast disagrees with. The caller's shape
// keeps its placements and gains no pcurve.
TEST(BRepProjectionSilhouettes, DeeplyPlacedPartsDrawLikeTheirPlacedCopies)
{
    const auto step = [](int k) {
        gp_Trsf rotation;
        rotation.SetRotation(gp_Ax1(gp_Pnt(3.0 * k, -2.0, 1.0), gp_Dir(1.0, 0.5 * k, 2.0 - k)), 0.4 + 0.1 * k);
        gp_Trsf translation;
        translation.SetTranslation(gp_Vec(5.0 - k, 2.0 * k, -3.0));
        return TopLoc_Location(translation * rotation);
    };
    // Each face is moved on its own before the shape is moved as a whole, six times, so
    // that faces, wires, edges and vertices all reach their geometry through a chain.
    const auto place = [&step](const TopoDS_Shape& shape, gp_Trsf& total) {
        BRep_Builder builder;
        TopoDS_Compound faces;
        builder.MakeCompound(faces);
        const TopLoc_Location inner = step(1);
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            builder.Add(faces, it.Current().Moved(inner));
        }
        TopoDS_Shape placed = faces;
        total = inner.Transformation();
        for (int k = 2; k <= 7; ++k) {
            placed = placed.Moved(step(k));
            total = step(k).Transformation() * total;
        }
        return placed;
    };
    struct Case
    {
        const char* Name;
        TopoDS_Shape Shape;
        gp_Dir Direction;
    };
    const std::vector<Case> cases = {
        {"bearing", Bearing(), gp_Dir(0.3, -0.5, -0.8)},
        {"link rod", LinkRod(), gp_Dir(0.1, 1, -0.25)},
        {"filleted box", FilletedBox(), THE_ISO},
        {"link rod, wires stored reversed", WithReversedWires(LinkRod()), gp_Dir(0.1, 1, -0.25)},
        {"bearing, wires stored reversed", WithReversedWires(Bearing()), gp_Dir(0.3, -0.5, -0.8)},
    };
    for (const Case& c : cases) {
        gp_Trsf total;
        const TopoDS_Shape placed = place(c.Shape, total);
        const TopoDS_Shape copied = BRepBuilderAPI_Transform(c.Shape, total, true).Shape();
        std::vector<TopLoc_Location> before;
        std::vector<int> representations;
        for (TopExp_Explorer it(placed, TopAbs_EDGE); it.More(); it.Next()) {
            before.push_back(it.Current().Location());
            representations.push_back(Handle(BRep_TEdge)::DownCast(it.Current().TShape())->Curves().Extent());
        }
        for (const bool concurrency : {false, true}) {
            const auto reference = test::LoadGenerator(test::MakeShapeModel(copied), concurrency);
            reference->Perform(test::ViewPlane(c.Direction));
            const auto generator = test::LoadGenerator(test::MakeShapeModel(placed), concurrency);
            generator->Perform(test::ViewPlane(c.Direction));
            const double expected = test::VisibleLength(*reference->Result());
            EXPECT_NEAR(test::VisibleLength(*generator->Result()), expected, 1e-6 * expected) << c.Name;
            const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), c.Direction, 64);
            EXPECT_LT(judged.DrawnHidden + judged.Silhouette, 0.01 * judged.Visible) << c.Name;
            EXPECT_LT(judged.MissedVisible, 0.01 * judged.Visible) << c.Name;
        }
        std::size_t k = 0;
        for (TopExp_Explorer it(placed, TopAbs_EDGE); it.More(); it.Next(), ++k) {
            ASSERT_LT(k, before.size());
            EXPECT_TRUE(it.Current().Location().IsEqual(before[k])) << c.Name;
            EXPECT_EQ(Handle(BRep_TEdge)::DownCast(it.Current().TShape())->Curves().Extent(), representations[k])
                << c.Name;
        }
    }
}
