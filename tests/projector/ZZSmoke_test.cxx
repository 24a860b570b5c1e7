/*
 * Prints, for pairs of boxes seen from four directions, the number of projected curves and three
 * visible lengths: from the projection under test, from OCCT and from ray casting, to be compared
 * by eye. Nothing is asserted, so lengths that disagree do not fail the run.
 */
#include "BRepProjectionTestSupport.hxx"
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>
using namespace vorna;
static void Report(const char* name, const TopoDS_Shape& s, gp_Dir d)
{
    const auto r = test::Project(test::MakeShapeModel(s), d);
    std::printf("%s curves %zu ours %g occt %g ray %g\n", name, r->Curves().size(), test::VisibleLength(*r),
                test::OcctVisibleLength(s, d), test::RayCastVisibility(s, d).VisibleLength);
}
static TopoDS_Shape Pair(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    // A compound only groups the shapes without intersecting them, so overlapping boxes keep their
    // whole faces; the fused case uses a Boolean instead.
    BRep_Builder bb; TopoDS_Compound c; bb.MakeCompound(c); bb.Add(c, a); bb.Add(c, b); return c;
}
TEST(Smoke, Shapes)
{
    for (gp_Dir d : {gp_Dir(1, 1, 1), gp_Dir(-1, 0.4, 0.7), gp_Dir(0.3, -0.2, 1), gp_Dir(1,0,0)}) {
        std::printf("dir %g %g %g\n", d.X(), d.Y(), d.Z());
        Report(" disjoint", Pair(test::MakeBox(0, 0, 0, 2, 2, 2), test::MakeBox(1, 1, 3, 2, 2, 2)), d);
        Report(" touching", Pair(test::MakeBox(0, 0, 0, 2, 2, 2), test::MakeBox(1, 1, 2, 2, 2, 2)), d);
        Report(" interpen", Pair(test::MakeBox(0, 0, 0, 2, 2, 2), test::MakeBox(1, 1, 1, 2, 2, 2)), d);
        Report(" fused", BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 2, 2, 2), test::MakeBox(1, 1, 1, 2, 2, 2)).Shape(), d);
        Report(" inside", Pair(test::MakeBox(0, 0, 0, 4, 4, 4), test::MakeBox(1, 1, 1, 2, 2, 2)), d);
    }
}
