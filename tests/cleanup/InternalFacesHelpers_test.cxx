// The building blocks of internal-faces removal: spiral directions, sample thinning,
// the rays of a face, the triangle hierarchy's ray walk, box subtraction, face
// regrouping and the invisible-face filter.
#include "InternalFacesTestSupport.hxx"
#include "ModelSimplifierImpl_BoxSubtraction.hxx"
#include "ModelSimplifierImpl_FaceBVH.hxx"
#include "ModelSimplifierImpl_InvisibleFaceFilter.hxx"
#include "ModelSimplifierImpl_MakeShellsFromFaces.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"
#include "ModelSimplifierImpl_TriangleBVH.hxx"
#include "ModelSimplifierImpl_VisibilityRays.hxx"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp.hxx>

#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace vorna;
using namespace vorna::internal;
using namespace vorna::test;

namespace {

double BoxVolume(const Bnd_Box& box)
{
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return (x1 - x0) * (y1 - y0) * (z1 - z0);
}

Bnd_Box MakeBnd(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return Bnd_Box(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1));
}

bool SameBox(const Bnd_Box& a, const Bnd_Box& b)
{
    return a.CornerMin().Distance(b.CornerMin()) < 1e-12 && a.CornerMax().Distance(b.CornerMax()) < 1e-12;
}

// The unit square in z = 0 as two triangles, with parameter nodes equal to x, y.
Handle(Poly_Triangulation) UnitSquare(bool withUV)
{
    Handle(Poly_Triangulation) mesh = new Poly_Triangulation(4, 2, withUV);
    const gp_Pnt nodes[4] = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        mesh->SetNode(i + 1, nodes[i]);
        if (withUV) {
            mesh->SetUVNode(i + 1, gp_Pnt2d(nodes[i].X(), nodes[i].Y()));
        }
    }
    mesh->SetTriangle(1, Poly_Triangle(1, 2, 3));
    mesh->SetTriangle(2, Poly_Triangle(1, 3, 4));
    return mesh;
}

} // namespace

// --- spiral directions ------------------------------------------------------------

TEST(InternalFacesSpiral, CountsAndShape)
{
    EXPECT_EQ(SpiralDirectionCount(0.28), 52u);
    EXPECT_EQ(SpiralDirectionCount(0.28) / 2, 26u);
    EXPECT_EQ(SpiralDirectionCount(M_PI), 1u);
    const gp_Ax2 tilted(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0));
    for (const gp_Ax2& frame : {gp::XOY(), tilted}) {
        const std::vector<gp_Ax1> sphere = MakeSpiralDirections(frame, 52, true);
        const std::vector<gp_Ax1> hemisphere = MakeSpiralDirections(frame, 26, false);
        ASSERT_EQ(sphere.size(), 52u);
        ASSERT_EQ(hemisphere.size(), 26u);
        EXPECT_TRUE(sphere.front().Direction().IsEqual(frame.Direction(), 1e-12)) << "first along the main axis";
        EXPECT_TRUE(sphere.back().Direction().IsOpposite(frame.Direction(), 1e-12)) << "ends at the opposite side";
        EXPECT_TRUE(hemisphere.front().Direction().IsEqual(frame.Direction(), 1e-12));
        for (const gp_Ax1& axis : sphere) {
            EXPECT_NEAR(axis.Direction().XYZ().Modulus(), 1.0, 1e-12);
            EXPECT_TRUE(axis.Location().IsEqual(frame.Location(), 1e-12));
        }
        for (const gp_Ax1& axis : hemisphere) {
            EXPECT_GT(axis.Direction().Dot(frame.Direction()), 0.0) << "stays on the main side";
        }
        EXPECT_NEAR(hemisphere.back().Direction().Dot(frame.Direction()), 1.0 / 26.0, 1e-12);
        // Evenly spread: no two directions of the full set closer than half the spacing.
        double closest = M_PI;
        for (std::size_t i = 0; i < sphere.size(); ++i) {
            for (std::size_t j = i + 1; j < sphere.size(); ++j) {
                closest = std::min(closest, sphere[i].Direction().Angle(sphere[j].Direction()));
            }
        }
        EXPECT_GT(closest, 0.14);
    }
    ASSERT_EQ(MakeSpiralDirections(gp::XOY(), 1, true).size(), 1u) << "one direction without dividing by zero";
    EXPECT_TRUE(MakeSpiralDirections(gp::XOY(), 0, true).empty());
}

// --- sample points ----------------------------------------------------------------

TEST(InternalFacesSampling, ThinningKeepsTheSpacing)
{
    for (bool withUV : {true, false}) {
        SCOPED_TRACE(withUV ? "with parameter nodes" : "without parameter nodes");
        const std::vector<ModelSimplifierImpl_FaceSample> samples =
            SampleFacePoints(UnitSquare(withUV), TopLoc_Location(), false, 0.1, 1e-12);
        // A lattice of spacing 0.1 on the unit square has 116 points; a greedy thinning
        // gets a good part of that.
        EXPECT_GT(samples.size(), 50u);
        EXPECT_LE(samples.size(), 160u);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].HasUV, withUV);
            EXPECT_NEAR(samples[i].Point.Z(), 0.0, 1e-12);
            EXPECT_NEAR(samples[i].TriangleNormal.Z(), 1.0, 1e-12);
            if (withUV) {
                EXPECT_NEAR(samples[i].UV.X(), samples[i].Point.X(), 1e-12);
                EXPECT_NEAR(samples[i].UV.Y(), samples[i].Point.Y(), 1e-12);
            }
            for (std::size_t j = i + 1; j < samples.size(); ++j) {
                EXPECT_GT((samples[i].Point - samples[j].Point).Modulus(), 0.1);
            }
        }
    }
    // A limited run gives the first points of the full one.
    const std::vector<ModelSimplifierImpl_FaceSample> all =
        SampleFacePoints(UnitSquare(true), TopLoc_Location(), false, 0.1, 1e-12);
    const std::vector<ModelSimplifierImpl_FaceSample> three =
        SampleFacePoints(UnitSquare(true), TopLoc_Location(), false, 0.1, 1e-12, 3);
    ASSERT_EQ(three.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(three[i].Point.IsEqual(all[i].Point, 0.0));
    }
    // Spacing larger than the face, and no usable spacing: one point.
    EXPECT_EQ(SampleFacePoints(UnitSquare(true), TopLoc_Location(), false, 10.0, 1e-12).size(), 1u);
    EXPECT_EQ(SampleFacePoints(UnitSquare(true), TopLoc_Location(), false, 0.0, 1e-12).size(), 1u);
    // Too small a face: none. A null triangulation: none.
    EXPECT_TRUE(SampleFacePoints(UnitSquare(true), TopLoc_Location(), false, 0.1, 2.0).empty());
    EXPECT_TRUE(SampleFacePoints(Handle(Poly_Triangulation)(), TopLoc_Location(), false, 0.1, 0.0).empty());
    // Nodes at infinity, or so far apart that the area overflows: no point, and no
    // candidate count wrapped round into a huge allocation.
    for (const double far : {HUGE_VAL, 1e200}) {
        SCOPED_TRACE(far);
        Handle(Poly_Triangulation) huge = UnitSquare(true);
        huge->SetNode(2, gp_Pnt(far, 0.0, 0.0));
        huge->SetNode(3, gp_Pnt(far, far, 0.0));
        EXPECT_TRUE(SampleFacePoints(huge, TopLoc_Location(), false, 0.1, 1e-12).empty());
        EXPECT_EQ(ModelSimplifierImpl_FacePointSampler::EstimatedCandidates(huge, TopLoc_Location(), 0.1, 1e-12), 0u);
    }
    // A placement scales the points into the world before the spacing applies.
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(0, 0, 0), 10.0);
    const std::vector<ModelSimplifierImpl_FaceSample> big =
        SampleFacePoints(UnitSquare(true), TopLoc_Location(scale), true, 1.0, 1e-12);
    EXPECT_GT(big.size(), 50u);
    EXPECT_NEAR(big.front().TriangleNormal.Z(), -1.0, 1e-12) << "reversed: the outward side";
}

// The thinning files its candidates under grid cells keyed by their integer coordinates:
// on a tilted face, on one far from the origin (large keys) and on pieces of a face far
// apart (few cells over a huge range), the points keep the spacing, lie on the face and
// cover every part of it.
TEST(InternalFacesSampling, ThinningOfTiltedFarAndScatteredFaces)
{
    // Two small triangles a thousand units apart: few cells spread over a huge range.
    Handle(Poly_Triangulation) scattered = new Poly_Triangulation(6, 2, false);
    const gp_Pnt nodes[6] = {gp_Pnt(0, 0, 0),          gp_Pnt(0.5, 0, 0),          gp_Pnt(0, 0.5, 0),
                             gp_Pnt(1000, 1000, 1000), gp_Pnt(1000.5, 1000, 1000), gp_Pnt(1000, 1000.5, 1000)};
    for (int i = 0; i < 6; ++i) {
        scattered->SetNode(i + 1, nodes[i]);
    }
    scattered->SetTriangle(1, Poly_Triangle(1, 2, 3));
    scattered->SetTriangle(2, Poly_Triangle(4, 5, 6));

    gp_Trsf tilt;
    tilt.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0.3)), 0.7);
    gp_Trsf far;
    far.SetTranslation(gp_Vec(1e6, -3e6, 2e6));
    gp_Trsf farTilted = far * tilt;
    struct Case
    {
        const char* Name;
        Handle(Poly_Triangulation) Mesh;
        gp_Trsf Placement;
        double Spacing;
    };
    const Case cases[] = {
        {"square", UnitSquare(true), gp_Trsf(), 0.1},
        {"tilted square", UnitSquare(true), tilt, 0.1},
        {"square far from the origin, tilted", UnitSquare(true), farTilted, 0.1},
        {"tilted square, fine spacing", UnitSquare(false), tilt, 0.02},
        {"two triangles far apart", scattered, gp_Trsf(), 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<ModelSimplifierImpl_FaceSample> samples =
            SampleFacePoints(c.Mesh, TopLoc_Location(c.Placement), false, c.Spacing, 1e-12);
        ASSERT_FALSE(samples.empty());
        const gp_Trsf back = c.Placement.Inverted();
        std::size_t nearOrigin = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const gp_XYZ local = gp_Pnt(samples[i].Point).Transformed(back).XYZ();
            const double z = local.Z() > 500.0 ? local.Z() - 1000.0 : local.Z();
            EXPECT_NEAR(z, 0.0, 1e-6 * (1.0 + c.Placement.TranslationPart().Modulus()) + 1e-9);
            nearOrigin += local.Z() < 500.0 ? 1 : 0;
            for (std::size_t j = i + 1; j < samples.size(); ++j) {
                EXPECT_GT((samples[i].Point - samples[j].Point).Modulus(), c.Spacing);
            }
        }
        // A greedy thinning takes at least a good part of a lattice of that spacing
        // (about 1.15 / spacing^2 points on a unit of area).
        double area = 0.0;
        for (int t = 1; t <= c.Mesh->NbTriangles(); ++t) {
            int n[3];
            c.Mesh->Triangle(t).Get(n[0], n[1], n[2]);
            area += 0.5 * (c.Mesh->Node(n[1]).XYZ() - c.Mesh->Node(n[0]).XYZ())
                              .Crossed(c.Mesh->Node(n[2]).XYZ() - c.Mesh->Node(n[0]).XYZ())
                              .Modulus();
        }
        const double lattice = area / (std::sqrt(3.0) / 2.0 * c.Spacing * c.Spacing);
        EXPECT_GT(static_cast<double>(samples.size()), 0.4 * lattice);
        EXPECT_LT(static_cast<double>(samples.size()), 1.5 * lattice);
        if (c.Mesh == scattered) {
            EXPECT_GT(nearOrigin, 0u);
            EXPECT_LT(nearOrigin, samples.size()) << "both triangles get points";
        }
    }
}

// Faces with many candidates make them on several threads and file them in a flat cell
// array or, when their cells are few over a wide range, in a hash: either way the
// points, their parameters and normals, and their order are those of a serial run, and
// the points come cell by cell in key order.
TEST(InternalFacesSampling, LargeFacesGiveTheSamePointsOnAnyNumberOfThreads)
{
    // The unit square with a triangle of no area between its two halves: it gets no
    // candidate, so a chunk of candidates runs from one half straight into the other.
    Handle(Poly_Triangulation) withDegenerate = new Poly_Triangulation(4, 3, true);
    const gp_Pnt corners[4] = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        withDegenerate->SetNode(i + 1, corners[i]);
        withDegenerate->SetUVNode(i + 1, gp_Pnt2d(corners[i].X(), corners[i].Y()));
    }
    withDegenerate->SetTriangle(1, Poly_Triangle(1, 2, 3));
    withDegenerate->SetTriangle(2, Poly_Triangle(1, 3, 3));
    withDegenerate->SetTriangle(3, Poly_Triangle(1, 3, 4));
    // Two unit squares a thousand units apart: a key box far too wide for a flat array.
    Handle(Poly_Triangulation) apart = new Poly_Triangulation(8, 4, false);
    for (int i = 0; i < 8; ++i) {
        const double offset = i < 4 ? 0.0 : 1000.0;
        apart->SetNode(i + 1, corners[i % 4].Translated(gp_Vec(offset, offset, offset)));
    }
    for (int k = 0; k < 2; ++k) {
        apart->SetTriangle(2 * k + 1, Poly_Triangle(4 * k + 1, 4 * k + 2, 4 * k + 3));
        apart->SetTriangle(2 * k + 2, Poly_Triangle(4 * k + 1, 4 * k + 3, 4 * k + 4));
    }
    // A meshed sphere: thousands of curved triangles with parameter nodes.
    const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(1.0).Shape();
    const BRepMesh_IncrementalMesh mesher(ball, 0.005);
    const TopoDS_Face sphereFace = TopoDS::Face(TopExp_Explorer(ball, TopAbs_FACE).Current());
    TopLoc_Location sphereLocation;
    const Handle(Poly_Triangulation) sphere = BRep_Tool::Triangulation(sphereFace, sphereLocation);
    ASSERT_FALSE(sphere.IsNull());

    gp_Trsf farTilted;
    farTilted.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0.3)), 0.7);
    farTilted.SetTranslationPart(gp_Vec(1e6, -3e6, 2e6));
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(0.3, 0, 0), gp_Dir(1, 0.2, 0)));
    struct Case
    {
        const char* Name;
        Handle(Poly_Triangulation) Mesh;
        gp_Trsf Placement;
        double Spacing;
        bool Flat; // the spacing holds along straight lines too
    };
    const Case cases[] = {
        {"square with a degenerate triangle", withDegenerate, gp_Trsf(), 0.03, true},
        {"square far from the origin, tilted", withDegenerate, farTilted, 0.03, true},
        {"squares far apart", apart, gp_Trsf(), 0.04, true},
        {"sphere, mirrored", sphere, mirrored, 0.08, false},
        {"no usable spacing", withDegenerate, gp_Trsf(), std::numeric_limits<double>::quiet_NaN(), true},
    };
    const auto sample = [](const Case& c, bool concurrently) {
        ModelSimplifierImpl_FacePointSampler sampler(c.Mesh, TopLoc_Location(c.Placement), true, c.Spacing, 1e-12,
                                                     concurrently);
        std::vector<ModelSimplifierImpl_FaceSample> samples;
        ModelSimplifierImpl_FaceSample s;
        while (sampler.Next(s)) {
            samples.push_back(s);
        }
        return samples;
    };
    tbb::task_arena arena(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<ModelSimplifierImpl_FaceSample> serial = sample(c, false);
        std::vector<ModelSimplifierImpl_FaceSample> parallel;
        arena.execute([&] { parallel = sample(c, true); });
        ASSERT_FALSE(serial.empty());
        ASSERT_EQ(parallel.size(), serial.size());
        for (std::size_t i = 0; i < serial.size(); ++i) {
            ASSERT_TRUE(parallel[i].Point.IsEqual(serial[i].Point, 0.0)) << "point " << i;
            ASSERT_TRUE(parallel[i].TriangleNormal.IsEqual(serial[i].TriangleNormal, 0.0)) << "point " << i;
            ASSERT_EQ(parallel[i].HasUV, serial[i].HasUV);
            ASSERT_TRUE(parallel[i].UV.IsEqual(serial[i].UV, 0.0)) << "point " << i;
        }
        if (!std::isfinite(c.Spacing)) {
            EXPECT_EQ(serial.size(), 1u);
            continue;
        }
        EXPECT_GT(serial.size(), 300u) << "enough candidates for several threads";
        std::array<double, 3> previous{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (std::size_t i = 0; i < serial.size(); ++i) {
            const std::array<double, 3> key{std::floor(serial[i].Point.X() / c.Spacing),
                                            std::floor(serial[i].Point.Y() / c.Spacing),
                                            std::floor(serial[i].Point.Z() / c.Spacing)};
            ASSERT_FALSE(key < previous) << "point " << i << " comes before a cell already left";
            previous = key;
            for (std::size_t j = i + 1; c.Flat && j < serial.size(); ++j) {
                ASSERT_GT((serial[i].Point - serial[j].Point).Modulus(), c.Spacing) << i << ", " << j;
            }
        }
    }
}

// The sample rays evaluate elementary surfaces (plane, cylinder, cone, sphere, torus)
// without the face's parameter bounds, which are costly to find: that rests on those
// surfaces giving the same point and normal either way, at the bounds as well. Checked
// on the mesh nodes (on the edges, so at the bounds) and inside the triangles of placed
// faces of every kind.
TEST(InternalFacesSampling, ElementarySurfacesEvaluateTheSameUnbounded)
{
    const TopoDS_Shape solids[] = {
        BRepPrimAPI_MakeBox(gp_Pnt(-1, -2, -3), 2, 3, 4).Shape(),
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1)), 2, 5, 2.0).Shape(),
        BRepPrimAPI_MakeCone(2, 0.5, 3).Shape(),
        BRepPrimAPI_MakeSphere(gp_Pnt(3, 0, 0), 1.5, -0.5, 1.2, 5.0).Shape(),
        BRepPrimAPI_MakeTorus(3, 1).Shape(),
    };
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(5, 1, 0), gp_Dir(0.2, 1, 0.4)), 2.1);
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 1), gp_Dir(0, 1, 1)));
    int kinds = 0;
    for (const TopoDS_Shape& solid : solids) {
        BRepMesh_IncrementalMesh mesher(solid, 0.2, Standard_False, 0.3);
        for (const gp_Trsf& placement : {gp_Trsf(), turn, mirror}) {
            for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
                TopLoc_Location location;
                const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
                ASSERT_FALSE(mesh.IsNull());
                ASSERT_TRUE(mesh->HasUVNodes());
                const TopoDS_Face face =
                    TopoDS::Face(it.Current().Located(TopLoc_Location(placement) * it.Current().Location(), false));
                const BRepAdaptor_Surface bounded(face, Standard_True);
                const BRepAdaptor_Surface unbounded(face, Standard_False);
                ASSERT_EQ(bounded.GetType(), unbounded.GetType());
                kinds |= 1 << static_cast<int>(bounded.GetType());
                std::vector<gp_Pnt2d> uvs;
                for (int i = 1; i <= mesh->NbNodes(); ++i) {
                    uvs.push_back(mesh->UVNode(i));
                }
                for (int t = 1; t <= mesh->NbTriangles(); ++t) {
                    int n[3];
                    mesh->Triangle(t).Get(n[0], n[1], n[2]);
                    uvs.emplace_back((mesh->UVNode(n[0]).XY() * 0.2 + mesh->UVNode(n[1]).XY() * 0.3 +
                                      mesh->UVNode(n[2]).XY() * 0.5));
                }
                for (const gp_Pnt2d& uv : uvs) {
                    BRepLProp_SLProps a(bounded, uv.X(), uv.Y(), 1, 1e-7);
                    BRepLProp_SLProps b(unbounded, uv.X(), uv.Y(), 1, 1e-7);
                    ASSERT_EQ(a.IsNormalDefined(), b.IsNormalDefined());
                    EXPECT_TRUE(a.Value().IsEqual(b.Value(), 0.0));
                    if (a.IsNormalDefined()) {
                        EXPECT_TRUE(a.Normal().XYZ().IsEqual(b.Normal().XYZ(), 0.0));
                    }
                }
            }
        }
    }
    const int elementary = (1 << GeomAbs_Plane) | (1 << GeomAbs_Cylinder) | (1 << GeomAbs_Cone) |
                           (1 << GeomAbs_Sphere) | (1 << GeomAbs_Torus);
    EXPECT_EQ(kinds, elementary) << "every elementary kind met, and no other";
}

namespace {

// The record of a meshed face, of a closed shell or not.
ModelSimplifierImpl_FaceRecord MeshedFaceRecord(const TopoDS_Face& face, bool closed)
{
    ModelSimplifierImpl_FaceRecord record;
    record.LocatedFace = face;
    record.IsClosed = closed;
    TopLoc_Location location;
    record.Triangulation = BRep_Tool::Triangulation(face, location);
    return record;
}

} // namespace

TEST(InternalFacesSampling, RaysOfAClosedAndOfAnOpenFace)
{
    const TopoDS_Shape box = MakeCube(0, 0, 0, 1);
    const BRepMesh_IncrementalMesh mesher(box, 0.1);
    for (bool closed : {true, false}) {
        for (const TopoDS_Face& face : Faces(box)) {
            const ModelSimplifierImpl_FaceRecord record = MeshedFaceRecord(face, closed);
            const std::vector<ModelSimplifierImpl_Ray> rays = MakeFaceSampleRays(record, 0.28, 10.0, 1e-12);
            ASSERT_EQ(rays.size(), closed ? 26u : 52u) << "one sample point";
            const gp_XYZ outward = rays.front().Normal;
            // The box's outward normal points away from its centre.
            const gp_XYZ origin(rays.front().Data[0], rays.front().Data[1], rays.front().Data[2]);
            EXPECT_GT(outward.Dot(origin - gp_XYZ(0.5, 0.5, 0.5)), 0.0);
            EXPECT_NEAR(gp_XYZ(rays.front().Data[3], rays.front().Data[4], rays.front().Data[5]).Dot(outward), 1.0,
                        1e-9);
            for (const ModelSimplifierImpl_Ray& ray : rays) {
                const gp_XYZ d(ray.Data[3], ray.Data[4], ray.Data[5]);
                EXPECT_NEAR(d.Modulus(), 1.0, 1e-12);
                if (closed) {
                    EXPECT_GT(d.Dot(outward), 0.0);
                }
            }
        }
    }
}

// The rays a face gives a few points at a time are exactly its rays made at once: the
// visibility test that stops at the first batch with an escaping ray tests the same rays.
TEST(InternalFacesSampling, RayBatchesMakeUpTheFaceRays)
{
    const TopoDS_Shape box = MakeCube(0, 0, 0, 1);
    const BRepMesh_IncrementalMesh mesher(box, 0.1);
    const ModelSimplifierImpl_SpiralDirections directions(0.28);
    const auto sorted = [](const std::vector<ModelSimplifierImpl_Ray>& rays) {
        std::vector<std::array<double, 6>> data;
        data.reserve(rays.size());
        for (const ModelSimplifierImpl_Ray& ray : rays) {
            data.push_back({ray.Data[0], ray.Data[1], ray.Data[2], ray.Data[3], ray.Data[4], ray.Data[5]});
        }
        std::sort(data.begin(), data.end());
        return data;
    };
    for (bool closed : {true, false}) {
        for (const TopoDS_Face& face : Faces(box)) {
            const ModelSimplifierImpl_FaceRecord record = MeshedFaceRecord(face, closed);
            const std::vector<ModelSimplifierImpl_Ray> all = MakeFaceSampleRays(record, directions, 0.2, 1e-12);
            ASSERT_GT(all.size(), 10 * directions.Count / 2) << "several sample points";

            ModelSimplifierImpl_FaceRaySource source(record, directions, 0.2, 1e-12);
            std::vector<ModelSimplifierImpl_Ray> batched;
            std::vector<ModelSimplifierImpl_Ray> rays;
            ASSERT_TRUE(source.NextRays(1, rays));
            EXPECT_EQ(rays.size(), closed ? 26u : 52u);
            batched.insert(batched.end(), rays.begin(), rays.end());
            while (source.NextRays(7, rays)) {
                batched.insert(batched.end(), rays.begin(), rays.end());
            }
            EXPECT_TRUE(rays.empty());
            EXPECT_FALSE(source.NextRays(7, rays)) << "stays exhausted";
            EXPECT_EQ(sorted(batched), sorted(all));
        }
    }
    // A face without triangles has no point and no ray.
    ModelSimplifierImpl_FaceRecord bare;
    bare.LocatedFace = Faces(box).front();
    ModelSimplifierImpl_FaceRaySource source(bare, directions, 0.2, 1e-12);
    std::vector<ModelSimplifierImpl_Ray> rays;
    EXPECT_FALSE(source.NextRays(1, rays));
    EXPECT_EQ(
        ModelSimplifierImpl_FacePointSampler::EstimatedCandidates(bare.Triangulation, TopLoc_Location(), 0.2, 1e-12),
        0u);
}

// --- triangle hierarchy -----------------------------------------------------------

TEST(InternalFacesBVH, RayWalkYieldsEveryHitTriangle)
{
    // A few boxes, meshed finely enough to have many leaves.
    const TopoDS_Shape boxes[] = {MakeCube(0, 0, 0, 1), MakeCube(2, 0, 0, 1), MakeBox(0, 2, 0, 3, 1, 0.5)};
    ModelSimplifierImpl_TriangleBVH bvh;
    std::vector<ModelSimplifierImpl_TriangleBVH::Triangle> input;
    int occurrence = 0;
    for (const TopoDS_Shape& box : boxes) {
        AttachGridTriangulation(box, 4, true);
        for (const TopoDS_Face& face : Faces(box)) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
            for (int i = 1; i <= mesh->NbTriangles(); ++i) {
                input.push_back(ModelSimplifierImpl_TriangleBVH::MakeTriangle(face, mesh, location.Transformation(), i,
                                                                              occurrence));
                bvh.Add(input.back());
            }
            ++occurrence;
        }
    }
    bvh.Build();
    ASSERT_FALSE(bvh.Nodes().empty());
    ASSERT_EQ(bvh.Size(), 6 * 3 * 32);
    // The flat arrays hold every input triangle once, in the built order, each with its
    // own occurrence and normal.
    std::vector<int> matched(input.size(), 0);
    for (int i = 0; i < bvh.Size(); ++i) {
        int found = 0;
        for (std::size_t k = 0; k < input.size(); ++k) {
            if (std::equal(bvh.Corners(i), bvh.Corners(i) + 9, input[k].Corners)) {
                ++matched[k];
                ++found;
                EXPECT_EQ(bvh.FaceOccurrence(i), input[k].FaceOccurrence);
                EXPECT_TRUE(bvh.Normal(i).IsEqual(input[k].Normal, 0.0));
            }
        }
        EXPECT_EQ(found, 1) << "built triangle " << i;
    }
    EXPECT_TRUE(std::all_of(matched.begin(), matched.end(), [](int m) { return m == 1; }));
    // Every inner node's box holds its children's, the first child following it.
    const std::vector<ModelSimplifierImpl_TriangleBVH::Node>& nodes = bvh.Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].IsLeaf()) {
            EXPECT_LE(nodes[i].Index + nodes[i].Count, bvh.Size());
            continue;
        }
        for (const std::size_t child : {i + 1, static_cast<std::size_t>(nodes[i].Index)}) {
            ASSERT_LT(child, nodes.size());
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(nodes[i].Min[k], nodes[child].Min[k]);
                EXPECT_GE(nodes[i].Max[k], nodes[child].Max[k]);
            }
        }
    }

    std::vector<std::vector<double>> rays = {
        {-1, 0.5, 0.5, 1, 0, 0},  // two zero components
        {-1, 0.0, 0.5, 1, 0, 0},  // origin on the boxes' bounding plane y = 0
        {-1, 0.0, 0.0, 1, 0, 0},  // along an edge
        {0.5, 0.5, 5, 0, 0, -1},  // straight down
        {1.0, 2.5, -3, 0, 0, 1},  // origin on x = 1, a bounding plane of the first box
        {0.5, 0.5, 0.5, 0, 0, 0}, // zero direction: meets nothing
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.0, 4.0);
    for (int i = 0; i < 200; ++i) {
        gp_XYZ d(coordinate(random), coordinate(random), coordinate(random));
        if (d.Modulus() < 1e-3) {
            continue;
        }
        d.Normalize();
        rays.push_back({coordinate(random), coordinate(random), coordinate(random), d.X(), d.Y(), d.Z()});
    }
    for (const std::vector<double>& ray : rays) {
        std::vector<int> yielded;
        for (ModelSimplifierImpl_BVHRayIterator it(bvh, ray.data()); it.More(); it.Next()) {
            ASSERT_GE(it.Current(), 0);
            ASSERT_LT(it.Current(), bvh.Size());
            yielded.push_back(it.Current());
        }
        // The stopping walk meets the same primitives in the same order, and stops at
        // the first one its test accepts.
        std::vector<int> walked;
        EXPECT_FALSE(bvh.AnyHit(ray.data(), [&](int primitive) {
            walked.push_back(primitive);
            return false;
        }));
        EXPECT_EQ(walked, yielded);
        if (!yielded.empty()) {
            const int stopAt = yielded[yielded.size() / 2];
            int calls = 0;
            EXPECT_TRUE(bvh.AnyHit(ray.data(), [&](int primitive) {
                ++calls;
                return primitive == stopAt;
            }));
            EXPECT_EQ(calls, static_cast<int>(yielded.size() / 2) + 1);
        }
        for (int i = 0; i < bvh.Size(); ++i) {
            double t = 0.0;
            if (RayTriangleIntersect(ray.data(), bvh.Corners(i), t) && t >= 0.0) {
                EXPECT_TRUE(std::find(yielded.begin(), yielded.end(), i) != yielded.end())
                    << "triangle " << i << " hit at t = " << t << " but not yielded, ray from (" << ray[0] << ", "
                    << ray[1] << ", " << ray[2] << ")";
            }
        }
    }

    ModelSimplifierImpl_TriangleBVH empty;
    empty.Build();
    const double ray[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_TRUE(empty.Nodes().empty());
    EXPECT_FALSE(ModelSimplifierImpl_BVHRayIterator(empty, ray).More()) << "an empty tree blocks nothing";
    EXPECT_FALSE(empty.AnyHit(ray, [](int) { return true; }));
}

namespace {

// Refuses the bodies of one shape and notes every body it is asked about, in order.
class RecordingPredicate : public ModelSimplifier_ShapePredicate
{
public:
    explicit RecordingPredicate(const TopoDS_Shape& refused) : myRefused(refused) {}
    bool CanSimplifyShape(const ModelData_Shape& shape) const override
    {
        Asked.push_back(shape.ToOCC().TShape().get());
        return !shape.ToOCC().IsSame(myRefused);
    }
    bool CanSplitShape(const ModelData_Shape&) const override { return true; }

    mutable std::vector<const void*> Asked;

private:
    TopoDS_Shape myRefused;
};

} // namespace

// The face records are made on several threads when allowed and appended in the model
// walk's order: the same records, numbered alike, as on one thread, and the predicate is
// asked about the same bodies in the same order.
TEST(InternalFacesBVH, RecordsAreTheSameOnAnyNumberOfThreads)
{
    const TopoDS_Face lone = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp::DZ()), 0, 1, 0, 1).Face();
    const TopoDS_Shape refused = MakeCube(0, 0, 0, 2);
    const ModelData_Part withLoneFace = MakePart("cube and lone face", MakeCube(0, 0, 0, 1), lone);
    const ModelData_Part plate = MakePart("plate", MakeBox(0, 0, 0, 3, 1, 1));
    const ModelData_Part kept = MakePart("refused", refused);
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, -4), gp_Dir(0, 0.6, 0.8)));
    ModelData_Assembly root(Base_UTF16String("root"));
    // Two instances at the identity, a mirrored one, then many of two other parts.
    root.AddInstance(withLoneFace, ModelData_Transformation());
    root.AddInstance(withLoneFace, ModelData_Transformation());
    root.AddInstance(withLoneFace, ModelData_Transformation(mirror));
    for (int k = 0; k < 300; ++k) {
        root.AddInstance(k % 3 == 0 ? kept : plate, ModelData_Transformation(ModelData_Vector(5.0 * k, 0, 0)));
    }
    ModelData_Model model;
    model.AddRoot(root);

    struct Signature
    {
        std::vector<const void*> Asked;
        std::vector<std::tuple<const void*, std::vector<double>, bool, bool, int, TopAbs_Orientation>> Records;
        int Refused = 0;
    };
    std::vector<Signature> runs;
    for (bool concurrency : {false, true}) {
        ModelSimplifierImpl_InternalFacesRemoverTool tool;
        tool.AllowConcurrency = concurrency;
        const auto predicate = std::make_shared<RecordingPredicate>(refused);
        tool.Predicate = predicate;
        PrepareFaceBVH(tool, model);
        Signature run;
        run.Asked = predicate->Asked;
        run.Refused = tool.RefusedBodies.Extent();
        for (const ModelSimplifierImpl_FaceRecord& record : tool.Records) {
            std::vector<double> placement;
            for (int row = 1; row <= 3; ++row) {
                for (int col = 1; col <= 4; ++col) {
                    placement.push_back(record.Key.Placement.Value(row, col));
                }
            }
            EXPECT_TRUE(record.LocatedFace.Location().Transformation().TranslationPart().IsEqual(
                record.Key.Placement.TranslationPart(), 1e-12));
            run.Records.emplace_back(record.Key.TShape, placement, record.IsClosed, record.LocatedShell.IsNull(),
                                     record.FaceOccurrence, record.LocatedFace.Orientation());
        }
        runs.push_back(run);
    }
    // 3 x (6 + 1) faces of the first part, 200 x 6 of the plate; the refused cube's
    // 100 occurrences give none.
    ASSERT_EQ(runs[0].Records.size(), 21u + 1200u);
    EXPECT_EQ(runs[0].Asked.size(), 3u * 2u + 300u);
    EXPECT_EQ(runs[0].Refused, 1);
    std::size_t lonely = 0;
    for (const auto& record : runs[0].Records) {
        lonely += std::get<3>(record) ? 1 : 0;
        EXPECT_EQ(std::get<2>(record), !std::get<3>(record)) << "the cube and plate shells are closed";
    }
    EXPECT_EQ(lonely, 3u) << "the lone face, once per occurrence";
    EXPECT_EQ(runs[1].Asked, runs[0].Asked);
    EXPECT_EQ(runs[1].Refused, runs[0].Refused);
    EXPECT_TRUE(runs[1].Records == runs[0].Records);
}

TEST(InternalFacesBVH, BuildOnSeveralThreadsGivesTheSameTree)
{
    // Enough triangles for the build to use its threads: random small triangles in a
    // cube, with a gap on their boxes.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_real_distribution<double> offset(-1.0, 1.0);
    std::vector<ModelSimplifierImpl_TriangleBVH::Triangle> triangles(40000);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        ModelSimplifierImpl_TriangleBVH::Triangle& triangle = triangles[i];
        const double base[3] = {coordinate(random), coordinate(random), coordinate(random)};
        for (int k = 0; k < 9; ++k) {
            triangle.Corners[k] = base[k % 3] + (k < 3 ? 0.0 : offset(random));
        }
        triangle.Normal = gp_XYZ(0, 0, 1);
        triangle.FaceOccurrence = static_cast<int>(i / 7);
    }
    ModelSimplifierImpl_TriangleBVH serial(1e-5);
    serial.Add(std::vector<ModelSimplifierImpl_TriangleBVH::Triangle>(triangles));
    serial.Build(false);
    for (const int threads : {2, 4, 8}) {
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        ModelSimplifierImpl_TriangleBVH parallel(1e-5);
        parallel.Add(std::vector<ModelSimplifierImpl_TriangleBVH::Triangle>(triangles));
        parallel.Build(true);
        ASSERT_EQ(parallel.Nodes().size(), serial.Nodes().size()) << threads << " threads";
        ASSERT_EQ(parallel.Size(), serial.Size());
        for (std::size_t i = 0; i < serial.Nodes().size(); ++i) {
            const ModelSimplifierImpl_TriangleBVH::Node& a = serial.Nodes()[i];
            const ModelSimplifierImpl_TriangleBVH::Node& b = parallel.Nodes()[i];
            ASSERT_TRUE(std::equal(a.Min, a.Min + 3, b.Min) && std::equal(a.Max, a.Max + 3, b.Max) &&
                        a.Index == b.Index && a.Count == b.Count)
                << "node " << i << " differs with " << threads << " threads";
        }
        for (int i = 0; i < serial.Size(); ++i) {
            ASSERT_TRUE(std::equal(serial.Corners(i), serial.Corners(i) + 9, parallel.Corners(i)));
            ASSERT_EQ(serial.FaceOccurrence(i), parallel.FaceOccurrence(i));
        }
    }
}

TEST(InternalFacesBVH, TrianglesBeyondDoubleRangeNeitherBreakTheBuildNorHideOthers)
{
    // A row of unit triangles in the plane z = 0, with triangles placed out of range
    // (infinite and not-a-number corners) among them.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ModelSimplifierImpl_TriangleBVH::Triangle> triangles;
    for (int i = 0; i < 40; ++i) {
        ModelSimplifierImpl_TriangleBVH::Triangle triangle{
            {2.0 * i, 0, 0, 2.0 * i + 1, 0, 0, 2.0 * i, 1, 0}, gp_XYZ(0, 0, 1), i};
        if (i % 10 == 3) {
            triangle.Corners[0] = inf;
        } else if (i % 10 == 7) {
            std::fill(std::begin(triangle.Corners), std::end(triangle.Corners), nan);
        }
        triangles.push_back(triangle);
    }
    for (const bool concurrency : {false, true}) {
        ModelSimplifierImpl_TriangleBVH bvh(1e-9);
        bvh.Add(std::vector<ModelSimplifierImpl_TriangleBVH::Triangle>(triangles));
        bvh.Build(concurrency);
        ASSERT_EQ(bvh.Size(), 40);
        for (int i = 0; i < 40; ++i) {
            if (i % 10 == 3 || i % 10 == 7) {
                continue;
            }
            // Straight down onto the triangle's inner point: it is met.
            const double ray[6] = {2.0 * i + 0.25, 0.25, 1.0, 0, 0, -1};
            int met = -1;
            EXPECT_TRUE(bvh.AnyHit(ray,
                                   [&](int primitive) {
                                       double t = 0.0;
                                       const bool hit =
                                           RayTriangleIntersect(ray, bvh.Corners(primitive), t) && t >= 0.0;
                                       met = hit ? bvh.FaceOccurrence(primitive) : met;
                                       return hit;
                                   }))
                << "triangle " << i;
            EXPECT_EQ(met, i);
        }
    }
}

// --- box subtraction --------------------------------------------------------------

TEST(InternalFacesBoxSubtraction, TableOfCases)
{
    const Bnd_Box a = MakeBnd(0, 0, 0, 2, 2, 2);
    struct Case
    {
        std::string Name;
        Bnd_Box B;
        std::size_t Pieces;
        bool AAlone;
    };
    const std::vector<Case> cases = {
        {"B contains A", MakeBnd(-1, -1, -1, 3, 3, 3), 0, false},
        {"disjoint along x only", MakeBnd(3, 0.5, 0.5, 4, 1.5, 1.5), 1, true},
        {"disjoint along y only", MakeBnd(0.5, 3, 0.5, 1.5, 4, 1.5), 1, true},
        {"disjoint along z only", MakeBnd(0.5, 0.5, 3, 1.5, 1.5, 4), 1, true},
        {"touching along x", MakeBnd(2, 0.5, 0.5, 3, 1.5, 1.5), 1, true},
        {"thinner than 1e-7 along y", MakeBnd(0.5, 1, 0.5, 1.5, 1 + 1e-8, 1.5), 1, true},
        {"strictly inside", MakeBnd(0.5, 0.5, 0.5, 1.5, 1.5, 1.5), 6, false},
        {"cut through along x", MakeBnd(-1, 0.5, 0.5, 3, 1.5, 1.5), 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<Bnd_Box> pieces = SubtractBox(a, c.B);
        ASSERT_EQ(pieces.size(), c.Pieces);
        if (c.AAlone) {
            EXPECT_TRUE(SameBox(pieces.front(), a));
            continue;
        }
        // The pieces cover A minus B: their volumes add up, none overlaps B or another.
        double volume = 0.0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            volume += BoxVolume(pieces[i]);
            EXPECT_TRUE(SubtractBox(pieces[i], c.B).size() == 1 && SameBox(SubtractBox(pieces[i], c.B)[0], pieces[i]))
                << "piece " << i << " overlaps B";
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                EXPECT_EQ(SubtractBox(pieces[i], pieces[j]).size(), 1u) << "pieces " << i << " and " << j;
            }
        }
        double x0, y0, z0, x1, y1, z1;
        c.B.Get(x0, y0, z0, x1, y1, z1);
        const double inter = std::max(0.0, std::min(2.0, x1) - std::max(0.0, x0)) *
                             std::max(0.0, std::min(2.0, y1) - std::max(0.0, y0)) *
                             std::max(0.0, std::min(2.0, z1) - std::max(0.0, z0));
        EXPECT_NEAR(volume, 8.0 - inter, 1e-12);
    }
    // A gap widens A first; the pieces carry none.
    Bnd_Box gapped = MakeBnd(0, 0, 0, 1, 1, 1);
    gapped.SetGap(0.5);
    const std::vector<Bnd_Box> pieces = SubtractBox(gapped, MakeBnd(5, 5, 5, 6, 6, 6));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(SameBox(pieces[0], MakeBnd(-0.5, -0.5, -0.5, 1.5, 1.5, 1.5)));
    EXPECT_EQ(pieces[0].GetGap(), 0.0);
    // Lists: each box minus every hole, in order; no hole leaves the boxes as they are.
    const std::vector<Bnd_Box> left = SubtractBoxLists({a, MakeBnd(10, 10, 10, 11, 11, 11)},
                                                       {MakeBnd(1, -1, -1, 3, 3, 3), MakeBnd(-1, 1, -1, 3, 3, 3)});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(SameBox(left[0], MakeBnd(0, 0, 0, 1, 1, 2)));
    EXPECT_TRUE(SameBox(left[1], MakeBnd(10, 10, 10, 11, 11, 11)));
    EXPECT_EQ(SubtractBoxLists({a}, {}).size(), 1u);
    EXPECT_THROW(SubtractBox(Bnd_Box(), a), std::invalid_argument);
}

// --- regrouping -------------------------------------------------------------------

TEST(InternalFacesRegrouping, StopEdgesAndConnections)
{
    const TopoDS_Shape box = MakeCube(0, 0, 0, 1);
    TopExp_Explorer shellIt(box, TopAbs_SHELL);
    const TopoDS_Shape& shell = shellIt.Current();
    const AlgoTopo_EdgeFaceIncidenceMap incidence(shell);

    EXPECT_EQ(MakeShellsFromFaces(shell, incidence, nullptr).size(), 1u);
    const std::vector<TopoDS_Shape> whole = MakeShellsFromFaces(shell, incidence, nullptr);
    EXPECT_EQ(FaceCount(whole[0]), 6u);

    TopTools_MapOfShape stops;
    const TopoDS_Face top = PlanarFaceAt(box, 3, 1.0);
    for (TopExp_Explorer edges(top, TopAbs_EDGE); edges.More(); edges.Next()) {
        stops.Add(edges.Current());
    }
    const std::vector<TopoDS_Shape> split = MakeShellsFromFaces(shell, incidence, &stops);
    ASSERT_EQ(split.size(), 2u);
    std::vector<std::size_t> sizes = {FaceCount(split[0]), FaceCount(split[1])};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 5}));

    // Two cubes meeting only at a corner; and an empty container.
    BRep_Builder builder;
    TopoDS_Compound faces;
    builder.MakeCompound(faces);
    const TopoDS_Face a = PlanarFaceAt(MakeCube(0, 0, 0, 1), 3, 1.0);
    const TopoDS_Face b = PlanarFaceAt(MakeCube(1, 1, 1, 1), 3, 1.0);
    builder.Add(faces, a);
    builder.Add(faces, b);
    EXPECT_EQ(MakeShellsFromFaces(faces, AlgoTopo_EdgeFaceIncidenceMap(faces), nullptr).size(), 2u);
    TopoDS_Compound none;
    builder.MakeCompound(none);
    EXPECT_TRUE(MakeShellsFromFaces(none, AlgoTopo_EdgeFaceIncidenceMap(none), nullptr).empty());
}

// --- the invisible-face filter ----------------------------------------------------

TEST(InternalFacesFilter, SolidsKeepTheirUnchangedShells)
{
    const TopoDS_Shape hollow = BRepAlgoAPI_Cut(MakeCube(0, 0, 0, 3), MakeCube(1, 1, 1, 1)).Shape();
    const ModelData_Part part = MakePart("hollow", hollow);
    const TopoDS_Face top = PlanarFaceAt(hollow, 3, 3.0);
    ASSERT_FALSE(top.IsNull());

    // Nothing removed: the very same solid, cavity included (not a filled solid and an
    // inside-out one).
    ModelSimplifierImpl_InvisibleFaceFilter keepAll([](const TopoDS_Face&, const gp_Trsf&) { return true; }, nullptr);
    std::vector<ModelData_Body> bodies = Bodies(keepAll.Process(part, ModelData_Transformation()));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0].ToOCC().IsEqual(hollow));

    // The outer shell loses its top: the cavity stays a solid's shell, the rest is one
    // open shell of 5 faces.
    ModelSimplifierImpl_InvisibleFaceFilter dropTop(
        [&top](const TopoDS_Face& face, const gp_Trsf&) { return !face.IsSame(top); }, nullptr);
    bodies = Bodies(dropTop.Process(part, ModelData_Transformation()));
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].ToOCC().ShapeType(), TopAbs_SOLID);
    EXPECT_EQ(FaceCount(bodies[0].ToOCC()), 6u);
    EXPECT_EQ(bodies[1].ToOCC().ShapeType(), TopAbs_SHELL);
    EXPECT_EQ(FaceCount(bodies[1].ToOCC()), 5u);

    // A refused body passes through even when every face would go.
    TopTools_MapOfShape refused;
    refused.Add(hollow);
    ModelSimplifierImpl_InvisibleFaceFilter dropAll([](const TopoDS_Face&, const gp_Trsf&) { return false; }, &refused);
    bodies = Bodies(dropAll.Process(part, ModelData_Transformation()));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0].ToOCC().IsEqual(hollow));

    // The source part is untouched by all of this.
    ASSERT_EQ(Bodies(part).size(), 1u);
    EXPECT_TRUE(Bodies(part)[0].ToOCC().IsEqual(hollow));
    EXPECT_EQ(FaceCount(hollow), 12u);

    // A sheet body of free faces keeps the kept ones, one by one.
    BRep_Builder builder;
    TopoDS_Compound sheet;
    builder.MakeCompound(sheet);
    const TopoDS_Face f1 = BRepBuilderAPI_MakeFace(
        BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), Standard_True).Wire());
    const TopoDS_Face f2 = BRepBuilderAPI_MakeFace(
        BRepBuilderAPI_MakePolygon(gp_Pnt(5, 0, 0), gp_Pnt(6, 0, 0), gp_Pnt(6, 1, 0), Standard_True).Wire());
    builder.Add(sheet, f1);
    builder.Add(sheet, f2);
    ModelSimplifierImpl_InvisibleFaceFilter dropFirst(
        [&f1](const TopoDS_Face& face, const gp_Trsf&) { return !face.IsSame(f1); }, nullptr);
    bodies = Bodies(dropFirst.Process(MakePart("sheet", sheet), ModelData_Transformation()));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0].ToOCC().IsSame(f2));
}
