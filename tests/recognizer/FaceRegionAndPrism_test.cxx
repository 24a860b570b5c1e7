// Face descriptors, classification and region growing, and the prism fit's steps.
#include "RecognizerTestSupport.hxx"
#include "VornaTestFixtures.hxx"

#include "ModelSimplifierImpl_ClosedShellReplacement.hxx"
#include "ModelSimplifierImpl_FaceRegion.hxx"
#include "ModelSimplifierImpl_PrismFitting.hxx"

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vorna;
using namespace vorna::internal;
using namespace vorna::test;

namespace {

TopoDS_Shape FirstShell(const TopoDS_Shape& shape)
{
    TopExp_Explorer shells(shape, TopAbs_SHELL);
    return shells.Current();
}

gp_Pnt FaceCentre(const TopoDS_Face& face)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.CentreOfMass();
}

// The face of the shell whose centre is nearest to `p`.
TopoDS_Face FaceNear(const TopoDS_Shape& shell, const gp_Pnt& p)
{
    TopoDS_Face best;
    double distance = 1e300;
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const double d = FaceCentre(TopoDS::Face(faces.Current())).Distance(p);
        if (d < distance) {
            distance = d;
            best = TopoDS::Face(faces.Current());
        }
    }
    return best;
}

} // namespace

TEST(RecognizerDescriptors, DirectionIsTheTrueOutwardNormalAlsoWhenMirrored)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as built");
        const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
        const TopoDS_Shape solid = mirrored ? Mirrored(box) : box;
        GProp_GProps props;
        BRepGProp::VolumeProperties(solid, props);
        const gp_Pnt centre = props.CentreOfMass();
        for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            const FaceDescriptor d = BuildFaceDescriptor(face);
            ASSERT_TRUE(d.Planar);
            ASSERT_TRUE(d.HasDirection);
            const gp_Dir outward(gp_Vec(centre, FaceCentre(face)));
            EXPECT_TRUE(gp_Dir(d.Direction).IsEqual(outward, 1e-9));
            // A REVERSED copy looks the other way.
            const FaceDescriptor r = BuildFaceDescriptor(TopoDS::Face(face.Reversed()));
            EXPECT_TRUE(gp_Dir(r.Direction).IsEqual(outward.Reversed(), 1e-9));
            EXPECT_EQ(d.OutlineSamples.size(), 16u);
            EXPECT_FALSE(d.Centroids.empty());
        }
    }
}

TEST(RecognizerDescriptors, OutlineSamplesFollowTheWireAndBoxesAreWidened)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    const TopoDS_Face top = FaceNear(box, gp_Pnt(50, 30, 40));
    const FaceDescriptor d = BuildFaceDescriptor(top);
    // In the order of travel the polyline is about the perimeter long (320); samples out of
    // order would jump across the face.
    double length = 0.0;
    for (std::size_t i = 1; i < d.OutlineSamples.size(); ++i) {
        length += d.OutlineSamples[i - 1].Distance(d.OutlineSamples[i]);
    }
    EXPECT_GT(length, 300.0);
    EXPECT_LT(length, 320.0);
    double umin, vmin, umax, vmax;
    d.Box.Get(umin, vmin, umax, vmax);
    const double du = umax - umin, dv = vmax - vmin;
    EXPECT_NEAR(du * dv, 1.2 * 100.0 * 1.2 * 60.0, 1e-6); // the outline widened by 10 % on each side
    EXPECT_NEAR(d.Key, std::hypot(du, dv), 1e-9);
    // Planar faces come first, larger keys first; other pairs tie.
    FaceDescriptor curved;
    EXPECT_TRUE(CompareFaceDescriptors(d, curved));
    EXPECT_FALSE(CompareFaceDescriptors(curved, d));
    EXPECT_FALSE(CompareFaceDescriptors(curved, curved));
    EXPECT_FALSE(CompareFaceDescriptors(d, d));
}

TEST(RecognizerRegions, ClassesAndTheRegionOfASeed)
{
    const TopoDS_Shape plate = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(100, 100, 10).Shape(),
                                                BRepPrimAPI_MakeBox(gp_Pnt(40, 40, 10), 20, 20, 30).Shape())
                                   .Shape();
    const TopoDS_Shape shell = FirstShell(plate);
    ApproximateParametricContext context;
    BuildShellContext(shell, context);
    const TopoDS_Face bottom = FaceNear(shell, gp_Pnt(50, 50, 0));
    const TopoDS_Face plateSide = FaceNear(shell, gp_Pnt(0, 50, 5));
    const TopoDS_Face bossTop = FaceNear(shell, gp_Pnt(50, 50, 40));
    const TopoDS_Face plateTop = FaceNear(shell, gp_Pnt(50, 50, 10));

    std::vector<TopoDS_Face> opposite;
    const FaceClassifier classify(context, context.Descriptors[plateTop], opposite);
    EXPECT_EQ(classify(plateSide), FaceClass::Side);
    EXPECT_EQ(classify(bossTop), FaceClass::Stop); // facing the same way
    EXPECT_EQ(classify(bottom), FaceClass::Opposite);
    ASSERT_EQ(opposite.size(), 1u);
    EXPECT_TRUE(opposite[0].IsSame(bottom));
    context.Processed.Add(plateSide);
    EXPECT_EQ(classify(plateSide), FaceClass::Stop);
    context.Processed.Clear();

    opposite.clear();
    const std::vector<TopoDS_Face> region = GrowFaceRegion(context, plateTop, classify);
    EXPECT_EQ(region.size(), 8u); // four plate sides, four boss sides
    for (const TopoDS_Face& f : region) {
        EXPECT_FALSE(f.IsSame(plateTop));
    }
    ASSERT_EQ(opposite.size(), 1u);

    // A cylinder's side is a side face of its cap.
    const TopoDS_Shape cylinder = FirstShell(BRepPrimAPI_MakeCylinder(10, 30).Shape());
    ApproximateParametricContext cylinderContext;
    BuildShellContext(cylinder, cylinderContext);
    std::vector<TopoDS_Face> none;
    const FaceClassifier capClassifier(cylinderContext,
                                       cylinderContext.Descriptors[FaceNear(cylinder, gp_Pnt(0, 0, 30))], none);
    EXPECT_EQ(capClassifier(FaceNear(cylinder, gp_Pnt(0, 0, 15))), FaceClass::Side);
}

TEST(RecognizerPrism, AFailedPrismCutsNothing)
{
    const TopoDS_Shape shell = FirstShell(BRepPrimAPI_MakeBox(100, 60, 40).Shape());
    ApproximateParametricContext context;
    BuildShellContext(shell, context);
    const TopoDS_Face seed = context.WorkList.front();
    std::vector<TopoDS_Face> opposite;
    const FaceClassifier classify(context, context.Descriptors[seed], opposite);
    std::vector<TopoDS_Face> region = GrowFaceRegion(context, seed, classify);
    ASSERT_EQ(region.size(), 4u);

    std::vector<TopoDS_Face> failingRegion = region, failingOpposite = opposite;
    const TopoDS_Shape failed =
        FitPrism(context, seed, failingRegion, failingOpposite,
                 [](const TopoDS_Face&, const gp_Vec&) -> TopoDS_Shape { throw Standard_Failure("no prism"); });
    EXPECT_TRUE(failed.IsNull());
    EXPECT_EQ(context.WorkList.size(), 6u);
    for (const TopoDS_Face& face : context.WorkList) {
        EXPECT_NE(context.Neighbours(face), nullptr) << "a face was cut although no prism was made";
    }

    const TopoDS_Shape prism = FitPrism(context, seed, region, opposite);
    ASSERT_FALSE(prism.IsNull());
    EXPECT_NEAR(Volume(prism), 240000.0, 1e-6);
    EXPECT_EQ(region.size(), 4u); // every side face swallowed by the box tool
    EXPECT_EQ(opposite.size(), 1u);
    for (const TopoDS_Face& face : region) {
        EXPECT_EQ(context.Neighbours(face), nullptr);
    }
}

TEST(RecognizerPrism, BoxToolAndVoxelProbes)
{
    const TopoDS_Shape shell = FirstShell(Mirrored(BRepPrimAPI_MakeBox(100, 60, 40).Shape()));
    ApproximateParametricContext context;
    BuildShellContext(shell, context);
    const TopoDS_Face seed = context.WorkList.front();
    const FaceDescriptor d = context.Descriptors[seed];
    // The tool covers the widened box from the seed's plane into the material.
    const TopoDS_Shape tool = MakeFaceBoxTool(d, 40.0);
    double umin, vmin, umax, vmax;
    d.Box.Get(umin, vmin, umax, vmax);
    EXPECT_NEAR(Volume(tool), (umax - umin) * (vmax - vmin) * 40.0, 1e-6);
    GProp_GProps toolProps, boxProps;
    BRepGProp::VolumeProperties(tool, toolProps);
    BRepGProp::VolumeProperties(shell, boxProps);
    EXPECT_LT(toolProps.CentreOfMass().Distance(boxProps.CentreOfMass()), 1e-6);

    const gp_Lin axis = PrismAxis(d);
    EXPECT_EQ(VoxelOccupancyRatio(context, axis, {}, 1.0), 0.0);
    EXPECT_NEAR(VoxelOccupancyRatio(context, axis, d.Centroids, 20.0), 1.0, 1e-12);
    EXPECT_EQ(VoxelOccupancyRatio(context, axis, d.Centroids, 60.0), 0.0);

    // With a grid where every probe misses, the walk gives depth 0 and no prism.
    context.Voxelizer.reset(new AdvancedGeomImpl_MeshVoxelizer(std::vector<ModelData_IndexedTriangleSet>{}, 128));
    std::vector<TopoDS_Face> opposite;
    const FaceClassifier classify(context, context.Descriptors[seed], opposite);
    std::vector<TopoDS_Face> region = GrowFaceRegion(context, seed, classify);
    EXPECT_TRUE(FitPrism(context, seed, region, opposite).IsNull());
}

// Faces the fit may drop without a Boolean: only those wholly in the closed tool, on its
// boundary included, in a frame turned off the axes; never one whose surface bulges out
// between edges that stay inside, nor one reaching out by a micrometre, nor a tool near the
// modelling tolerance in size.
TEST(RecognizerPrism, FacesInsideTheBoxTool)
{
    const gp_Ax2 turned(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0));
    gp_Trsf place;
    place.SetTransformation(gp_Ax3(turned), gp_Ax3(gp::XOY()));
    const FaceBoxTool tool{turned, gp_XYZ(10, 10, 10)};
    const auto firstFace = [](const TopoDS_Shape& shape, TopAbs_ShapeEnum wanted) -> TopoDS_Face {
        for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
            if (BRepAdaptor_Surface(TopoDS::Face(faces.Current())).GetType() ==
                (wanted == TopAbs_FACE ? GeomAbs_Plane : GeomAbs_Sphere)) {
                return TopoDS::Face(faces.Current());
            }
        }
        return TopoDS_Face();
    };
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(5, 5, 5), gp::DX()));
    const struct
    {
        const char* Name;
        TopoDS_Shape Shape;
        TopAbs_ShapeEnum Kind; // TopAbs_FACE: a plane face, else the sphere face
        bool Inside;
    } cases[] = {
        {"a face of the tool's own box", BRepPrimAPI_MakeBox(10, 10, 10).Shape(), TopAbs_FACE, true},
        {"a face well inside", BRepPrimAPI_MakeBox(gp_Pnt(2, 2, 2), 6, 6, 6).Shape(), TopAbs_FACE, true},
        {"inside, mirrored",
         BRepPrimAPI_MakeBox(gp_Pnt(2, 2, 2), 6, 6, 6).Shape().Moved(TopLoc_Location(mirror), Standard_False),
         TopAbs_FACE, true},
        {"a micrometre out", BRepPrimAPI_MakeBox(gp_Pnt(-1e-6, 0, 0), 10, 10, 10).Shape(), TopAbs_FACE, false},
        {"beside the tool", BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 10, 10, 10).Shape(), TopAbs_FACE, false},
        {"a dome over an edge inside",
         BRepPrimAPI_MakeSphere(gp_Ax2(gp_Pnt(5, 5, 8), gp::DZ()), 4.0, 0.0, M_PI / 2).Shape(), TopAbs_SHELL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Face face = firstFace(c.Shape, c.Kind);
        ASSERT_FALSE(face.IsNull());
        EXPECT_EQ(IsFaceInsideBoxTool(TopoDS::Face(face.Moved(TopLoc_Location(place))), tool), c.Inside);
    }
    // A tool of a few tolerances: the Boolean decides.
    const FaceBoxTool tiny{gp::XOY(), gp_XYZ(1e-6, 1e-6, 1e-6)};
    EXPECT_FALSE(IsFaceInsideBoxTool(firstFace(BRepPrimAPI_MakeBox(1e-6, 1e-6, 1e-6).Shape(), TopAbs_FACE), tiny));
}

TEST(RecognizerPrism, ThinPlateIsProbedOnceAtItsMiddle)
{
    // Thinner than one voxel (100 / 121.6).
    const Recognised result = Recognise(BRepPrimAPI_MakeBox(100, 100, 0.5).Shape());
    ASSERT_EQ(result.Solids.size(), 1u);
    EXPECT_NEAR(Volume(result.Solids[0]), 5000.0, 1e-6);
}

namespace {

struct OppositeCase
{
    std::string Name;
    double NotchX, NotchY, NotchHeight; // the notch cut from the bottom at the origin corner
    std::size_t KeptOpposite;           // opposite faces left after the fit (the ones cut or swallowed)
    double KeptZ;                       // the height of the nearest kept opposite face
    double Volume;                      // of the prism swept from the top face
};

} // namespace

TEST(RecognizerPrism, OppositeFacesByOverlapAndDepth)
{
    const OppositeCase cases[] = {
        // A 10 x 10 pocket ceiling overlaps 1 % of the top face's widened box: ignored.
        {"small pocket", 10, 10, 2, 1, 0.0, 240000.0},
        // Half the bottom 2 higher: within 10 % of the depth, both kept, the smaller depth;
        // after the cuts only the face the box tool reaches stays in the list.
        {"shallow step", 50, 60, 2, 1, 2.0, 6000.0 * 38.0},
        // Half the bottom 10 higher: more than 10 % nearer, it replaces the farther one.
        {"deep step", 50, 60, 10, 1, 10.0, 6000.0 * 30.0},
    };
    for (const OppositeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Shape block =
            BRepAlgoAPI_Cut(
                BRepPrimAPI_MakeBox(100, 60, 40).Shape(),
                BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, -1), c.NotchX + 1, c.NotchY + 1, c.NotchHeight + 1).Shape())
                .Shape();
        const TopoDS_Shape shell = FirstShell(block);
        ApproximateParametricContext context;
        BuildShellContext(shell, context);
        const TopoDS_Face top = FaceNear(shell, gp_Pnt(50, 30, 40));
        std::vector<TopoDS_Face> opposite;
        const FaceClassifier classify(context, context.Descriptors[top], opposite);
        std::vector<TopoDS_Face> region = GrowFaceRegion(context, top, classify);
        const TopoDS_Shape prism = FitPrism(context, top, region, opposite);
        ASSERT_FALSE(prism.IsNull());
        EXPECT_NEAR(Volume(prism), c.Volume, 1e-6 * c.Volume);
        ASSERT_EQ(opposite.size(), c.KeptOpposite);
        double nearest = -1.0;
        for (const TopoDS_Face& face : opposite) {
            nearest = std::max(nearest, FaceCentre(face).Z());
        }
        EXPECT_NEAR(nearest, c.KeptZ, 1e-9);
    }
}

TEST(RecognizerDescriptors, WorkListIsTheShellOrderStablySorted)
{
    // A drilled plate: planar faces with tied keys (top and bottom, opposite sides) and
    // many hole faces that all tie; the work list keeps the shell's order within ties.
    const TopoDS_Shape shell = FirstShell(MakeDrilledPlate(5));
    ApproximateParametricContext context;
    BuildShellContext(shell, context);
    std::vector<TopoDS_Face> planar, other;
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        (context.Descriptors[face].Planar ? planar : other).push_back(face);
    }
    ASSERT_GT(other.size(), 16u);
    // Planar faces by decreasing key, first met first among equal keys (insertion order).
    std::vector<TopoDS_Face> expected;
    for (const TopoDS_Face& face : planar) {
        const double key = context.Descriptors[face].Key;
        auto at = expected.begin();
        while (at != expected.end() && context.Descriptors[*at].Key >= key) {
            ++at;
        }
        expected.insert(at, face);
    }
    expected.insert(expected.end(), other.begin(), other.end());
    ASSERT_EQ(context.WorkList.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(context.WorkList[i].IsSame(expected[i])) << "position " << i;
    }
}
