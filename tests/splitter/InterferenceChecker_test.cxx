// The edge-face interference checker: which edges count for which solid, vertices
// shared with the face, degenerated edges, and relabelling with snapshots.
#include "AdvancedGeomImpl_InterferenceChecker.hxx"
#include "SplitterTestFixtures.hxx"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

// A horizontal rectangle at height z.
TopoDS_Shape Sheet(double x0, double x1, double y0, double y1, double z)
{
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), x0, x1, y0, y1).Face();
}

TopoDS_Shape TopFace(const TopoDS_Shape& box, double z)
{
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
        Bnd_Box b;
        BRepBndLib::Add(it.Current(), b);
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        if (z1 - z0 < 1e-3 && std::abs(z0 - z) < 1e-3) {
            return it.Current();
        }
    }
    return TopoDS_Shape();
}

struct QueryCase
{
    std::string Name;
    TopoDS_Shape Face;
    std::size_t Solid;
    bool UseSnapshot;
    bool Crosses;
};

void RunTable(AdvancedGeomImpl_InterferenceChecker& checker, const std::vector<QueryCase>& cases,
              const std::string& stage)
{
    for (const QueryCase& c : cases) {
        EXPECT_EQ(checker.HasInterference({c.Face}, c.Solid, c.UseSnapshot), c.Crosses) << stage << ": " << c.Name;
    }
}

TEST(SplitterInterferenceChecker, EdgesOfEachSolidAndRemaps)
{
    const TopoDS_Shape a = test::Box(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape b = test::Box(20, 0, 0, 10, 10, 10);
    const TopoDS_Shape c = test::Box(40, 0, 0, 10, 10, 10);
    AdvancedGeomImpl_InterferenceChecker checker;
    checker.BuildEdgeTree({a, b, c});
    EXPECT_EQ(checker.NumberOfEdges(), 36u);

    // Sheets at mid-height, pierced by the vertical edges of the boxes they span.
    const TopoDS_Shape overA = Sheet(-5, 15, -5, 15, 5);
    const TopoDS_Shape overB = Sheet(15, 35, -5, 15, 5);
    const TopoDS_Shape overC = Sheet(35, 55, -5, 15, 5);
    const TopoDS_Shape far = Sheet(100, 110, 100, 110, 5);
    RunTable(checker,
             {
                 {"edge piercing the face", overA, 0, false, true},
                 {"edges of another solid", overA, 1, false, false},
                 {"other solid, its own edges", overB, 1, false, true},
                 // The top face of box a: its rim and the vertical edges meet it at its vertices.
                 {"edges sharing the face's vertices", TopFace(a, 10), 0, false, false},
                 {"nothing near", far, 0, false, false},
             },
             "initial");
    EXPECT_EQ(checker.HasInterference({far, TopoDS_Shape()}, 2, false), false);

    checker.RemapSolidIndex({0, 1}, 0);
    RunTable(checker,
             {
                 {"merged solid sees b's edges", overB, 0, false, true},
                 {"b no longer counts on its own", overB, 1, false, false},
                 {"snapshot: b on its own", overB, 1, true, true},
                 {"snapshot: a does not see b", overB, 0, true, false},
             },
             "after {a, b} -> a");

    checker.RemapSolidIndex({0, 2}, 0);
    RunTable(checker,
             {
                 {"merged solid sees c's edges", overC, 0, false, true},
                 {"snapshot: c on its own", overC, 2, true, true},
                 // The snapshot is the labelling before the second remap: b already counts as a.
                 {"snapshot: b counts as a", overB, 1, true, false},
                 {"snapshot: a sees b", overB, 0, true, true},
             },
             "after {a, c} -> a");
    EXPECT_THROW(checker.HasInterference({overA}, 3, false), std::out_of_range);
}

TEST(SplitterInterferenceChecker, DegeneratedEdgesAndDistantFaces)
{
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5).Shape();
    AdvancedGeomImpl_InterferenceChecker checker;
    checker.BuildEdgeTree({sphere});
    // The seam only: the two pole edges are degenerated.
    EXPECT_EQ(checker.NumberOfEdges(), 1u);
    // A sheet through the sphere crosses its seam; one far away needs no exact test.
    EXPECT_TRUE(checker.HasInterference({Sheet(-10, 10, -10, 10, 1)}, 0, false));
    const std::size_t tests = checker.NumberOfExactTests();
    EXPECT_FALSE(checker.HasInterference({Sheet(50, 60, 50, 60, 0)}, 0, false));
    EXPECT_EQ(checker.NumberOfExactTests(), tests);
}

} // namespace
