// Unsewn models: loose faces that each bring their own copy of a shared edge. Each
// group of coincident copies is split and judged once, and every copy is drawn with
// the same visible parts, each on its own curve; copies that are merely close stay
// apart.
#include "BRepProjectionTestSupport.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

// The top (z = s) and front (y = 0) faces of the cube [0, s]^3, made one by one, so
// that their common edge exists twice; the front face's top edge lies `gap` above
// the top face's (a near-coincident copy), and runs against it when `against` is set.
// A small box floats between the viewer (along -(0, 1, -1)) and the middle of that
// edge.
TopoDS_Shape LooseCubeFaces(double s, double gap, bool against)
{
    const TopoDS_Face top = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, s), gp_Dir(0, 0, 1)), 0, s, 0, s);
    TopoDS_Face front;
    if (against) {
        // u runs along -x, v along -z.
        front = BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(gp_Pnt(s, 0, 0), gp_Dir(0, -1, 0), gp_Dir(-1, 0, 0))), 0, s,
                                        -(s + gap), 0);
    } else {
        front = BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0))), 0, s, 0,
                                        s + gap);
    }
    const TopoDS_Shape hider = BRepPrimAPI_MakeBox(gp_Pnt(0.3 * s, -0.6 * s, 1.4 * s), 0.3 * s, 0.2 * s, 0.2 * s);
    return test::MakeCompound({top, front, hider});
}

// A cylinder's side and its top disc made one by one: the top circle (a closed edge)
// exists twice. A small box floats in front of the circle's nearest point.
TopoDS_Shape LooseCylinderTop()
{
    const TopoDS_Face side = BRepBuilderAPI_MakeFace(gp_Cylinder(gp_Ax3(gp::XOY()), 0.5), 0.0, 2.0 * M_PI, 0.0, 1.0);
    const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 1), gp::DZ()), 0.5));
    const TopoDS_Face disc = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(circle).Wire(), Standard_True);
    const TopoDS_Shape hider = BRepPrimAPI_MakeBox(gp_Pnt(-0.15, -1.1, 1.4), 0.3, 0.2, 0.2);
    return test::MakeCompound({side, disc, hider});
}

struct EdgeDrawing
{
    double Visible = 0.0;
    int NbVisible = 0;
    int NbHidden = 0;
    std::vector<std::pair<gp_Pnt2d, gp_Pnt2d>> VisibleEnds;
};

EdgeDrawing DrawingOf(const ModelProjectorImpl_BRepProjectionGenerator& generator, const TopoDS_Edge& edge)
{
    EdgeDrawing drawing;
    for (const Handle(ModelProjectorImpl_Edge)& piece : generator.SplitCurves().Edges()) {
        if (!piece->Edge().IsSame(edge)) {
            continue;
        }
        const Handle(Geom2d_Curve)& curve = piece->Curve2d();
        if (piece->IsHidden()) {
            ++drawing.NbHidden;
            continue;
        }
        ++drawing.NbVisible;
        drawing.Visible += test::Length2d(curve);
        drawing.VisibleEnds.emplace_back(curve->Value(curve->FirstParameter()), curve->Value(curve->LastParameter()));
    }
    return drawing;
}

bool HasPieceWithEnds(const EdgeDrawing& drawing, const std::pair<gp_Pnt2d, gp_Pnt2d>& ends, double tolerance)
{
    for (const auto& [a, b] : drawing.VisibleEnds) {
        if ((a.Distance(ends.first) < tolerance && b.Distance(ends.second) < tolerance) ||
            (a.Distance(ends.second) < tolerance && b.Distance(ends.first) < tolerance)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(BRepProjectionUnsewn, CoincidentCopiesAreJudgedOnceAndDrawnAlike)
{
    struct Case
    {
        const char* Name;
        std::function<TopoDS_Shape()> Make;
        // The model's size: distances are compared relative to it.
        double Size;
        std::size_t Twins;
    };
    const Case cases[] = {
        {"cube faces, exact copy", [] { return LooseCubeFaces(1.0, 0.0, false); }, 1.0, 1},
        {"cube faces, copy 1e-5 apart", [] { return LooseCubeFaces(1.0, 1e-5, false); }, 1.0, 1},
        {"cube faces, copy running against", [] { return LooseCubeFaces(1.0, 1e-5, true); }, 1.0, 1},
        {"cube faces at 1e-3 scale", [] { return LooseCubeFaces(1e-3, 1e-8, true); }, 1e-3, 1},
        {"cube faces at 1e9 scale", [] { return LooseCubeFaces(1e9, 1e4, false); }, 1e9, 1},
        {"cylinder side and top disc", [] { return LooseCylinderTop(); }, 1.0, 1},
        // 0.01 apart (0.4% of the size): two edges, each drawn on its own.
        {"cube faces 0.01 apart", [] { return LooseCubeFaces(1.0, 0.01, false); }, 1.0, 0},
    };
    const gp_Dir direction(0, 1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Shape shape = c.Make();
        const ModelData_Model model = test::MakeShapeModel(shape);
        const auto generator = test::LoadGenerator(model, true);
        ASSERT_EQ(generator->CoincidentEdges().NbTwins(), c.Twins);
        generator->Perform(test::ViewPlane(direction));
        const std::shared_ptr<ModelProjectorImpl_ProjectedModel> result = generator->Result();

        // The ray cast judges every edge of the drawing, each copy on its own curve.
        const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction);
        ASSERT_GT(judged.Visible, 0.0);
        EXPECT_LT(judged.DrawnHidden, 0.01 * judged.Visible);
        EXPECT_LT(judged.MissedVisible, 0.01 * judged.Visible);
        EXPECT_EQ(judged.DrawnByTwin, 0.0);

        // The same drawing without concurrency.
        const auto serial = test::LoadGenerator(model, false);
        serial->Perform(test::ViewPlane(direction));
        EXPECT_EQ(serial->Result()->Curves().size(), result->Curves().size());
        EXPECT_NEAR(test::VisibleLength(*serial->Result()), test::VisibleLength(*result), 1e-9 * c.Size);

        if (c.Twins == 0) {
            continue;
        }
        // Both copies are drawn, with the same visible parts, and the floating box
        // hides a part of each.
        const ModelProjectorImpl_BRepCoincidentEdges::Group& group = generator->CoincidentEdges().Groups().front();
        ASSERT_EQ(group.Twins.size(), 1u);
        const EdgeDrawing representative = DrawingOf(*generator, group.Representative);
        const EdgeDrawing twin = DrawingOf(*generator, group.Twins.front().Edge);
        EXPECT_GT(representative.NbHidden, 0);
        EXPECT_EQ(twin.NbHidden, representative.NbHidden);
        ASSERT_GT(representative.NbVisible, 0);
        ASSERT_EQ(twin.NbVisible, representative.NbVisible);
        EXPECT_NEAR(twin.Visible, representative.Visible, 1e-4 * c.Size);
        for (const auto& ends : representative.VisibleEnds) {
            EXPECT_TRUE(HasPieceWithEnds(twin, ends, 1e-4 * c.Size));
        }
    }
}

TEST(BRepProjectionUnsewn, SewnEdgesAreNeverGrouped)
{
    // A sewn plate 1e-5 thick: its top and bottom edges lie within the coincidence
    // distance of one another, but each is shared by two faces and seen on its own
    // (from below, the top edges are hidden).
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(1.0, 1.0, 1e-5).Shape();
    const gp_Dir direction(0.3, 0.2, 1.0);
    const auto generator = test::LoadGenerator(test::MakeShapeModel(plate));
    EXPECT_EQ(generator->CoincidentEdges().NbTwins(), 0u);
    generator->Perform(test::ViewPlane(direction));
    const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction);
    EXPECT_LT(judged.DrawnHidden, 0.01 * judged.Visible);
    EXPECT_LT(judged.MissedVisible, 0.01 * judged.Visible);
}
