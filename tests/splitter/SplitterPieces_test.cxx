// Split-edge selection and the grouping of a closed shell's faces into pieces, on
// OCCT-built fixtures and their mirror images.
#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "AlgoSplitter_SplitEdges.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <ShapeUpgrade_ShapeDivideClosed.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

std::vector<int> FaceCounts(const std::vector<TopoDS_Shape>& pieces)
{
    std::vector<int> counts;
    for (const TopoDS_Shape& piece : pieces) {
        int n = 0;
        for (TopoDS_Iterator it(piece); it.More(); it.Next()) {
            ++n;
        }
        counts.push_back(n);
    }
    return counts;
}

std::vector<TopoDS_Shape> Pieces(const TopoDS_Shape& solid)
{
    return BuildShellsFromFaces(OuterShellOfSolid(solid));
}

// A plate with a through hole whose wall is cut into two half-cylinders along two lines
// of constant u.
TopoDS_Shape PlateWithSplitHoleWall()
{
    ShapeUpgrade_ShapeDivideClosed divide(test::PlateWithHole());
    divide.SetNbSplitPoints(1);
    divide.Perform();
    return test::FirstSolid(divide.Result());
}

struct PiecesCase
{
    std::string Name;
    std::function<TopoDS_Shape()> Make;
    std::vector<int> Faces;
};

TEST(SplitterPieces, FaceCountsPerPieceOnFixturesAndMirrors)
{
    const std::vector<PiecesCase> cases = {
        {"plate with a through hole", test::PlateWithHole, {6, 1}},
        // The hole wall's straight edges are lines of constant u: the wall stays whole.
        {"plate with a hole wall in two halves", PlateWithSplitHoleWall, {6, 2}},
        // The pocket's floor, cut off by concave edges, folds into the walls.
        {"block with a pocket", test::BlockWithPocket, {6, 5}},
        {"box with a cylindrical boss", test::BoxWithBoss, {6, 2}},
        // Fillets tangent along both straight edges keep the walls together.
        {"box with filleted vertical edges", test::FilletedBox, {10}},
        // A concave edge alone does not cut the shell.
        {"L-block", test::LBlock, {test::CountFaces(test::LBlock())}},
        {"plate with 3 x 3 holes",
         [] { return test::FirstSolid(test::MakeDrilledPlate(3)); },
         {6, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const PiecesCase& c : cases) {
        const TopoDS_Shape solid = c.Make();
        ASSERT_TRUE(BRepCheck_Analyzer(solid).IsValid()) << c.Name;
        EXPECT_EQ(FaceCounts(Pieces(solid)), c.Faces) << c.Name;
        const TopoDS_Shape mirrored = test::Mirrored(solid);
        ASSERT_TRUE(BRepCheck_Analyzer(mirrored).IsValid()) << c.Name;
        EXPECT_EQ(FaceCounts(Pieces(mirrored)), c.Faces) << c.Name << " (mirrored)";
        for (const double scale : {1e-3, 1e4}) {
            gp_Trsf scaling;
            scaling.SetScale(gp_Pnt(0, 0, 0), scale);
            const TopoDS_Shape scaled = BRepBuilderAPI_Transform(solid, scaling, true).Shape();
            EXPECT_EQ(FaceCounts(Pieces(scaled)), c.Faces) << c.Name << " (scaled by " << scale << ")";
        }
    }
}

TEST(SplitterPieces, PiecesShareTheShellsFacesAndRepeatExactly)
{
    const TopoDS_Shape solid = test::BlockWithPocket();
    const TopoDS_Shape shell = OuterShellOfSolid(solid);
    const std::vector<TopoDS_Shape> first = Pieces(solid);
    const std::vector<TopoDS_Shape> second = Pieces(solid);
    ASSERT_EQ(first.size(), second.size());
    int total = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        TopoDS_Iterator a(first[i]);
        TopoDS_Iterator b(second[i]);
        for (; a.More() && b.More(); a.Next(), b.Next()) {
            EXPECT_TRUE(a.Value().IsEqual(b.Value()));
            // The shell's own face, with its orientation.
            EXPECT_TRUE(FindChild(shell, a.Value()).IsEqual(a.Value()));
            ++total;
        }
        EXPECT_EQ(a.More(), b.More());
    }
    EXPECT_EQ(total, test::CountFaces(shell));
}

TEST(SplitterPieces, GroupingWithoutAndWithEverySplitEdge)
{
    const TopoDS_Shape shell = OuterShellOfSolid(test::BoxWithBoss());
    const AlgoTopo_EdgeFaceIncidenceMap map(shell);
    const std::vector<TopoDS_Shape> whole = GroupFacesIntoShells(shell, AlgoSplitter_ShapeSet(), map);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(test::CountFaces(whole[0]), test::CountFaces(shell));
    // Breadth-first from the shell's first face.
    TopoDS_Iterator shellFaces(shell);
    TopoDS_Iterator pieceFaces(whole[0]);
    EXPECT_TRUE(shellFaces.Value().IsEqual(pieceFaces.Value()));

    AlgoSplitter_ShapeSet every;
    for (int i = 1; i <= map.NumberOfEdges(); ++i) {
        every.Add(map.Edge(i));
    }
    const std::vector<TopoDS_Shape> apart = GroupFacesIntoShells(shell, every, map);
    EXPECT_EQ(apart.size(), static_cast<std::size_t>(test::CountFaces(shell)));
}

// Counts the edges that IsConcaveEdge calls concave between two planar faces.
int ConcaveEdges(const TopoDS_Shape& solid)
{
    const AlgoTopo_EdgeFaceIncidenceMap map(solid);
    int concave = 0;
    for (int i = 1; i <= map.NumberOfEdges(); ++i) {
        const TopTools_ListOfShape& faces = map.Faces(map.Edge(i));
        if (faces.Extent() == 2 &&
            IsConcaveEdge(TopoDS::Face(faces.First()), TopoDS::Face(faces.Last()), map.Edge(i))) {
            ++concave;
        }
    }
    return concave;
}

TEST(SplitterSplitEdges, ConcaveEdgesOfDirectAndMirroredBlocks)
{
    // The L-block's one inner corner; a pocket's four floor edges and four corners.
    EXPECT_EQ(ConcaveEdges(test::LBlock()), 1);
    EXPECT_EQ(ConcaveEdges(test::Mirrored(test::LBlock())), 1);
    EXPECT_EQ(ConcaveEdges(test::BlockWithPocket()), 8);
    EXPECT_EQ(ConcaveEdges(test::Mirrored(test::BlockWithPocket())), 8);
    EXPECT_EQ(ConcaveEdges(test::Box(0, 0, 0, 1, 2, 3)), 0);
}

TEST(SplitterSplitEdges, PocketCornersStayAndItsLoopIsCut)
{
    for (const TopoDS_Shape& solid : {test::BlockWithPocket(), test::Mirrored(test::BlockWithPocket())}) {
        const TopoDS_Shape shell = OuterShellOfSolid(solid);
        const AlgoTopo_EdgeFaceIncidenceMap map(shell);
        const AlgoSplitter_ShapeSet split = CollectSplitEdges(shell, map);
        // The four loop edges on the top face and the four floor edges.
        EXPECT_EQ(split.Extent(), 8);
        for (int i = 1; i <= split.Extent(); ++i) {
            // No split edge is vertical: the corners between walls stay.
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(split(i)), first, last);
            EXPECT_GT(std::abs(curve->Value(first).Z() - curve->Value(last).Z()) < 1e-9 ? 1 : 0, 0);
        }
    }
}

} // namespace

namespace {

// A 100 x 100 x 20 block with a cylindrical groove of radius 10 across its top face.
TopoDS_Shape GroovedBlock()
{
    const TopoDS_Shape tool =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, -1, 25), gp_Dir(0, 1, 0)), 10.0, 102.0).Shape();
    return test::FirstSolid(BRepAlgoAPI_Cut(test::Box(0, 0, 0, 100, 100, 20), tool).Shape());
}

struct CylinderFaceCase
{
    std::string Name;
    std::function<TopoDS_Shape()> Make;
    bool FacesAxis;
};

TEST(SplitterSplitEdges, HoleWallRuleOnDirectAndMirroredCylinders)
{
    const std::vector<CylinderFaceCase> cases = {
        {"hole wall", test::PlateWithHole, true},
        {"groove", GroovedBlock, true},
        {"boss", test::BoxWithBoss, false},
    };
    for (const CylinderFaceCase& c : cases) {
        for (const bool mirror : {false, true}) {
            const TopoDS_Shape solid = mirror ? test::Mirrored(c.Make()) : c.Make();
            const std::string name = c.Name + (mirror ? " (mirrored)" : "");
            const AlgoTopo_EdgeFaceIncidenceMap map(solid);
            int cylinders = 0;
            for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
                const TopoDS_Face& face = TopoDS::Face(it.Current());
                if (!FaceBasisSurface(face)->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
                    continue;
                }
                ++cylinders;
                EXPECT_EQ(IsCylinderWallFacingAxis(face), c.FacesAxis) << name;
                // Lines along a wall that faces the axis are not split; the boss's are
                // (its only one is a seam, which is never split).
                for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
                    double first = 0.0, last = 0.0;
                    const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
                    if (curve->IsKind(STANDARD_TYPE(Geom_Line)) && !BRepTools::IsReallyClosed(edge, face)) {
                        EXPECT_FALSE(IsSplitEdgeOfCurvedFace(edge, face, map)) << name;
                    } else if (!curve->IsKind(STANDARD_TYPE(Geom_Line)) && c.FacesAxis) {
                        EXPECT_TRUE(IsSplitEdgeOfCurvedFace(edge, face, map)) << name;
                    }
                }
            }
            EXPECT_EQ(cylinders, 1) << name;
        }
    }
}

} // namespace
