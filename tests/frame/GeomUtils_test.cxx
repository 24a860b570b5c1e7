// The shared geometric routines: the ray-triangle test, triangulations for reading and
// dihedral angles along a common edge.
#include "ModelSimplifierImpl_GeomUtils.hxx"
#include "VornaTestFixtures.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorna;
using internal::CommonEdgeDihedralAngles;
using internal::RayTriangleIntersect;

namespace {

// --- ray-triangle test ---------------------------------------------------------------

struct RayCase
{
    std::string Name;
    // Origin first, then direction: x, y, z of each.
    double Ray[6];
    // The three corners one after another, x, y, z each.
    double Triangle[9];
    bool Hit;
    // Measured in lengths of the direction vector, not in model units.
    double T; // expected when Hit
};

// The triangle (0,0,0), (1,0,0), (0,1,0) in the plane z = 0, unless the case says otherwise.
#define UNIT_TRIANGLE             \
    {                             \
        0, 0, 0, 1, 0, 0, 0, 1, 0 \
    }

TEST(RayTriangleIntersect, TableOfCases)
{
    // With direction (0, 0, -4) the ray starting at z = 2 reaches the plane at 2 / 4 = 0.5. Edges
    // and corners count as hits. So does a triangle behind the origin, with a negative t, so a
    // caller that wants only what lies ahead must check the sign. A ray lying in the plane, a
    // degenerate triangle and a zero direction are misses.
    const std::vector<RayCase> cases = {
        {"interior from above", {0.25, 0.25, 2, 0, 0, -1}, UNIT_TRIANGLE, true, 2.0},
        {"direction not of unit length", {0.25, 0.25, 2, 0, 0, -4}, UNIT_TRIANGLE, true, 0.5},
        {"from below", {0.2, 0.2, -3, 0, 0, 1}, UNIT_TRIANGLE, true, 3.0},
        {"on the edge u = 0", {0, 0.5, 1, 0, 0, -1}, UNIT_TRIANGLE, true, 1.0},
        {"on the edge v = 0", {0.5, 0, 1, 0, 0, -1}, UNIT_TRIANGLE, true, 1.0},
        {"on the hypotenuse u + v = 1", {0.5, 0.5, 1, 0, 0, -1}, UNIT_TRIANGLE, true, 1.0},
        {"through a corner", {1, 0, 1, 0, 0, -1}, UNIT_TRIANGLE, true, 1.0},
        {"oblique through the interior", {0, 0, 1, 0.25, 0.25, -1}, UNIT_TRIANGLE, true, 1.0},
        {"triangle behind the origin", {0.25, 0.25, 2, 0, 0, 1}, UNIT_TRIANGLE, true, -2.0},
        {"outside past the hypotenuse", {0.6, 0.6, 1, 0, 0, -1}, UNIT_TRIANGLE, false, 0},
        {"outside at negative x", {-0.1, 0.5, 1, 0, 0, -1}, UNIT_TRIANGLE, false, 0},
        {"in the triangle's plane, crossing it", {-1, 0.25, 0, 1, 0, 0}, UNIT_TRIANGLE, false, 0},
        {"parallel above the plane", {-1, 0.25, 1, 1, 0, 0}, UNIT_TRIANGLE, false, 0},
        {"degenerate triangle, two equal corners", {0.25, 0.25, 1, 0, 0, -1}, {0, 0, 0, 1, 0, 0, 1, 0, 0}, false, 0},
        {"degenerate triangle, collinear corners", {0.5, 0, 1, 0, 0, -1}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, false, 0},
        {"zero direction", {0.25, 0.25, 1, 0, 0, 0}, UNIT_TRIANGLE, false, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A value that no case expects, so a write to t on a miss is noticed.
        double t = 42.0;
        const bool hit = RayTriangleIntersect(c.Ray, c.Triangle, t);
        EXPECT_EQ(hit, c.Hit);
        if (c.Hit) {
            EXPECT_NEAR(t, c.T, 1e-12);
        } else {
            EXPECT_EQ(t, 42.0) << "t is left untouched on a miss";
        }
    }
}

TEST(RayTriangleIntersect, NonFiniteInputIsAMiss)
{
    const double nan = std::nan("");
    const double ray[6] = {nan, 0.25, 1, 0, 0, -1};
    const double triangle[9] = UNIT_TRIANGLE;
    double t = 42.0;
    // A NaN makes ordered comparisons false, so a routine that only rejects values out of range
    // would let it through as a hit.
    EXPECT_FALSE(RayTriangleIntersect(ray, triangle, t));
    EXPECT_EQ(t, 42.0);
}

// --- triangulation on demand ---------------------------------------------------------

TopoDS_Face FirstFace(const TopoDS_Shape& shape)
{
    // The shape must have at least one face, because Current is read without asking More first.
    TopExp_Explorer ex(shape, TopAbs_FACE);
    return TopoDS::Face(ex.Current());
}

// Everything a reading could write onto a shape: the face's triangulation, its flags and
// the curve representations (polygons included) of its edges.
struct FaceState
{
    bool HasTriangulation = false;
    int Flags = 0;
    int EdgeRepresentations = 0;
    bool operator==(const FaceState& o) const
    {
        return HasTriangulation == o.HasTriangulation && Flags == o.Flags &&
               EdgeRepresentations == o.EdgeRepresentations;
    }
};

FaceState StateOf(const TopoDS_Face& face)
{
    FaceState state;
    TopLoc_Location loc;
    state.HasTriangulation = !BRep_Tool::Triangulation(face, loc).IsNull();
    state.Flags = (face.Free() ? 1 : 0) | (face.Modified() ? 2 : 0) | (face.Checked() ? 4 : 0);
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        const auto tedge = Handle(BRep_TEdge)::DownCast(edges.Current().TShape());
        state.EdgeRepresentations += tedge->Curves().Extent();
    }
    return state;
}

TEST(ReadingMesh, MeshesAFaceWithoutOneOnACopyAndLeavesTheFaceAsItWas)
{
    const TopoDS_Shape box = test::MakeCube(0, 0, 0, 2);
    std::vector<FaceState> before;
    for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) {
        before.push_back(StateOf(TopoDS::Face(ex.Current())));
    }
    const internal::ModelSimplifierImpl_ReadingMesh meshes(box);
    std::size_t k = 0;
    for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next(), ++k) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        const Handle(Poly_Triangulation) tri = meshes.Triangulation(face);
        ASSERT_FALSE(tri.IsNull());
        EXPECT_GE(tri->NbTriangles(), 2);
        EXPECT_TRUE(StateOf(face) == before[k]) << "face " << k;
    }
    // A face of another shape is not known.
    EXPECT_TRUE(meshes.Triangulation(FirstFace(test::MakeCube(0, 0, 0, 1))).IsNull());
}

TEST(ReadingMesh, GivesAFacesOwnTriangulation)
{
    const TopoDS_Shape box = test::MakeCube(0, 0, 0, 1);
    const BRepMesh_IncrementalMesh mesher(box, 0.5);
    const TopoDS_Face face = FirstFace(box);
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) own = BRep_Tool::Triangulation(face, loc);
    ASSERT_FALSE(own.IsNull());
    EXPECT_EQ(internal::ReadingTriangulation(face), own);
}

// The mesh is made in the face's own frame and placed by its location, whatever that
// location is: a rigid move, a mirror or a scale up to 1e12 gives the same triangles.
TEST(ReadingMesh, PlacementChangesNeitherTheMeshNorWhereItLies)
{
    const TopoDS_Face face = FirstFace(BRepPrimAPI_MakeCone(2.0, 1.0, 3.0).Shape());
    const Handle(Poly_Triangulation) bare = internal::ReadingTriangulation(face);
    ASSERT_FALSE(bare.IsNull());
    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(5, -3, 1));
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    gp_Trsf scaled;
    scaled.SetScale(gp_Pnt(1, 1, 1), 1e12);
    for (const gp_Trsf& trsf : {moved, mirrored, scaled}) {
        const TopoDS_Face located = TopoDS::Face(face.Located(TopLoc_Location(trsf), Standard_False));
        const Handle(Poly_Triangulation) tri = internal::ReadingTriangulation(located);
        ASSERT_FALSE(tri.IsNull());
        EXPECT_EQ(tri->NbTriangles(), bare->NbTriangles());
        ASSERT_EQ(tri->NbNodes(), bare->NbNodes());
        for (int i = 1; i <= tri->NbNodes(); ++i) {
            EXPECT_LE(tri->Node(i).Distance(bare->Node(i)), 1e-12) << i;
        }
        TopLoc_Location loc;
        EXPECT_TRUE(BRep_Tool::Triangulation(located, loc).IsNull());
    }
}

// --- dihedral angles -----------------------------------------------------------------

struct EdgeFaces
{
    TopoDS_Edge Edge;
    TopoDS_Face First;
    TopoDS_Face Second;
};

// The edge of `shape` whose two ends are `a` and `b` (in either order), with its faces.
EdgeFaces FindEdge(const TopoDS_Shape& shape, const gp_Pnt& a, const gp_Pnt& b)
{
    const internal::AlgoTopo_EdgeFaceIncidenceMap map(shape);
    // The map counts its edges from 1, so the last index is included.
    for (int i = 1; i <= map.NumberOfEdges(); ++i) {
        const TopoDS_Edge& edge = map.Edge(i);
        const gp_Pnt p = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
        const gp_Pnt q = BRep_Tool::Pnt(TopExp::LastVertex(edge));
        // Which end comes first depends on how the edge was built, so both orders are tried. Only
        // the ends are compared: of two edges joining the same points, the first in the map is
        // returned.
        if ((p.Distance(a) < 1e-9 && q.Distance(b) < 1e-9) || (p.Distance(b) < 1e-9 && q.Distance(a) < 1e-9)) {
            const TopoDS_Face first = TopoDS::Face(map.Faces(edge).First());
            return {edge, first, map.FindSecondIncidentFace(edge, first)};
        }
    }
    return {};
}

void ExpectAngles(const std::vector<double>& angles, double expected)
{
    // An ASSERT inside a helper leaves only the helper, not the calling test. The three angles are
    // samples along the edge, with the ends at indices 0 and 2.
    ASSERT_EQ(angles.size(), 3u);
    for (double angle : angles) {
        EXPECT_NEAR(angle, expected, 1e-9);
    }
}

TEST(CommonEdgeDihedralAngles, ConvexBoxEdgeInBothFaceOrders)
{
    const TopoDS_Shape box = test::MakeCube(0, 0, 0, 1);
    const EdgeFaces e = FindEdge(box, gp_Pnt(1, 0, 1), gp_Pnt(1, 1, 1));
    ASSERT_FALSE(e.Edge.IsNull());
    ASSERT_FALSE(e.Second.IsNull());
    ExpectAngles(CommonEdgeDihedralAngles(e.First, e.Second, e.Edge), M_PI / 2);
    ExpectAngles(CommonEdgeDihedralAngles(e.Second, e.First, e.Edge), M_PI / 2);
}

TEST(CommonEdgeDihedralAngles, ConcaveEdgeOfAnLBlockInBothFaceOrders)
{
    // An L-shaped profile in z = 0, extruded by 1: the inner corner edge at (1, 1) is concave.
    BRepBuilderAPI_MakePolygon profile;
    for (const gp_Pnt& p :
         {gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(3, 1, 0), gp_Pnt(1, 1, 0), gp_Pnt(1, 3, 0), gp_Pnt(0, 3, 0)}) {
        profile.Add(p);
    }
    profile.Close();
    const TopoDS_Face base = BRepBuilderAPI_MakeFace(profile.Wire(), /*onlyPlane*/ true).Face();
    const TopoDS_Shape block = BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 1)).Shape();
    const EdgeFaces e = FindEdge(block, gp_Pnt(1, 1, 0), gp_Pnt(1, 1, 1));
    ASSERT_FALSE(e.Edge.IsNull());
    ASSERT_FALSE(e.Second.IsNull());
    ExpectAngles(CommonEdgeDihedralAngles(e.First, e.Second, e.Edge), -M_PI / 2);
    ExpectAngles(CommonEdgeDihedralAngles(e.Second, e.First, e.Edge), -M_PI / 2);
    // A convex edge of the same block stays positive.
    const EdgeFaces convex = FindEdge(block, gp_Pnt(3, 0, 0), gp_Pnt(3, 0, 1));
    ExpectAngles(CommonEdgeDihedralAngles(convex.First, convex.Second, convex.Edge), M_PI / 2);
}

TEST(CommonEdgeDihedralAngles, TangentFacesGiveZero)
{
    // A fillet face meets its neighbouring planar faces tangentially.
    const TopoDS_Shape box = test::MakeCube(0, 0, 0, 4);
    BRepFilletAPI_MakeFillet fillet(box);
    // The edge is taken from the same box the fillet maker was given, since it can only round
    // edges of that shape.
    const EdgeFaces boxEdge = FindEdge(box, gp_Pnt(4, 0, 4), gp_Pnt(4, 4, 4));
    fillet.Add(1.0, boxEdge.Edge);
    const TopoDS_Shape rounded = fillet.Shape();
    // The fillet's boundary on the top face runs from (3, 0, 4) to (3, 4, 4).
    const EdgeFaces e = FindEdge(rounded, gp_Pnt(3, 0, 4), gp_Pnt(3, 4, 4));
    ASSERT_FALSE(e.Edge.IsNull());
    ASSERT_FALSE(e.Second.IsNull());
    // Both faces have the normal (0, 0, 1) along this line, so there is no turn between them.
    ExpectAngles(CommonEdgeDihedralAngles(e.First, e.Second, e.Edge), 0.0);
}

TEST(CommonEdgeDihedralAngles, SingularSurfacePointGivesZero)
{
    // Half a cone, cut along its axis: the cut plane meets the lateral face along a
    // generator running from the base circle to the apex, where the lateral surface
    // has no normal. The other samples see the right angle between plane and cone.
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(2.0, 0.0, 3.0).Shape();
    const TopoDS_Shape half = BRepAlgoAPI_Cut(cone, test::MakeBox(-5, -5, -1, 10, 5, 5)).Shape();
    const EdgeFaces e = FindEdge(half, gp_Pnt(2, 0, 0), gp_Pnt(0, 0, 3));
    ASSERT_FALSE(e.Edge.IsNull());
    ASSERT_FALSE(e.Second.IsNull());
    const std::vector<double> angles = CommonEdgeDihedralAngles(e.First, e.Second, e.Edge);
    ASSERT_EQ(angles.size(), 3u);
    const gp_Pnt start = BRep_Tool::Pnt(TopExp::FirstVertex(e.Edge));
    const int apex = start.Z() > 1.5 ? 0 : 2;
    EXPECT_EQ(angles[apex], 0.0);
    EXPECT_NEAR(std::abs(angles[1]), M_PI / 2, 1e-6);
    EXPECT_NEAR(std::abs(angles[2 - apex]), M_PI / 2, 1e-6);
}

TEST(CommonEdgeDihedralAngles, ZeroLengthTangentGivesZeroNotAFailure)
{
    // A straight edge parametrised by a Bezier curve with a doubled first pole: its
    // tangent vanishes at the start. It bounds two planar faces at a right angle.
    TColgp_Array1OfPnt poles(1, 3);
    poles(1) = gp_Pnt(0, 0, 0);
    poles(2) = gp_Pnt(0, 0, 0);
    poles(3) = gp_Pnt(10, 0, 0);
    const TopoDS_Edge shared = BRepBuilderAPI_MakeEdge(new Geom_BezierCurve(poles)).Edge();
    const auto line = [](const gp_Pnt& a, const gp_Pnt& b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); };
    const TopoDS_Wire bottomWire =
        BRepBuilderAPI_MakeWire(shared, line(gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0)),
                                line(gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0)), line(gp_Pnt(0, 10, 0), gp_Pnt(0, 0, 0)))
            .Wire();
    const TopoDS_Wire sideWire =
        BRepBuilderAPI_MakeWire(shared, line(gp_Pnt(10, 0, 0), gp_Pnt(10, 0, 10)),
                                line(gp_Pnt(10, 0, 10), gp_Pnt(0, 0, 10)), line(gp_Pnt(0, 0, 10), gp_Pnt(0, 0, 0)))
            .Wire();
    const TopoDS_Face bottom = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), bottomWire).Face();
    const TopoDS_Face side = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), sideWire).Face();

    std::vector<double> angles;
    ASSERT_NO_THROW(angles = CommonEdgeDihedralAngles(bottom, side, shared));
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_EQ(angles[0], 0.0);
    EXPECT_NEAR(std::abs(angles[1]), M_PI / 2, 1e-9);
    EXPECT_NEAR(std::abs(angles[2]), M_PI / 2, 1e-9);
}

} // namespace
