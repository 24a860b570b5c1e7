// The exact B-rep projection against independent oracles: OCCT's hidden-line removal
// where it is right, and a brute-force ray cast of edge samples where it is not; body
// groups of placed occurrences; seams and free edges; determinism under concurrency.
#include "BRepProjectionTestSupport.hxx"

#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

using namespace vorna;
using namespace vorna::internal;

namespace {

TopoDS_Shape HoledBox()
{
    return BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 4, 4, 2),
                           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp_Dir(0, 0, 1)), 1, 4).Shape())
        .Shape();
}

// Names every body it is asked for "body<k>", k counting calls: each occurrence of a
// part gets a name of its own.
class CountingFormer : public ModelProjector_BodyNameFormer
{
public:
    Base_String FormBRepBodyName(const ModelData_Part&, std::size_t) override
    {
        return Base_String("body" + std::to_string(myCount++));
    }

private:
    int myCount = 0;
};

// The 2D box of a group's curves.
Bnd_Box2d GroupBox(const ModelProjectorImpl_ProjectedModel& result, const Base_String& name)
{
    Bnd_Box2d box;
    for (const std::size_t k : result.Groups().at(name)) {
        BndLib_Add2dCurve::Add(result.Curves()[k].Curve(), 0.0, box);
    }
    return box;
}

// The plane (u, v) of a 3D point.
gp_Pnt2d InPlane(const ModelData_Plane& plane, const gp_Pnt& p)
{
    const ModelData_Point2d uv = plane.Parameters(ModelData_Point(p));
    return gp_Pnt2d(uv.X(), uv.Y());
}

} // namespace

TEST(BRepProjection, PlanarFixturesMatchOcctAndTheRayCast)
{
    // Where OCCT's hidden-line removal is right, all three agree; the ray cast samples
    // 200 points per edge, so it is good to a fraction of a percent.
    struct Case
    {
        const char* Name;
        TopoDS_Shape Shape;
        gp_Dir Direction;
    };
    const Case cases[] = {
        {"box, isometric", test::MakeBox(0, 0, 0, 2, 3, 4), gp_Dir(1, 1, 1)},
        {"box, skew", test::MakeBox(0, 0, 0, 2, 3, 4), gp_Dir(-1, 0.3, -0.5)},
        {"holed box, along the hole", HoledBox(), gp_Dir(0, 0, 1)},
        {"holed box, along the hole from below", HoledBox(), gp_Dir(0, 0, -1)},
        {"holed box, across the hole", HoledBox(), gp_Dir(1, 0, 0)},
        {"holed box, isometric", HoledBox(), gp_Dir(1, 1, 1)},
        {"box in front of a box", test::MakeCompound({test::MakeCube(0, 0, 0, 2), test::MakeCube(1, 1, 3, 2)}),
         gp_Dir(-1, 0.4, 0.7)},
        {"drilled plate", test::MakeDrilledPlate(2), gp_Dir(0.2, 0.1, 1)},
    };
    for (const Case& c : cases) {
        const auto result = test::Project(test::MakeShapeModel(c.Shape), c.Direction);
        const double ours = test::VisibleLength(*result);
        const double occt = test::OcctVisibleLength(c.Shape, c.Direction);
        const double rays = test::RayCastVisibility(c.Shape, c.Direction).VisibleLength;
        EXPECT_NEAR(ours, occt, 1e-6 * occt) << c.Name;
        EXPECT_NEAR(ours, rays, 2e-3 * rays) << c.Name;
    }
}

TEST(BRepProjection, BoxIsometricShowsItsNineNearEdges)
{
    // Seen along (1, 1, 1), the three edges at the origin corner are hidden; the other
    // nine are drawn whole (possibly cut where the hidden ones cross them in 2D).
    const TopoDS_Shape box = test::MakeBox(0, 0, 0, 2, 3, 4);
    const gp_Dir direction(1, 1, 1);
    const auto generator = test::LoadGenerator(test::MakeShapeModel(box));
    generator->Perform(test::ViewPlane(direction));
    const auto result = generator->Result();
    EXPECT_EQ(generator->Curves().Size(), 12u); // one piece per edge before splitting
    double expected = 0.0;
    for (TopExp_Explorer ex(box, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
        const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(edge));
        if (a.Distance(gp_Pnt(0, 0, 0)) > 1e-9 && b.Distance(gp_Pnt(0, 0, 0)) > 1e-9) {
            const gp_Vec v(a, b);
            expected += (v - gp_Vec(direction) * v.Dot(gp_Vec(direction))).Magnitude();
        }
    }
    expected /= 2.0; // the explorer meets each edge twice
    EXPECT_NEAR(test::VisibleLength(*result), expected, 1e-9);
    // No drawn piece lies over the hidden corner's image.
    const gp_Pnt2d corner = InPlane(result->Plane(), gp_Pnt(0, 0, 0));
    for (const ModelData_Curve2d& curve : result->Curves()) {
        const Handle(Geom2d_Curve)& c = curve.Curve();
        EXPECT_GT(c->Value(0.5 * (c->FirstParameter() + c->LastParameter())).Distance(corner), 1e-3);
    }
}

TEST(BRepProjection, InterpenetratingBoxesFollowTheRayCast)
{
    // Two solids of one body that cut into each other. An edge that enters the other
    // box changes visibility where it pierces that box's face, where no projected
    // curve crosses it; OCCT's hidden-line removal draws such edges whole.
    const TopoDS_Shape boxes = test::MakeCompound({test::MakeCube(0, 0, 0, 2), test::MakeCube(1, 1, 1, 2)});
    for (const gp_Dir& direction : {gp_Dir(-1, 0.4, 0.7), gp_Dir(0.3, -0.2, 1), gp_Dir(1, 1, 1)}) {
        const auto result = test::Project(test::MakeShapeModel(boxes), direction);
        const double rays = test::RayCastVisibility(boxes, direction).VisibleLength;
        EXPECT_NEAR(test::VisibleLength(*result), rays, 2e-3 * rays);
    }
}

TEST(BRepProjection, PlacedOccurrencesGroupByTheirOwnBody)
{
    // One part placed twice (once mirrored) beside a second part at the origin.
    const ModelData_Part cube = test::MakePart("cube", test::MakeCube(0, 0, 0, 1));
    const ModelData_Part slab = test::MakePart("slab", test::MakeBox(0, 0, 0, 3, 1, 0.5));
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(-5, 0, 0), gp_Dir(1, 0, 0)));
    ModelData_Assembly root;
    root.AddInstance(slab);
    root.AddInstance(cube, ModelData_Transformation(ModelData_Vector(10, 0, 0)));
    root.AddInstance(cube, ModelData_Transformation(mirror));
    ModelData_Model model;
    model.AddRoot(root);
    const gp_Dir direction(0.3, 0.2, 1);
    const ModelData_Plane plane = test::ViewPlane(direction);

    // A former naming each occurrence apart: three groups, each holding exactly the
    // curves that lie over its own occurrence.
    ModelProjector_ProjectorParameters parameters;
    parameters.SetBodyNameFormer(std::make_shared<CountingFormer>());
    const auto generator = test::LoadGenerator(model, true, parameters);
    generator->Perform(plane);
    const auto result = generator->Result();
    ASSERT_EQ(result->Groups().size(), 3u);
    struct Expected
    {
        const char* Name;
        gp_Pnt Centre;
    };
    std::size_t grouped = 0;
    for (const Expected& e : {Expected{"body0", gp_Pnt(1.5, 0.5, 0.25)}, Expected{"body1", gp_Pnt(10.5, 0.5, 0.5)},
                              Expected{"body2", gp_Pnt(-10.5, 0.5, 0.5)}}) {
        ASSERT_EQ(result->Groups().count(e.Name), 1u) << e.Name;
        const Bnd_Box2d box = GroupBox(*result, e.Name);
        EXPECT_FALSE(box.IsOut(InPlane(plane, e.Centre))) << e.Name;
        grouped += result->Groups().at(e.Name).size();
        // The groups are apart: no other occurrence's centre lies in this one's box.
        for (const gp_Pnt& other : {gp_Pnt(1.5, 0.5, 0.25), gp_Pnt(10.5, 0.5, 0.5), gp_Pnt(-10.5, 0.5, 0.5)}) {
            if (other.Distance(e.Centre) > 1.0) {
                EXPECT_TRUE(box.IsOut(InPlane(plane, other))) << e.Name;
            }
        }
    }
    EXPECT_EQ(grouped, result->Curves().size());

    // The default former names both occurrences of the cube alike: two groups.
    const auto shared = test::Project(model, direction);
    ASSERT_EQ(shared->Groups().size(), 2u);
    std::size_t total = 0;
    for (const auto& group : shared->Groups()) {
        total += group.second.size();
    }
    EXPECT_EQ(total, shared->Curves().size());
    EXPECT_EQ(shared->Curves().size(), result->Curves().size());
}

TEST(BRepProjection, SeamsAreNotDrawnAndEdgeOnCirclesShowTheirNearHalf)
{
    // A cylinder seen from the side, its seam (at x = radius) facing the viewer: the
    // near halves of the two circles, each a segment of length 2, and the two
    // silhouette rulings at the sides; no vertical line runs down the middle.
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    const gp_Dir direction(-1, 0, 0);
    const auto result = test::Project(test::MakeShapeModel(cylinder), direction);
    EXPECT_NEAR(test::VisibleLength(*result), 8.0, 1e-6);
    EXPECT_NEAR(test::VisibleLength(*result), test::RayCastVisibility(cylinder, direction).VisibleLength + 4.0, 0.02);
    const ModelData_Plane& plane = result->Plane();
    const gp_Pnt2d seam = InPlane(plane, gp_Pnt(1, 0, 0));
    const gp_Dir2d vertical = gp_Vec2d(seam, InPlane(plane, gp_Pnt(1, 0, 2)));
    for (const ModelData_Curve2d& curve : result->Curves()) {
        const gp_Vec2d chord(curve.StartPoint().ToOCC(), curve.EndPoint().ToOCC());
        if (std::abs(chord.Dot(gp_Vec2d(vertical))) > 1e-9) {
            // A ruling: at a side, one radius away from the seam.
            const gp_Vec2d across(seam, curve.StartPoint().ToOCC());
            EXPECT_NEAR(std::abs(across.Crossed(gp_Vec2d(vertical))), 1.0, 1e-6);
        }
    }
}

TEST(BRepProjection, ClosedFacesWithoutDrawnEdgesStillHide)
{
    // A sphere has no edge to draw (a seam and two degenerated poles without a 3D
    // curve, which OCCT's ray-face intersector cannot take as boundary tolerances), only
    // its silhouette, yet it hides the small square below it; the cone beside it, with
    // its degenerated apex, shows its base circle.
    const TopoDS_Shape square = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1)), -0.5, 0.5, -0.5, 0.5);
    const TopoDS_Shape scene =
        test::MakeCompound({BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 4), 1.5).Shape(), square,
                            BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(5, 0, 0), gp_Dir(0, 0, 1)), 1.0, 0.0, 2.0).Shape()});
    for (const gp_Dir& direction : {gp_Dir(0, 0, -1), gp_Dir(0.1, 0.05, -1)}) {
        std::shared_ptr<ModelProjectorImpl_ProjectedModel> result;
        ASSERT_NO_THROW(result = test::Project(test::MakeShapeModel(scene), direction));
        const double rays = test::RayCastVisibility(scene, direction).VisibleLength + 2.0 * M_PI * 1.5;
        EXPECT_NEAR(test::VisibleLength(*result), rays, 5e-3 * rays);
        EXPECT_NEAR(test::VisibleLength(*result), 2.0 * M_PI * (1.0 + 1.5),
                    0.05); // the cone's base, the ball's outline
    }
}

TEST(BRepProjection, FreeEdgesGroupWithTheirWireBody)
{
    // A part with a box body and a wire body: the wire's curve has no face, and goes to
    // the wire body's group instead of reading a face it does not have.
    const TopoDS_Shape wire = BRepBuilderAPI_MakeEdge(gp_Pnt(-3, 0, 0), gp_Pnt(-1, 2, 0)).Shape();
    ModelProjector_ProjectorParameters parameters;
    parameters.SetBodyNameFormer(std::make_shared<CountingFormer>());
    ModelData_Model model;
    model.AddRoot(test::MakePart("mixed", test::MakeCube(0, 0, 0, 1), wire));
    const auto generator = test::LoadGenerator(model, true, parameters);
    generator->Perform(test::ViewPlane(gp_Dir(0, 0, 1)));
    const auto result = generator->Result();
    ASSERT_EQ(result->Groups().count("body1"), 1u);
    const std::vector<std::size_t>& wireGroup = result->Groups().at("body1");
    ASSERT_EQ(wireGroup.size(), 1u);
    EXPECT_NEAR(test::Length2d(result->Curves()[wireGroup[0]].Curve()), std::sqrt(8.0), 1e-9);
    EXPECT_EQ(result->Groups().at("body0").size(), 4u);
}

TEST(BRepProjection, ConcurrencyChangesNothingNotEvenTheOrder)
{
    const ModelData_Model model = test::MakeShapeModel(test::MakeDrilledPlate(10));
    const gp_Dir direction(1, 1, 1);
    const auto serial = test::Project(model, direction, false);
    ASSERT_GT(serial->Curves().size(), 150u);
    for (int run = 0; run < 3; ++run) {
        const auto parallel = test::Project(model, direction, true);
        ASSERT_EQ(parallel->Curves().size(), serial->Curves().size());
        for (std::size_t k = 0; k < serial->Curves().size(); ++k) {
            const ModelData_Curve2d& a = serial->Curves()[k];
            const ModelData_Curve2d& b = parallel->Curves()[k];
            EXPECT_EQ(a.FirstParameter(), b.FirstParameter()) << k;
            EXPECT_EQ(a.LastParameter(), b.LastParameter()) << k;
            EXPECT_TRUE(a.StartPoint().ToOCC().IsEqual(b.StartPoint().ToOCC(), 0.0)) << k;
            EXPECT_TRUE(a.EndPoint().ToOCC().IsEqual(b.EndPoint().ToOCC(), 0.0)) << k;
        }
        EXPECT_EQ(parallel->Groups(), serial->Groups());
    }
}

TEST(BRepProjection, LargeModelsWithCoarseTolerancesKeepTheirEdges)
{
    // A box with a diagonal of about 1000 and edge tolerances of 1e-4 (common for
    // imported models): the precision scale stays ln 1000 instead of collapsing to 0,
    // so every near edge survives its own faces' rounding noise.
    TopoDS_Shape box = test::MakeBox(0, 0, 0, 400, 600, 700);
    BRep_Builder builder;
    for (TopExp_Explorer ex(box, TopAbs_EDGE); ex.More(); ex.Next()) {
        builder.UpdateEdge(TopoDS::Edge(ex.Current()), 1e-4);
    }
    for (TopExp_Explorer ex(box, TopAbs_VERTEX); ex.More(); ex.Next()) {
        builder.UpdateVertex(TopoDS::Vertex(ex.Current()), 1e-4);
    }
    const auto generator = test::LoadGenerator(test::MakeShapeModel(box));
    EXPECT_NEAR(generator->PrecisionScale(), std::log(std::sqrt(400.0 * 400 + 600 * 600 + 700 * 700)), 0.01);
    const gp_Dir direction(1, 1.3, 0.7);
    generator->Perform(test::ViewPlane(direction));
    EXPECT_NEAR(test::VisibleLength(*generator->Result()), test::OcctVisibleLength(box, direction), 1e-3);
}

TEST(BRepProjection, PlanesAndCallsAreIndependent)
{
    const auto generator = test::LoadGenerator(test::MakeShapeModel(test::MakeBox(0, 0, 0, 1, 2, 3)));
    EXPECT_THROW(generator->Perform(ModelData_Plane()), std::invalid_argument);
    generator->Perform(test::ViewPlane(gp_Dir(0, 0, 1)));
    const auto top = generator->Result();
    generator->Perform(test::ViewPlane(gp_Dir(1, 0, 0)));
    const auto side = generator->Result();
    EXPECT_NEAR(test::VisibleLength(*top), 6.0, 1e-9);
    EXPECT_NEAR(test::VisibleLength(*side), 10.0, 1e-9);
    EXPECT_TRUE(top->Plane().Direction().ToOCC().IsEqual(gp_Dir(0, 0, 1), 1e-12));
    EXPECT_TRUE(side->Plane().Direction().ToOCC().IsEqual(gp_Dir(1, 0, 0), 1e-12));
    // The results outlive later projections.
    EXPECT_EQ(top->Curves().size(), 4u);

    // Through the public projector: the drawing holds one curve set per body.
    ModelProjector_Projector projector;
    ModelData_Model two;
    two.AddRoot(test::MakePart("two", test::MakeCube(0, 0, 0, 1), test::MakeCube(3, 0, 0, 1)));
    projector.LoadModel(two);
    const ModelProjector_ProjectedModel projected = projector.Perform(test::ViewPlane(gp_Dir(0, 0, 1)));
    int curves = 0;
    for (ModelProjector_ProjectedModel::CurveIterator it(projected); it.HasNext(); it.Next()) {
        ++curves;
    }
    EXPECT_EQ(curves, 8);
}

TEST(BRepProjection, WireframesAreDrawnWholeWithoutCutsOrTests)
{
    // Nothing can hide an edge of a model without faces: every edge is one curve, and
    // the drawing is the projection of all of them.
    const TopoDS_Shape grid = test::MakeWireGrid(6);
    const gp_Dir direction(1, 1, 1);
    int edges = 0;
    for (TopExp_Explorer ex(grid, TopAbs_EDGE); ex.More(); ex.Next()) {
        ++edges;
    }
    const double expected = test::RayCastVisibility(grid, direction).VisibleLength;
    for (const bool concurrency : {false, true}) {
        const auto result = test::Project(test::MakeShapeModel(grid), direction, concurrency);
        EXPECT_EQ(result->Curves().size(), static_cast<std::size_t>(edges));
        EXPECT_NEAR(test::VisibleLength(*result), expected, 1e-3 * expected);
    }
}

TEST(BRepProjection, EdgesRunningOutFromUnderACurvedFaceKeepTheirVisibleParts)
{
    // A long bar seen from above with a ball hovering over the middle of its front top
    // edge: the ball's outline crosses that edge in the drawing; only the stretch
    // under the ball is hidden, and the outline (its whole circle) is drawn.
    const TopoDS_Shape bar = test::MakeBox(0, 0, 0, 32, 4, 1);
    const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(16, 0, 3), 1.0).Shape();
    const TopoDS_Shape scene = test::MakeCompound({bar, ball});
    const gp_Dir direction(0, 0, -1);
    for (const bool concurrency : {false, true}) {
        const auto generator = test::LoadGenerator(test::MakeShapeModel(scene), concurrency);
        generator->Perform(test::ViewPlane(direction));
        const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction, 256);
        EXPECT_NEAR(judged.Visible, 2 * 32 + 2 * 4 - 2.0, 0.2);
        EXPECT_LT(judged.MissedVisible + judged.Silhouette, 0.01 * judged.Visible);
        EXPECT_LT(judged.DrawnHidden, 0.01 * judged.Visible);
        const test::OutlineJudgement outlines = test::JudgeOutlinesByRayCast(*generator, generator->Shape(), direction);
        EXPECT_NEAR(outlines.Drawn, 2.0 * M_PI, 0.01); // chords of the steps
        EXPECT_LT(outlines.DrawnHidden, 0.01 * outlines.Drawn);
        EXPECT_NEAR(test::VisibleLength(*generator->Result()), judged.Visible + outlines.Drawn, 0.01 * judged.Visible);
    }
}
