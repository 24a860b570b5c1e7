// The check a solid's outer shell passes before it is split refuses what OCCT's validity
// check refuses: faces with many holes where two holes cross, nest, leave the face, turn the
// wrong way or cross themselves, and shells that are open or have a face turned over (as
// OCCT judges a solid bounded by the shell).
#include "AlgoSplitter_ShellCheck.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

TopoDS_Wire Circle(double x, double y, double radius)
{
    const gp_Circ circle(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), radius);
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
}

TopoDS_Wire Polygon(const std::vector<gp_Pnt>& points)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : points) {
        polygon.Add(p);
    }
    polygon.Close();
    return polygon.Wire();
}

// A 100 x 100 square face with a 3 x 3 grid of holes of radius 5, plus the extra wires
// (added as they are: a hole must be given turned clockwise).
TopoDS_Face PlateFace(const std::vector<TopoDS_Wire>& extra)
{
    BRepBuilderAPI_MakeFace face(gp_Pln(),
                                 Polygon({gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 100, 0), gp_Pnt(0, 100, 0)}));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            face.Add(TopoDS::Wire(Circle(20 + 30 * i, 20 + 30 * j, 5).Reversed()));
        }
    }
    for (const TopoDS_Wire& wire : extra) {
        face.Add(wire);
    }
    return face.Face();
}

TopoDS_Wire Hole(double x, double y, double radius)
{
    return TopoDS::Wire(Circle(x, y, radius).Reversed());
}

// A 90 x 90 x 10 plate drilled with a 4 x 4 grid of through holes of radius 4.
TopoDS_Shape DrilledPlate()
{
    TopoDS_Shape plate = test::Box(0, 0, 0, 90, 90, 10);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            plate = BRepAlgoAPI_Cut(plate, test::Cylinder(15 + 20 * i, 15 + 20 * j, -1, 4, 12)).Shape();
        }
    }
    return OuterShellOfSolid(test::FirstSolid(plate));
}

// The shell's faces in a new shell, each given to the edit (which returns a null shape to
// leave the face out).
TopoDS_Shape Rebuilt(const TopoDS_Shape& shell, const std::function<TopoDS_Shape(const TopoDS_Shape&, int)>& edit)
{
    BRep_Builder builder;
    TopoDS_Shell result;
    builder.MakeShell(result);
    int index = 0;
    for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Shape face = edit(it.Current(), index++);
        if (!face.IsNull()) {
            builder.Add(result, face);
        }
    }
    result.Closed(BRep_Tool::IsClosed(result));
    return result;
}

} // namespace

TEST(SplitterShellCheck, RefusesTheFacesTheAnalyzerRefuses)
{
    struct Case
    {
        std::string Name;
        TopoDS_Face Face;
        bool Valid;
    };
    const std::vector<Case> cases = {
        {"holes apart", PlateFace({}), true},
        {"a hole beside the grid, boxes apart", PlateFace({Hole(65, 35, 3)}), true},
        {"two holes crossing", PlateFace({Hole(26, 20, 4)}), false},
        {"a hole inside a hole", PlateFace({Hole(50, 50, 2)}), false},
        {"a hole outside the face", PlateFace({Hole(150, 50, 5)}), false},
        {"a hole crossing the outer wire", PlateFace({Hole(99, 50, 5)}), false},
        {"a hole turned the wrong way", PlateFace({Circle(65, 65, 3)}), false},
        {"a hole crossing itself",
         PlateFace({Polygon({gp_Pnt(60, 60, 0), gp_Pnt(70, 70, 0), gp_Pnt(70, 60, 0), gp_Pnt(60, 70, 0)})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BRepCheck_Analyzer(c.Face, true).IsValid(), c.Valid);
        EXPECT_EQ(IsValidFace(c.Face), c.Valid);
        EXPECT_EQ(IsValidFace(TopoDS::Face(c.Face.Reversed())), c.Valid);
    }
}

TEST(SplitterShellCheck, RefusesTheShellsTheAnalyzerRefuses)
{
    const TopoDS_Shape plate = DrilledPlate();
    ASSERT_FALSE(plate.IsNull());
    struct Case
    {
        std::string Name;
        TopoDS_Shape Shell;
        bool Valid;
    };
    const std::vector<Case> cases = {
        {"drilled plate", plate, true},
        {"its faces in a new shell", Rebuilt(plate, [](const TopoDS_Shape& f, int) { return f; }), true},
        {"a face left out (open)",
         Rebuilt(plate, [](const TopoDS_Shape& f, int i) { return i == 0 ? TopoDS_Shape() : f; }), false},
        {"a face turned over", Rebuilt(plate, [](const TopoDS_Shape& f, int i) { return i == 0 ? f.Reversed() : f; }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // OCCT checks closedness and the faces' orientation in the context of a solid.
        TopoDS_Solid solid;
        BRep_Builder builder;
        builder.MakeSolid(solid);
        builder.Add(solid, c.Shell);
        EXPECT_EQ(BRepCheck_Analyzer(solid, true).IsValid(), c.Valid);
        EXPECT_EQ(IsValidShell(c.Shell), c.Valid);
    }
    EXPECT_FALSE(IsValidShell(TopoDS_Shape()));
}
