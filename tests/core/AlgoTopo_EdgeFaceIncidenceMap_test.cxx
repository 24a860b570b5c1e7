/*
 * Checks the map from the edges of a shape to the faces that use them, on a cube, where two
 * different faces meet at an edge, and on a cylinder, whose seam is used twice by one face. The
 * map is built from the shape in its constructor and then queried by 1-based index or by edge.
 */
#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include "VornaTestFixtures.hxx"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

using vorna::internal::AlgoTopo_EdgeFaceIncidenceMap;

// Six faces with four edges give 24 uses, two to an edge, hence 12 edges.
TEST(AlgoTopoEdgeFaceIncidenceMap, BoxEdgesHaveTwoFacesInTheOrderMet)
{
    const TopoDS_Shape cube = vorna::test::MakeCube(0, 0, 0, 1);
    const AlgoTopo_EdgeFaceIncidenceMap map(cube);
    EXPECT_EQ(map.NumberOfEdges(), 12);
    for (int i = 1; i <= map.NumberOfEdges(); ++i) {
        const TopoDS_Edge& edge = map.Edge(i);
        const TopTools_ListOfShape& faces = map.Faces(edge);
        ASSERT_EQ(faces.Extent(), 2);
        const TopoDS_Face first = TopoDS::Face(faces.First());
        const TopoDS_Face second = TopoDS::Face(faces.Last());
        // IsEqual also compares orientation, so a face returned with the wrong side would fail.
        EXPECT_TRUE(map.FindSecondIncidentFace(edge, first).IsEqual(second));
        EXPECT_TRUE(map.FindSecondIncidentFace(edge, second).IsEqual(first));
        // Faces keep the orientation they were met with: the explorer's.
        bool found = false;
        for (TopExp_Explorer ex(cube, TopAbs_FACE); ex.More() && !found; ex.Next()) {
            found = ex.Current().IsEqual(first);
        }
        EXPECT_TRUE(found);
    }
}

TEST(AlgoTopoEdgeFaceIncidenceMap, SeamEdgeListsItsFaceTwiceAndHasNoSecondFace)
{
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    const AlgoTopo_EdgeFaceIncidenceMap map(cylinder);
    int seams = 0;
    for (TopExp_Explorer faces(cylinder, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current());
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(edges.Current());
            if (BRep_Tool::IsClosed(edge, face)) {
                ++seams;
                // The list counts uses, not distinct faces, so the seam has two entries for one
                // face and no other face to return.
                EXPECT_EQ(map.NumberOfFaces(edge), 2);
                EXPECT_TRUE(map.FindSecondIncidentFace(edge, face).IsNull());
            }
        }
    }
    EXPECT_EQ(seams, 2); // the seam is met twice in its face
    // A null edge is simply not found, while an index below 1 throws.
    EXPECT_EQ(map.NumberOfFaces(TopoDS_Edge()), 0);
    EXPECT_THROW(map.Edge(0), std::out_of_range);
}
