// The splitter's geometry and topology routines: basis geometry, same-surface tests,
// outward normals and frames (direct and mirrored faces), boxes, face-pair tests and
// the topology helpers, and the length scale of a solid.
#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_Boxes.hxx"
#include "AlgoSplitter_FacePairTests.hxx"
#include "AlgoSplitter_LengthScale.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "SplitterTestFixtures.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax3.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::internal;

namespace {

// --- basis geometry ------------------------------------------------------------------

TEST(SplitterBasisGeometry, UnwrapsTrimmedSurfacesOnly)
{
    // The three surfaces built on this plane separate two cases: trimming only limits the
    // parameters and leaves the same surface beneath, whereas an offset moves the points.
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln());
    const Handle(Geom_Surface) once = new Geom_RectangularTrimmedSurface(plane, 0.0, 1.0, 0.0, 1.0);
    const Handle(Geom_Surface) twice = new Geom_RectangularTrimmedSurface(once, 0.0, 0.5, 0.0, 0.5);
    const Handle(Geom_Surface) offset = new Geom_OffsetSurface(plane, 2.0);
    // OCCT's trimmed surface holds a copy of its basis, and never a trimmed surface.
    ASSERT_FALSE(BasisSurface(twice).IsNull());
    // The type is compared and not the handle, because the basis is a copy and can never be the
    // plane object created above.
    EXPECT_EQ(BasisSurface(twice)->DynamicType(), STANDARD_TYPE(Geom_Plane));
    EXPECT_EQ(BasisSurface(plane), Handle(Geom_Surface)(plane));
    // An offset surface must come back as it is. Its basis plane lies 2 away, so unwrapping it
    // would give a different surface.
    EXPECT_EQ(BasisSurface(offset), offset);
    EXPECT_TRUE(BasisSurface(Handle(Geom_Surface)()).IsNull());
}

TEST(SplitterBasisGeometry, EdgeCurvesUnwrapTrimmedCurvesAndKeepTheRange)
{
    const Handle(Geom_Line) line = new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    // The curve is trimmed to 2..5 but the edge uses only 2..4, so the range returned shows which
    // of the two was read. Parameters on the line are lengths, so the edge runs from (2, 0, 0) to
    // (4, 0, 0).
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(new Geom_TrimmedCurve(line, 2.0, 5.0), 2.0, 4.0).Edge();
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
    EXPECT_FALSE(curve.IsNull());
    EXPECT_TRUE(curve->IsKind(STANDARD_TYPE(Geom_Line)));
    EXPECT_DOUBLE_EQ(first, 2.0);
    EXPECT_DOUBLE_EQ(last, 4.0);
    EXPECT_TRUE(EdgeBasisCurve(TopoDS_Edge(), first, last).IsNull());
}

// --- same-surface tests --------------------------------------------------------------

struct SameSurfaceCase
{
    std::string Name;
    Handle(Geom_Surface) First;
    Handle(Geom_Surface) Second;
    // The expected answer, checked with the surfaces in both orders.
    bool Same;
};

// Chooses the comparison by the type of the first surface alone. Both surfaces must be of the same
// kind, since the downcast of the other would give a null handle, and whatever is neither a
// cylinder nor a cone is treated as a torus.
bool SameSurface(const Handle(Geom_Surface)& a, const Handle(Geom_Surface)& b)
{
    if (a->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
        return IsSameCylinder(Handle(Geom_CylindricalSurface)::DownCast(a),
                              Handle(Geom_CylindricalSurface)::DownCast(b));
    }
    if (a->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) {
        return IsSameCone(Handle(Geom_ConicalSurface)::DownCast(a), Handle(Geom_ConicalSurface)::DownCast(b));
    }
    return IsSameTorus(Handle(Geom_ToroidalSurface)::DownCast(a), Handle(Geom_ToroidalSurface)::DownCast(b));
}

TEST(SplitterSameSurface, ElementarySurfaceTable)
{
    const gp_Pnt o(1, 2, 3);
    const gp_Dir z(0, 0, 1);
    const gp_Ax3 up(o, z);
    const gp_Ax3 down(o, z.Reversed());
    // Moved by 1e-6 along the axis, ten times OCCT's usual confusion distance of 1e-7, so it must
    // already count as another place.
    const gp_Ax3 apart(gp_Pnt(1, 2, 3 + 1e-6), z);
    const gp_Ax3 shifted(gp_Pnt(1, 2, 50), z);
    const double a = 0.3;
    // A shift along the axis leaves an infinite cylinder unchanged but not a cone or a torus.
    // Reversing the axis of a cone negates the height h in the radius 5 + h * tan(angle), so the
    // angle must change sign too. At h = 1 with angle 0.3 the radius is about 5.309; with the axis
    // reversed and the angle kept it would be about 4.691. A torus is symmetric about its middle
    // plane, so its axis may point either way.
    const std::vector<SameSurfaceCase> cases = {
        {"coaxial cylinders apart along the axis", new Geom_CylindricalSurface(up, 5),
         new Geom_CylindricalSurface(shifted, 5), true},
        // Coaxial in OCCT's sense means the same direction too.
        {"cylinder with reversed axis", new Geom_CylindricalSurface(up, 5), new Geom_CylindricalSurface(down, 5),
         false},
        {"cylinders of different radii", new Geom_CylindricalSurface(up, 5), new Geom_CylindricalSurface(up, 5 + 1e-6),
         false},
        {"equal cones", new Geom_ConicalSurface(up, a, 5), new Geom_ConicalSurface(up, a, 5), true},
        // The mirror image of a cone about its reference plane: a different surface.
        {"cones with opposite axes and equal angles", new Geom_ConicalSurface(up, a, 5),
         new Geom_ConicalSurface(down, a, 5), false},
        {"cones with opposite axes and opposite angles", new Geom_ConicalSurface(up, a, 5),
         new Geom_ConicalSurface(down, -a, 5), true},
        {"coaxial cones located apart", new Geom_ConicalSurface(up, a, 5), new Geom_ConicalSurface(apart, a, 5), false},
        {"cones of different angles", new Geom_ConicalSurface(up, a, 5), new Geom_ConicalSurface(up, a + 1e-9, 5),
         false},
        {"tori with opposite axes", new Geom_ToroidalSurface(up, 10, 2), new Geom_ToroidalSurface(down, 10, 2), true},
        {"tori of different minor radii", new Geom_ToroidalSurface(up, 10, 2), new Geom_ToroidalSurface(up, 10, 2.1),
         false},
        {"tori located apart", new Geom_ToroidalSurface(up, 10, 2), new Geom_ToroidalSurface(apart, 10, 2), false},
    };
    for (const SameSurfaceCase& c : cases) {
        EXPECT_EQ(SameSurface(c.First, c.Second), c.Same) << c.Name;
        // The answer must not depend on which surface comes first.
        EXPECT_EQ(SameSurface(c.Second, c.First), c.Same) << c.Name << " (swapped)";
    }
    // The cone pair with opposite axes and angles is one surface: it has the same points.
    const Handle(Geom_ConicalSurface) c1 = new Geom_ConicalSurface(up, a, 5);
    const Handle(Geom_ConicalSurface) c2 = new Geom_ConicalSurface(down, -a, 5);
    // The point at v = 4 lies 4 * cos(0.3), about 3.821, along the axis of the first cone and 4 *
    // sin(0.3) + 5, about 6.182, away from it.
    const gp_Pnt p = c1->Value(1.0, 4.0);
    const gp_Cone cone2 = c2->Cone();
    const gp_Vec toAxis(cone2.Location(), p);
    // Signed height along the second cone's axis, which points the other way: about -3.821. The
    // sign must be kept, because together with the negative angle it gives the radius 6.182 again.
    const double along = toAxis.Dot(gp_Vec(cone2.Axis().Direction()));
    const double radial = (toAxis - gp_Vec(cone2.Axis().Direction()) * along).Magnitude();
    EXPECT_NEAR(radial, 5 + std::tan(-a) * along, 1e-9);
}

TEST(SplitterSameSurface, CoincidentPlanes)
{
    const gp_Pln p1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    // The second origin differs but lies in the plane z = 0, and the normal is opposite. Neither
    // matters, since only the set of points is compared.
    EXPECT_TRUE(ArePlanesCoincident(p1, gp_Pln(gp_Pnt(5, -3, 0), gp_Dir(0, 0, -1))));
    EXPECT_FALSE(ArePlanesCoincident(p1, gp_Pln(gp_Pnt(0, 0, 1e-6), gp_Dir(0, 0, 1))));
    // Both planes pass through the same point, but the second is tilted by 45 degrees, so a test
    // of the distance between origins would not be enough.
    EXPECT_FALSE(ArePlanesCoincident(p1, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 1))));
    // The two axes share a point and a line but run in opposite senses; unlike the coaxial test
    // for cylinders above, this comparison ignores the sense.
    EXPECT_TRUE(
        IsSameAxisPosition(gp_Ax1(gp_Pnt(1, 1, 1), gp_Dir(1, 0, 0)), gp_Ax1(gp_Pnt(1, 1, 1), gp_Dir(-1, 0, 0))));
}

// --- outward normals and frames ------------------------------------------------------

// A point inside the face and its parameters (the face's centre of mass, projected).
gp_Pnt2d InnerParameters(const TopoDS_Face& face)
{
    // Takes the middle of the parameter rectangle. That point is inside the faces tested here,
    // such as a box side or a cylinder wall, but it need not be inside a face with a hole or a
    // strongly curved outline.
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    return gp_Pnt2d((u0 + u1) / 2, (v0 + v1) / 2);
}

// For every planar face of the solid, whether the normal points away from the solid's
// interior: the point a little along the normal is outside, a little against it inside.
struct NormalCheck
{
    int Planar = 0;
    // Faces whose FaceOutwardNormal points away from the solid's centre of mass.
    int Outward = 0;
    int NaiveOutward = 0; // from Direction() and the face orientation alone
    // Faces whose plane has a left-handed coordinate system.
    int Indirect = 0;
};

// Judges each planar face by the vector from the solid's centre of mass to a point on the face.
// This works for a convex solid such as a box; on a concave one a correct normal could point
// against that vector.
NormalCheck CheckPlanarNormals(const TopoDS_Shape& solid)
{
    NormalCheck check;
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        gp_Pln plane;
        if (!FacePlane(face, plane)) {
            continue;
        }
        ++check.Planar;
        check.Indirect += plane.Position().Direct() ? 0 : 1;
        // A box's face: its outward side faces away from the centre of mass.
        const gp_Pnt centre = FaceBasisSurface(face)->Value(InnerParameters(face).X(), InnerParameters(face).Y());
        // On the face x = 10 of the 10 x 20 x 30 box the vector runs from (5, 10, 15) to (10, 10,
        // 15), so its product with the outward normal (1, 0, 0) is 5, which is positive.
        const gp_Vec out(props.CentreOfMass(), centre);
        gp_Dir normal;
        EXPECT_TRUE(FaceOutwardNormal(face, InnerParameters(face), normal));
        const gp_Dir planar = PlanarFaceOutwardNormal(face);
        // The general routine and the one for planes must agree, so the count of outward normals
        // below speaks for both.
        EXPECT_LT(planar.Angle(normal), 1e-12);
        const gp_Ax3 frame = PlanarFaceOutwardFrame(face);
        // The frame must be right-handed even on a mirrored face, whose own plane is not.
        EXPECT_TRUE(frame.Direct());
        EXPECT_LT(frame.Direction().Angle(normal), 1e-12);
        check.Outward += out.Dot(gp_Vec(normal)) > 0 ? 1 : 0;
        // On a left-handed plane the cross product of the X and Y directions, which is the
        // surface's parametric normal, runs against Direction(). Face orientation refers to the
        // parametric normal, so this shortcut fails there.
        gp_Dir naive = plane.Axis().Direction();
        if (face.Orientation() == TopAbs_REVERSED) {
            naive.Reverse();
        }
        check.NaiveOutward += out.Dot(gp_Vec(naive)) > 0 ? 1 : 0;
    }
    return check;
}

TEST(SplitterPlaneFrame, OutwardNormalsOnDirectAndMirroredBoxes)
{
    const TopoDS_Shape box = test::Box(0, 0, 0, 10, 20, 30);
    const NormalCheck direct = CheckPlanarNormals(box);
    EXPECT_EQ(direct.Planar, 6);
    EXPECT_EQ(direct.Outward, 6);
    EXPECT_EQ(direct.Indirect, 0);

    const NormalCheck mirrored = CheckPlanarNormals(test::Mirrored(box));
    EXPECT_EQ(mirrored.Planar, 6);
    EXPECT_EQ(mirrored.Outward, 6);
    // The mirror leaves indirect planes, on which Direction() alone points inwards.
    EXPECT_EQ(mirrored.Indirect, 6);
    EXPECT_LT(mirrored.NaiveOutward, 6);
}

TEST(SplitterPlaneFrame, OutwardNormalOfCurvedFacesAndSingularPoints)
{
    const TopoDS_Shape cylinder = test::Cylinder(0, 0, 0, 5, 10);
    for (const TopoDS_Shape& shape : {cylinder, test::Mirrored(cylinder)}) {
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face& face = TopoDS::Face(it.Current());
            if (!FaceBasisSurface(face)->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
                continue;
            }
            const gp_Pnt2d uv = InnerParameters(face);
            gp_Dir normal;
            ASSERT_TRUE(FaceOutwardNormal(face, uv, normal));
            const gp_Pnt p = FaceBasisSurface(face)->Value(uv.X(), uv.Y());
            // The vector from the z axis to the point, which gives the outward side of the wall
            // directly. It takes the axis to be x = y = 0 for the mirrored cylinder as well.
            const gp_Vec radial(p.X(), p.Y(), 0.0);
            EXPECT_GT(radial.Dot(gp_Vec(normal)), 0.0);
        }
    }
    // The apex of a cone has no normal.
    const Handle(Geom_ConicalSurface) cone = new Geom_ConicalSurface(gp_Ax3(), 0.5, 0.0);
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(cone, 0, 2 * M_PI, 0, 3, 1e-7).Face();
    gp_Dir normal(1, 0, 0);
    EXPECT_FALSE(FaceOutwardNormal(face, gp_Pnt2d(0.0, 0.0), normal));
    // A NaN parameter is answered with false as well, without an exception.
    EXPECT_FALSE(FaceOutwardNormal(face, gp_Pnt2d(NAN, 1.0), normal));
    // The routine for planes has no failure result to return, so a face that is not planar is an
    // error by the caller and raises an exception.
    EXPECT_THROW(PlanarFaceOutwardNormal(face), std::invalid_argument);
}

// --- boxes ---------------------------------------------------------------------------

TEST(SplitterBoxes, ContainmentAndFrames)
{
    Bnd_Box a;
    a.Update(0, 0, 0, 1, 1, 1);
    Bnd_Box b;
    // This box sticks out of the first by 5e-8, which must still count as inside, while the next
    // one sticks out by 0.1 and must not.
    b.Update(0.2, 0.2, 0.2, 1 + 5e-8, 1, 1);
    Bnd_Box c;
    c.Update(0.2, 0.2, 0.2, 1.1, 1, 1);
    EXPECT_TRUE(IsBoxInside(a, a));
    EXPECT_TRUE(IsBoxInside(a, b));
    EXPECT_FALSE(IsBoxInside(a, c));
    // A void box is neither inside another box nor around one, so callers need no separate test
    // for it.
    EXPECT_FALSE(IsBoxInside(a, Bnd_Box()));
    EXPECT_FALSE(IsBoxInside(Bnd_Box(), a));

    // A 10 x 20 x 30 box seen in a frame at (10, 0, 0) turned a quarter about z.
    const TopoDS_Shape box = test::Box(0, 0, 0, 10, 20, 30);
    // The frame's X axis is global y and its Y axis is global -x, so a point (x, y, z) becomes (y,
    // 10 - x, z). The box therefore spans 0..20, 0..10 and 0..30 in the frame.
    const gp_Ax3 frame(gp_Pnt(10, 0, 0), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0));
    const Bnd_Box local = TransformedShapeBox(box, frame);
    double x0, y0, z0, x1, y1, z1;
    local.Get(x0, y0, z0, x1, y1, z1);
    // The tolerance leaves room for the small enlargement that OCCT adds to a shape's box from the
    // tolerances of its parts.
    EXPECT_NEAR(x1 - x0, 20, 1e-5);
    EXPECT_NEAR(y1 - y0, 10, 1e-5);
    EXPECT_NEAR(z1 - z0, 30, 1e-5);
    EXPECT_NEAR(x0, 0, 1e-5);
    EXPECT_NEAR(y0, 0, 1e-5);
    // An indirect frame gives the same extents.
    gp_Ax3 indirect = frame;
    // With Y reversed the local y is x - 10 and runs from -10 to 0. The position changes but the
    // size does not, which is why only the extents are compared below.
    indirect.YReverse();
    ASSERT_FALSE(indirect.Direct());
    const Bnd_Box mirrored = TransformedShapeBox(box, indirect);
    double m0, n0, o0, m1, n1, o1;
    mirrored.Get(m0, n0, o0, m1, n1, o1);
    EXPECT_NEAR(m1 - m0, 20, 1e-5);
    EXPECT_NEAR(n1 - n0, 10, 1e-5);
    EXPECT_NEAR(o1 - o0, 30, 1e-5);
    EXPECT_TRUE(TransformedShapeBox(TopoDS_Shape(), frame).IsVoid());
}

// --- face-pair tests -----------------------------------------------------------------

// The first edge of the shape whose two faces satisfy `pick`.
template <typename Pick>
bool FindEdge(const TopoDS_Shape& shape, Pick pick, TopoDS_Edge& edge, TopoDS_Face& f1, TopoDS_Face& f2)
{
    // The predicate is given the basis surfaces of the two faces, in the order in which the map
    // lists them. Edges that do not have two entries are passed over, and the output arguments are
    // left untouched when nothing matches.
    const AlgoTopo_EdgeFaceIncidenceMap map(shape);
    for (int i = 1; i <= map.NumberOfEdges(); ++i) {
        const TopTools_ListOfShape& faces = map.Faces(map.Edge(i));
        if (faces.Extent() != 2) {
            continue;
        }
        const TopoDS_Face& a = TopoDS::Face(faces.First());
        const TopoDS_Face& b = TopoDS::Face(faces.Last());
        if (pick(FaceBasisSurface(a), FaceBasisSurface(b))) {
            edge = map.Edge(i);
            f1 = a;
            f2 = b;
            return true;
        }
    }
    return false;
}

// Expects a surface already unwrapped by FaceBasisSurface; a trimmed plane is of another type and
// would answer false.
bool IsPlane(const Handle(Geom_Surface)& s)
{
    return s->IsKind(STANDARD_TYPE(Geom_Plane));
}
bool IsCylinder(const Handle(Geom_Surface)& s)
{
    return s->IsKind(STANDARD_TYPE(Geom_CylindricalSurface));
}

TEST(SplitterFacePairTests, TangencyAlongEdges)
{
    TopoDS_Edge edge;
    TopoDS_Face f1, f2;
    const TopoDS_Shape box = test::Box(0, 0, 0, 10, 10, 10);
    // Neighbouring sides of a box meet at a right angle, so whichever edge is found first serves
    // as the case without tangency.
    ASSERT_TRUE(FindEdge(
        box, [](auto a, auto b) { return IsPlane(a) && IsPlane(b); }, edge, f1, f2));
    EXPECT_FALSE(AreFacesTangentAlongEdge(f1, f2, edge));

    for (const TopoDS_Shape& shape : {test::FilletedBox(), test::Mirrored(test::FilletedBox())}) {
        int tangent = 0;
        const AlgoTopo_EdgeFaceIncidenceMap map(shape);
        for (int i = 1; i <= map.NumberOfEdges(); ++i) {
            const TopTools_ListOfShape& faces = map.Faces(map.Edge(i));
            const TopoDS_Face& a = TopoDS::Face(faces.First());
            const TopoDS_Face& b = TopoDS::Face(faces.Last());
            // Plane and cylinder also meet along the arcs at the ends of a fillet, but at a right
            // angle there. Only the straight edges are tangent, hence the second condition on the
            // edge's curve.
            const bool planeAndCylinder = (IsPlane(FaceBasisSurface(a)) && IsCylinder(FaceBasisSurface(b))) ||
                                          (IsCylinder(FaceBasisSurface(a)) && IsPlane(FaceBasisSurface(b)));
            double first = 0.0, last = 0.0;
            const bool straight = EdgeBasisCurve(map.Edge(i), first, last)->IsKind(STANDARD_TYPE(Geom_Line));
            if (planeAndCylinder && straight) {
                EXPECT_TRUE(AreFacesTangentAlongEdge(a, b, map.Edge(i)));
                // The same when the faces come in the other order.
                EXPECT_TRUE(AreFacesTangentAlongEdge(b, a, map.Edge(i)));
                ++tangent;
            }
        }
        // Each rounded edge has two straight borders, so eight of them make four fillets. The
        // count also guards the loop: without it the test would pass even if no edge met the
        // condition.
        EXPECT_EQ(tangent, 8);
    }
    EXPECT_FALSE(AreFacesTangentAlongEdge(TopoDS_Face(), f2, edge));
}

// A box with every edge rounded is judged alike at every size: its corner patches have
// normals D1u x D1v of the radius squared, far below a fixed 1e-7 on a solid 1e-6
// across, and must not be taken for singular points there (the edges that end at a
// patch's pole are, at every size).
TEST(SplitterFacePairTests, ARoundedBoxIsTangentAlongTheSameEdgesAtEverySize)
{
    const TopoDS_Shape box = test::Box(0, 0, 0, 40, 30, 20);
    BRepFilletAPI_MakeFillet fillet(box);
    for (TopExp_Explorer it(box, TopAbs_EDGE); it.More(); it.Next()) {
        fillet.Add(3.0, TopoDS::Edge(it.Current()));
    }
    const TopoDS_Shape rounded = test::FirstSolid(fillet.Shape());
    ASSERT_FALSE(rounded.IsNull());
    int sharpAtUnitScale = -1;
    for (const double scale : {1.0, 1e-3, 1e-6}) {
        gp_Trsf scaling;
        scaling.SetScale(gp_Pnt(0, 0, 0), scale);
        const TopoDS_Shape shape = BRepBuilderAPI_Transform(rounded, scaling, true).Shape();
        const AlgoSplitter_LengthScale lengthScale(shape);
        const AlgoTopo_EdgeFaceIncidenceMap map(shape);
        int sharp = 0;
        for (int i = 1; i <= map.NumberOfEdges(); ++i) {
            const TopTools_ListOfShape& faces = map.Faces(map.Edge(i));
            if (faces.Extent() == 2 &&
                !AreFacesTangentAlongEdge(TopoDS::Face(faces.First()), TopoDS::Face(faces.Last()), map.Edge(i))) {
                ++sharp;
            }
        }
        if (sharpAtUnitScale < 0) {
            sharpAtUnitScale = sharp;
            // Most edges are tangent.
            EXPECT_LT(sharp, map.NumberOfEdges() / 2);
        }
        EXPECT_EQ(sharp, sharpAtUnitScale) << scale;
    }
}

// The sign of the angle tells a convex edge, positive, from a concave one, negative, and mirroring
// the solid must not change it.
TEST(SplitterFacePairTests, DihedralAnglesOfConvexAndConcaveEdges)
{
    for (const TopoDS_Shape& shape : {test::LBlock(), test::Mirrored(test::LBlock())}) {
        int convex = 0;
        int concave = 0;
        const AlgoTopo_EdgeFaceIncidenceMap map(shape);
        for (int i = 1; i <= map.NumberOfEdges(); ++i) {
            const TopTools_ListOfShape& faces = map.Faces(map.Edge(i));
            const TopoDS_Face& a = TopoDS::Face(faces.First());
            const TopoDS_Face& b = TopoDS::Face(faces.Last());
            const std::array<double, 3> angles = EdgeDihedralAngles(a, b, map.Edge(i));
            const std::array<double, 3> swapped = EdgeDihedralAngles(b, a, map.Edge(i));
            for (int k = 0; k < 3; ++k) {
                // Exchanging the faces reverses the order of the three angles but keeps their
                // signs: the first of one result equals the last of the other.
                EXPECT_NEAR(angles[k], swapped[2 - k], 1e-9);
            }
            if (std::abs(angles[1]) < 1e-9) {
                continue; // coplanar faces of the fused block
            }
            for (double angle : angles) {
                EXPECT_NEAR(std::abs(angle), M_PI / 2, 1e-9);
                // The three angles of an edge must agree in sign, so that the first one alone may
                // classify the edge below.
                EXPECT_EQ(angle > 0, angles[0] > 0);
            }
            (angles[0] > 0 ? convex : concave)++;
        }
        // The L-block has one concave edge; every other edge between non-coplanar faces is convex.
        EXPECT_EQ(concave, 1);
        // A plain L-shaped prism has 18 edges, 17 of them convex. A fuse can divide edges and so
        // raise that number, so only a lower bound is checked.
        EXPECT_GT(convex, 10);
    }
}

// --- topology ------------------------------------------------------------------------

TEST(SplitterTopology, ChildrenAndSubshapes)
{
    const TopoDS_Wire square =
        BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire();
    EXPECT_TRUE(HaveSameChildren(square, square));
    // The comparison ignores orientation, so a wire and its reverse have the same children.
    EXPECT_TRUE(HaveSameChildren(square, square.Reversed()));

    BRep_Builder builder;
    TopoDS_Wire repeated;
    builder.MakeWire(repeated);
    TopoDS_Edge firstEdge;
    for (TopoDS_Iterator it(square); it.More(); it.Next()) {
        builder.Add(repeated, it.Value());
        if (firstEdge.IsNull()) {
            firstEdge = TopoDS::Edge(it.Value());
        }
    }
    // The builder adds the edge a second time without complaint. The wire now has five children
    // but only four different ones, so comparing them merely as sets would find it equal to the
    // square.
    builder.Add(repeated, firstEdge);
    EXPECT_FALSE(HaveSameChildren(square, repeated));
    // Both orders are checked, because a test that only looks up the children of one wire in the
    // other would succeed in one direction.
    EXPECT_FALSE(HaveSameChildren(repeated, square));

    const TopoDS_Shape box = test::Box(0, 0, 0, 1, 1, 1);
    TopExp_Explorer faces(box, TopAbs_FACE);
    const TopoDS_Face face = TopoDS::Face(faces.Current());
    EXPECT_TRUE(HasSubshape(box, face));
    // The square lies on the bottom outline of the box, so this edge coincides with one of the
    // box's own. It is still not found, because subshapes are matched by identity and not by
    // geometry.
    EXPECT_FALSE(HasSubshape(box, firstEdge));
    TopExp_Explorer shells(box, TopAbs_SHELL);
    // Looks among the direct children of the shell, and returns the face as the shell holds it.
    // The test of wires below depends on getting that stored orientation.
    const TopoDS_Shape child = FindChild(shells.Current(), face);
    ASSERT_FALSE(child.IsNull());
    EXPECT_TRUE(child.IsSame(face));
    EXPECT_TRUE(FindChild(shells.Current(), firstEdge).IsNull());
}

TEST(SplitterTopology, OrientedFaceRunsAgainstTheWire)
{
    const TopoDS_Wire square =
        BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire();
    for (const TopoDS_Wire& wire : {square, TopoDS::Wire(square.Reversed())}) {
        const TopoDS_Face face = MakeOrientedFace(wire);
        ASSERT_FALSE(face.IsNull());
        const TopoDS_Shape inFace = FindChild(face, wire);
        ASSERT_FALSE(inFace.IsNull());
        // Composing the wire's orientation in the face with that of the face gives the direction
        // in which the face really uses it. For a forward wire it must be reversed. In a closed
        // shell two neighbouring faces use their common edge in opposite directions, so a cap made
        // this way fits the piece whose opening the wire bounds.
        EXPECT_NE(TopAbs::Compose(inFace.Orientation(), face.Orientation()), wire.Orientation());

        // The second form is given the surface, here the plane z = 0 that contains the square, and
        // must keep to the same rule of direction.
        const TopoDS_Face onPlane = MakeOrientedFace(new Geom_Plane(gp_Pln()), wire);
        ASSERT_FALSE(onPlane.IsNull());
        EXPECT_NE(TopAbs::Compose(FindChild(onPlane, wire).Orientation(), onPlane.Orientation()), wire.Orientation());
    }
    // A wire that is not planar makes no face.
    const TopoDS_Wire skew =
        BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 1), gp_Pnt(0, 1, 0), true).Wire();
    // Failure is reported by a null face, so callers have to test the result before using it; a
    // null wire is answered in the same way.
    EXPECT_TRUE(MakeOrientedFace(skew).IsNull());
    EXPECT_TRUE(MakeOrientedFace(TopoDS_Wire()).IsNull());
}

// The splitter's tolerance and step factor depend on the solid's size alone: the same at
// every placement (an axis-aligned box's diagonal grows as the solid turns, and a turned
// solid was split with other steps), the fixed ones for solids of usual size, and in
// proportion to the size below 0.05 across.
TEST(SplitterLengthScale, TheSameSolidAnywhereHasTheSameToleranceAndSteps)
{
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(3, -2, 1), gp_Dir(1, 2, 3)), 0.7);
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)));
    for (const double scale : {1e-7, 1e-6, 1e-3, 1.0, 1e6, 1e12}) {
        gp_Trsf scaling;
        scaling.SetScale(gp_Pnt(0, 0, 0), scale);
        const TopoDS_Shape solid = BRepBuilderAPI_Transform(test::BoxWithBoss(), scaling, true).Shape();
        const AlgoSplitter_LengthScale inPlace(solid);
        for (gp_Trsf placement : {turn, mirror * turn}) {
            placement.SetTranslationPart(gp_Vec(1e3, -1e3, 1e3) * std::max(1.0, scale));
            const TopoDS_Shape placed = BRepBuilderAPI_Transform(solid, placement, true).Shape();
            const AlgoSplitter_LengthScale there(placed);
            const char* name = placement.IsNegative() ? "mirrored" : "turned";
            // Equal within the rounding of the coordinates, 1e3 away from a solid 1e-5 across.
            EXPECT_NEAR(there.Tolerance(), inPlace.Tolerance(), 1e-6 * inPlace.Tolerance()) << scale << ", " << name;
            EXPECT_NEAR(there.Factor(), inPlace.Factor(), 1e-6 * inPlace.Factor()) << scale << ", " << name;
        }
        if (scale >= 1e-3 && scale <= 1.0) {
            EXPECT_EQ(inPlace.Factor(), 1.0) << scale;
            EXPECT_EQ(inPlace.Tolerance(), THE_SPLITTER_LENGTH_TOLERANCE) << scale;
        }
    }
    // Below 0.05 across, the steps shrink with the solid.
    const auto factorAt = [](double scale) {
        gp_Trsf scaling;
        scaling.SetScale(gp_Pnt(0, 0, 0), scale);
        return AlgoSplitter_LengthScale(BRepBuilderAPI_Transform(test::BoxWithBoss(), scaling, true).Shape()).Factor();
    };
    EXPECT_NEAR(factorAt(1e-6), 10.0 * factorAt(1e-7), 1e-9 * factorAt(1e-6));
    EXPECT_LT(factorAt(1e-4), 1.0);
    // Outside any scope, the fixed values.
    EXPECT_EQ(SplitterLengthFactor(), 1.0);
    EXPECT_EQ(SplitterLengthTolerance(), THE_SPLITTER_LENGTH_TOLERANCE);
}

} // namespace
