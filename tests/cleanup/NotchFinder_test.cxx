// The notch search on planar faces whose outer loops mix straight sides and arcs that
// bulge into the face or out of it.
#include "ModelSimplifierImpl_NotchFinder.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom2d_Line.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorna::internal::ModelSimplifierImpl_NotchFinder;

namespace {

// The square (-1, -1) .. (1, 1), sides in the order bottom, right, top, left, each side
// 'S' straight, 'I' an arc bulging into the square, 'O' one bulging out; the loop
// starts at side `start`.
struct SquareFace
{
    TopoDS_Face Face;
    std::vector<TopoDS_Edge> Sides; // bottom, right, top, left
};

SquareFace MakeSquare(const std::string& kinds, int start)
{
    const gp_Pnt corners[4] = {gp_Pnt(-1, -1, 0), gp_Pnt(1, -1, 0), gp_Pnt(1, 1, 0), gp_Pnt(-1, 1, 0)};
    const gp_Vec inward[4] = {gp_Vec(0, 0.3, 0), gp_Vec(-0.3, 0, 0), gp_Vec(0, -0.3, 0), gp_Vec(0.3, 0, 0)};
    SquareFace square;
    for (int i = 0; i < 4; ++i) {
        const gp_Pnt& a = corners[i];
        const gp_Pnt& b = corners[(i + 1) % 4];
        const gp_Pnt mid((a.XYZ() + b.XYZ()) * 0.5);
        if (kinds[i] == 'S') {
            square.Sides.push_back(BRepBuilderAPI_MakeEdge(a, b).Edge());
        } else {
            const gp_Pnt through = mid.Translated(kinds[i] == 'I' ? inward[i] : -inward[i]);
            square.Sides.push_back(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, through, b).Value()).Edge());
        }
    }
    BRepBuilderAPI_MakeWire wire;
    for (int k = 0; k < 4; ++k) {
        wire.Add(square.Sides[(start + k) % 4]);
    }
    square.Face = BRepBuilderAPI_MakeFace(wire.Wire(), /*onlyPlane*/ true).Face();
    // The wire builder may replace vertices: take the sides back from the face.
    square.Sides.clear();
    std::vector<TopoDS_Edge> loop;
    for (TopExp_Explorer it(square.Face, TopAbs_EDGE); it.More(); it.Next()) {
        loop.push_back(TopoDS::Edge(it.Current()));
    }
    for (int i = 0; i < 4; ++i) {
        square.Sides.push_back(loop[(i - start + 4) % 4]);
    }
    return square;
}

std::vector<std::vector<TopoDS_Edge>> EdgesOf(const std::vector<TopoDS_Wire>& wires)
{
    std::vector<std::vector<TopoDS_Edge>> result;
    for (const TopoDS_Wire& wire : wires) {
        result.emplace_back();
        for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
            result.back().push_back(TopoDS::Edge(it.Current()));
        }
    }
    return result;
}

} // namespace

TEST(NotchFinder, Table)
{
    struct Case
    {
        const char* Name;
        const char* Kinds;
        int Start;
        // The expected wires, as side indices in wire order.
        std::vector<std::vector<int>> Expected;
    };
    const Case cases[] = {
        {"only straight edges", "SSSS", 0, {}},
        {"all edges bulge into the face", "IIII", 0, {{0, 1, 2, 3}}},
        {"one inward arc", "SISS", 0, {{1}}},
        {"a run wrapping across the loop's start", "ISSI", 0, {{3, 0}}},
        {"a run at the loop's end", "ISSI", 1, {{3, 0}}},
        {"two separate runs", "ISIS", 0, {{0}, {2}}},
        {"a convex arc", "SOSS", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const SquareFace square = MakeSquare(c.Kinds, c.Start);
        ModelSimplifierImpl_NotchFinder finder;
        const std::vector<std::vector<TopoDS_Edge>> found = EdgesOf(finder.FindNotchWires(square.Face));
        ASSERT_EQ(found.size(), c.Expected.size());
        for (std::size_t w = 0; w < found.size(); ++w) {
            ASSERT_EQ(found[w].size(), c.Expected[w].size()) << "wire " << w;
            for (std::size_t e = 0; e < found[w].size(); ++e) {
                EXPECT_TRUE(found[w][e].IsSame(square.Sides[static_cast<std::size_t>(c.Expected[w][e])]))
                    << "wire " << w << " edge " << e;
            }
        }
    }
}

TEST(NotchFinder, BoxFaceAndFaceWithoutWires)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
        ModelSimplifierImpl_NotchFinder finder;
        EXPECT_TRUE(finder.FindNotchWires(TopoDS::Face(it.Current())).empty());
    }
    TopExp_Explorer first(box, TopAbs_FACE);
    const TopoDS_Face bare = TopoDS::Face(first.Current().EmptyCopied());
    ModelSimplifierImpl_NotchFinder finder;
    EXPECT_TRUE(finder.FindNotchWires(bare).empty());
}

// An edge whose parametric range is empty gives chords with coinciding ends, which
// cannot be built: the search skips them instead of failing.
TEST(NotchFinder, DegenerateChordIsSkipped)
{
    const SquareFace square = MakeSquare("SISS", 0);
    BRep_Builder builder;
    TopoDS_Face face = TopoDS::Face(square.Face.EmptyCopied());
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    TopoDS_Vertex corner;
    for (TopExp_Explorer it(square.Face, TopAbs_EDGE); it.More(); it.Next()) {
        builder.Add(wire, it.Current());
        if (corner.IsNull()) {
            corner = TopExp::FirstVertex(TopoDS::Edge(it.Current()), true);
        }
    }
    // A zero-length edge at the first corner.
    TopoDS_Edge tiny;
    builder.MakeEdge(tiny);
    const gp_Pnt p = BRep_Tool::Pnt(corner);
    builder.UpdateEdge(tiny, new Geom2d_Line(gp_Pnt2d(p.X(), p.Y()), gp_Dir2d(1, 0)), face, 1e-7);
    builder.Range(tiny, 0.0, 0.0);
    builder.Add(tiny, corner.Oriented(TopAbs_FORWARD));
    builder.Add(tiny, corner.Oriented(TopAbs_REVERSED));
    builder.Add(wire, tiny);
    builder.Add(face, wire);
    ModelSimplifierImpl_NotchFinder finder;
    std::vector<TopoDS_Wire> wires;
    ASSERT_NO_THROW(wires = finder.FindNotchWires(face));
    ASSERT_EQ(wires.size(), 1u);
}
