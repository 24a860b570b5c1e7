// Region selection on one shell: which regions are kept, how records link them, and
// what the interference check does with holes whose caps cross the shell's edges.
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include "VornaTestFixtures.hxx"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::internal;

namespace {

TopoDS_Shape FirstShell(const TopoDS_Shape& shape)
{
    TopExp_Explorer shells(shape, TopAbs_SHELL);
    return shells.More() ? shells.Current() : TopoDS_Shape();
}

std::size_t InnerWires(const std::vector<TopoDS_Shape>& shells)
{
    std::size_t n = 0;
    for (const TopoDS_Shape& shell : shells) {
        for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            const TopoDS_Wire outer = BRepTools::OuterWire(face);
            for (TopoDS_Iterator it(face); it.More(); it.Next()) {
                n += it.Value().IsSame(outer) ? 0 : 1;
            }
        }
    }
    return n;
}

// A plate 400 by 400 by 2 with a hole of radius 3 and an arch whose bar passes
// through the hole without touching it.
TopoDS_Shape PlateWithBarThroughHole()
{
    const TopoDS_Shape plate =
        BRepAlgoAPI_Cut(test::MakeBox(-200, -200, 0, 400, 400, 2),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 3, 4).Shape())
            .Shape();
    TopoDS_Shape arch =
        BRepAlgoAPI_Fuse(test::MakeBox(-0.5, -0.5, -5, 1, 1, 15), test::MakeBox(-0.5, -0.5, 9, 21, 1, 1)).Shape();
    arch = BRepAlgoAPI_Fuse(arch, test::MakeBox(19.5, -0.5, 1, 1, 1, 9)).Shape();
    return BRepAlgoAPI_Fuse(plate, arch).Shape();
}

} // namespace

TEST(HoleRemoverRegions, ThroughHoleGivesTwoRegionsAndTwoRecords)
{
    const TopoDS_Shape plate =
        BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 100, 100, 2),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 50, -1), gp_Dir(0, 0, 1)), 0.5, 4).Shape())
            .Shape();
    ModelSimplifierImpl_ShellHoleRemover remover(0.05, 0.005, 0.02, true);
    const std::vector<TopoDS_Shape> result = remover.Perform(FirstShell(plate));
    ASSERT_EQ(remover.HoleRecords().size(), 2u);
    for (const ModelSimplifierImpl_ShellHoleRecord& record : remover.HoleRecords()) {
        EXPECT_EQ(BRepAdaptor_Surface(record.HostFace).GetType(), GeomAbs_Plane);
        ASSERT_EQ(record.PatchFaces.size(), 1u);
        EXPECT_EQ(record.HostRegion, 0u);
        EXPECT_EQ(record.WallRegion, 1u);
    }
    EXPECT_EQ(remover.Regions().size(), 2u);
    EXPECT_EQ(remover.KeptRegionCount(), 1u);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(BRep_Tool::IsClosed(result.front()));
    EXPECT_EQ(InnerWires(result), 0u);
}

// Every region fails the tests: the largest (by box volume) is kept.
TEST(HoleRemoverRegions, LargestKeptWhenNoneQualifies)
{
    const TopoDS_Shape plate =
        BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 100, 100, 2),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 50, -1), gp_Dir(0, 0, 1)), 0.5, 4).Shape())
            .Shape();
    // Thresholds no region can pass, and piece ratios no piece can pass.
    ModelSimplifierImpl_ShellHoleRemover remover(10.0, 10.0, 10.0, true, 10.0, 10.0, 10.0);
    const std::vector<TopoDS_Shape> result = remover.Perform(FirstShell(plate));
    EXPECT_EQ(remover.KeptRegionCount(), 1u);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(InnerWires(result), 0u) << "the plate is the largest region, the hole's wall goes";
}

// An open shell whose hole rim has no neighbouring faces and whose cap the bar
// crosses: the record has no region on its other side, so the hole stays open (and
// nothing is merged with a region that does not exist).
TEST(HoleRemoverRegions, CrossedHoleWithoutWallStaysOpen)
{
    const TopoDS_Shape body = PlateWithBarThroughHole();
    BRep_Builder builder;
    TopoDS_Shell open;
    builder.MakeShell(open);
    for (TopExp_Explorer faces(FirstShell(body), TopAbs_FACE); faces.More(); faces.Next()) {
        BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
        if (surface.GetType() == GeomAbs_Cylinder && std::abs(surface.Cylinder().Radius() - 3.0) < 1e-9) {
            continue; // drop the hole's wall: its rims become free edges
        }
        builder.Add(open, faces.Current());
    }
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "check on" : "check off");
        ModelSimplifierImpl_ShellHoleRemover remover(0.05, 0.005, 0.02, check);
        const std::vector<TopoDS_Shape> result = remover.Perform(open);
        ASSERT_EQ(remover.HoleRecords().size(), 2u);
        for (const ModelSimplifierImpl_ShellHoleRecord& record : remover.HoleRecords()) {
            EXPECT_EQ(record.WallRegion, ModelSimplifierImpl_ShellHoleRecord::THE_NO_REGION);
        }
        ASSERT_EQ(result.size(), 1u);
        // The arch's foot is an inner loop of the top face too (a concave one, no hole).
        const std::size_t rims = InnerWires({open}) - InnerWires(result);
        EXPECT_EQ(rims, check ? 0u : 2u);
    }
}

// A shell without holes is one region, kept whatever its size.
TEST(HoleRemoverRegions, ShellWithoutHolesComesBackAsItIs)
{
    const TopoDS_Shape shell = FirstShell(test::MakeCube(0, 0, 0, 1));
    ModelSimplifierImpl_ShellHoleRemover remover(0.05, 0.005, 0.02, true);
    const std::vector<TopoDS_Shape> result = remover.Perform(shell);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result.front().IsEqual(shell));
    ModelSimplifierImpl_ShellHoleRemover empty(0.05, 0.005, 0.02, true);
    TopoDS_Shell none;
    BRep_Builder().MakeShell(none);
    EXPECT_TRUE(empty.Perform(none).empty());
}
