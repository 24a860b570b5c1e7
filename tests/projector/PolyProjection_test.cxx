// The mesh projection generator on small mesh fixtures: what is drawn, what is hidden,
// bodies and names, intersection lines, concurrency, and bad input.
#include "PolyProjectionTestSupport.hxx"

#include "ModelProjectorImpl_GeneratorFactory.hxx"
#include "ModelProjectorImpl_PolyEdgeChainer.hxx"
#include "ModelProjectorImpl_SelectGeneratorKind.hxx"

#include <ModelData/ModelData_Assembly.hxx>
#include <ModelData/ModelData_Instance.hxx>
#include <ModelData/ModelData_PolyLineSet.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>

#include <VornaTestFixtures.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace vorna;
using namespace vorna::test;
using internal::ModelProjectorImpl_PolyCurveKind;

namespace {

const gp_Dir theIso(1, 1, 1);

struct TotalCase
{
    const char* Name;
    std::function<ModelData_Model()> Model;
    gp_Dir Direction;
    int Segments; // -1: not checked
    double Length;
};

// A part instanced at a placement.
ModelData_Instance Placed(const ModelData_SceneGraphElement& element, double dx, double dy = 0.0, double dz = 0.0)
{
    return ModelData_Instance(element, ModelData_Transformation(ModelData_Vector(dx, dy, dz)));
}

ModelData_Model TwoCubeInstances()
{
    ModelData_Part part{Base_UTF16String("cube")};
    ModelData_PolyRepresentation rep;
    rep.Add(MakeCubeMesh());
    part.AddRepresentation(rep);
    ModelData_Assembly root{Base_UTF16String("root")};
    root.AddInstance(Placed(part, 0.0));
    root.AddInstance(Placed(part, 3.0));
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

} // namespace

TEST(PolyProjection, VisibleTotalsOfFixtures)
{
    const double scale = 1e-4; // a fine mesh in metres
    const std::vector<TotalCase> cases = {
        {"cube +Z", [] { return MakeMeshModel({MakeCubeMesh()}); }, gp_Dir(0, 0, 1), 4, 4.0},
        {"cube -Z", [] { return MakeMeshModel({MakeCubeMesh()}); }, gp_Dir(0, 0, -1), 4, 4.0},
        {"cube iso", [] { return MakeMeshModel({MakeCubeMesh()}); }, theIso, 9, 9.0 * std::sqrt(2.0 / 3.0)},
        {"flat square +Z", [] { return MakeMeshModel({MakeSquareMesh()}); }, gp_Dir(0, 0, 1), 4, 4.0},
        {"two cube instances iso", TwoCubeInstances, theIso, 18, 18.0 * std::sqrt(2.0 / 3.0)},
        // Placed far from the origin, and at a scale where absolute thresholds fail.
        {"cube far away", [] { return MakeMeshModel({MakeCubeMesh(1.0, 1e6, -2e6, 3e6)}); }, theIso, 9,
         9.0 * std::sqrt(2.0 / 3.0)},
        {"tiny cube iso", [=] { return MakeMeshModel({MakeCubeMesh(scale)}); }, theIso, 9,
         9.0 * std::sqrt(2.0 / 3.0) * scale},
        {"huge cube iso", [] { return MakeMeshModel({MakeCubeMesh(1e5)}); }, theIso, 9,
         9.0 * std::sqrt(2.0 / 3.0) * 1e5},
        {"1e12 cube iso", [] { return MakeMeshModel({MakeCubeMesh(1e12)}); }, theIso, 9,
         9.0 * std::sqrt(2.0 / 3.0) * 1e12},
        {"1e-9 cube iso", [] { return MakeMeshModel({MakeCubeMesh(1e-9)}); }, theIso, 9,
         9.0 * std::sqrt(2.0 / 3.0) * 1e-9},
        {"1e-9 cube +Z", [] { return MakeMeshModel({MakeCubeMesh(1e-9)}); }, gp_Dir(0, 0, 1), 4, 4e-9},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto result = ProjectMesh(c.Model(), c.Direction);
        if (c.Segments >= 0) {
            EXPECT_EQ(result->Curves().size(), static_cast<std::size_t>(c.Segments));
        }
        EXPECT_NEAR(SegmentsLength(*result), c.Length, 1e-9 * c.Length);
    }
}

// The fixed ray-test thresholds must not decide for a fine mesh in small units: a
// cube of 1 cm whose faces are grids of 0.2 mm cells (twice the area of a triangle
// times the cosine is far below 1e-7) still hides its back edges.
TEST(PolyProjection, FineMeshInMetresHidesItsBackEdges)
{
    const ModelData_Model model = MakeMeshModel({MakeGriddedBoxMesh(gp_Pnt(0, 0, 0), gp_Pnt(0.01, 0.01, 0.01), 50)});
    for (const gp_Dir& direction : {gp_Dir(0, 0, 1), theIso}) {
        const auto result = ProjectMesh(model, direction);
        const double expected = direction.IsParallel(theIso, 1e-9) ? 9.0 * std::sqrt(2.0 / 3.0) * 0.01 : 0.04;
        EXPECT_NEAR(SegmentsLength(*result), expected, 1e-6 * expected);
    }
}

// A sheet of 0.2 mm cells behind a plate of 5.09 mm: the sheet's border segments are
// cut where the plate's edge crosses them, so the visible length is exact.
TEST(PolyProjection, ShortSegmentsAreCutAtCrossings)
{
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    const int n = 50;
    const double cell = 0.01 / n;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            points.emplace_back(cell * i, cell * j, 0.001);
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    const ModelData_IndexedTriangleSet sheet = MakeTriangleSet(points, indices);
    const ModelData_IndexedTriangleSet plate =
        MakeTriangleSet({ModelData_Point(0, -0.005, 0), ModelData_Point(0.00509, -0.005, 0),
                         ModelData_Point(0.00509, 0.015, 0), ModelData_Point(0, 0.015, 0)},
                        {0, 1, 2, 0, 2, 3});
    const auto result = ProjectMesh(MakeMeshModel({plate, sheet}), gp_Dir(0, 0, 1));
    const double plateLength = 2.0 * (0.00509 + 0.02);
    const double sheetLength = 2.0 * (0.01 - 0.00509) + 0.01;
    EXPECT_NEAR(SegmentsLength(*result), plateLength + sheetLength, 1e-9);
}

TEST(PolyProjection, EdgeKindsOfTheCubeAlongAFaceNormal)
{
    const auto generator = LoadPolyGenerator(MakeMeshModel({MakeCubeMesh()}));
    generator->Perform(MeshViewPlane(gp_Dir(0, 0, 1)));
    ASSERT_EQ(generator->EdgeLists().size(), 1u);
    const auto& edges = generator->EdgeLists()[0];
    ASSERT_EQ(edges.size(), 18u); // 3n/2 for a closed sewn mesh of 12 triangles
    int sharp = 0, silhouettes = 0, hidden = 0;
    for (const auto& edge : edges) {
        EXPECT_EQ(edge->Triangles.size(), 2u);
        sharp += edge->Kind == ModelProjectorImpl_PolyCurveKind::Sharp;
        silhouettes += edge->Kind == ModelProjectorImpl_PolyCurveKind::Silhouette;
    }
    for (const auto& curve : generator->ResultCurves()) {
        hidden += curve->Hidden;
    }
    EXPECT_EQ(sharp, 12);
    EXPECT_EQ(silhouettes, 4); // the side faces' diagonals, seen edge-on
    // Drawn: 16 edges, of which the top and bottom edges and the side diagonals lie
    // on the four lines of the outline, three to a line: one stroke per line is tested,
    // the one nearest to the viewer (the top edge). The vertical edges project to points.
    EXPECT_EQ(generator->ResultCurves().size(), 8u);
    EXPECT_EQ(hidden, 4);
    const auto result = generator->Result();
    EXPECT_EQ(result->Curves().size(), 4u);
    EXPECT_NEAR(SegmentsLength(*result), 4.0, 1e-12);
}

TEST(PolyProjection, FlatSquareGivesOneClosedPolylineAndItsDiagonalEdgeOn)
{
    const auto generator = LoadPolyGenerator(MakeMeshModel({MakeSquareMesh()}));
    generator->Perform(MeshViewPlane(gp_Dir(0, 0, 1)));
    const auto groups = internal::ModelProjectorImpl_BuildPolylines(generator->EdgeLists()[0]);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 4u); // a closed polyline of five vertices
    EXPECT_EQ(groups[0].front()->Start.Distance(groups[0].front()->End) > 0, true);
    EXPECT_EQ(generator->Result()->Curves().size(), 4u);

    // Edge-on, the diagonal is a silhouette; it and the four sides lie on one line,
    // which is drawn once, whole (nothing hides it).
    generator->Perform(MeshViewPlane(gp_Dir(1, -1, 0)));
    int silhouettes = 0;
    for (const auto& edge : generator->EdgeLists()[0]) {
        silhouettes += edge->Kind == ModelProjectorImpl_PolyCurveKind::Silhouette;
    }
    EXPECT_EQ(silhouettes, 1);
    const auto edgeOn = generator->Result();
    EXPECT_NEAR(SegmentsLength(*edgeOn), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(CoveredLength(Segments(*edgeOn), 1e-9), std::sqrt(2.0), 1e-12);
}

// Along an axis, the side faces of a box whose faces are grids are seen edge-on: their
// grid lines project onto the outline, many strokes to a line. The drawing has each
// line once (no stroke overlaps another), whatever the grid, and the outline whole.
TEST(PolyProjection, AxisViewsDrawEachLineOnce)
{
    struct Case
    {
        gp_Dir Direction;
        double Outline;
    };
    const std::vector<Case> cases = {{gp_Dir(0, 0, 1), 2.0 * (4.0 + 2.0)},
                                     {gp_Dir(1, 0, 0), 2.0 * (2.0 + 1.0)},
                                     {gp_Dir(0, -1, 0), 2.0 * (4.0 + 1.0)}};
    for (const int n : {1, 8}) {
        const ModelData_Model model = MakeMeshModel({MakeGriddedBoxMesh(gp_Pnt(0, 0, 0), gp_Pnt(4, 2, 1), n)});
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << n << " cells, " << c.Direction.X() << " " << c.Direction.Y() << " " << c.Direction.Z());
            const auto result = ProjectMesh(model, c.Direction);
            const double drawn = SegmentsLength(*result);
            EXPECT_NEAR(CoveredLength(Segments(*result), 1e-9), drawn, 1e-9);
            // The outline alone: the grid lines of the face towards the viewer are smooth.
            EXPECT_NEAR(drawn, c.Outline, 1e-9);
        }
    }
}

namespace {

// The length of the `segments` that `cover` leaves uncovered, by points: each segment
// is sampled at eight points, and a point farther than `tolerance` from every segment of
// `cover` leaves its eighth uncovered. Unlike a length measured on lines, this does not
// depend on which segments are taken to share a line.
double UncoveredLength(const std::vector<std::array<double, 4>>& segments,
                       const std::vector<std::array<double, 4>>& cover, double tolerance)
{
    constexpr int samples = 8;
    double uncovered = 0.0;
    for (const std::array<double, 4>& s : segments) {
        const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
        for (int k = 0; k < samples; ++k) {
            const double f = (k + 0.5) / samples;
            const gp_Pnt2d p(s[0] + f * (s[2] - s[0]), s[1] + f * (s[3] - s[1]));
            const bool covered = std::any_of(cover.begin(), cover.end(), [&](const std::array<double, 4>& c) {
                const gp_XY a(c[0], c[1]), d = gp_XY(c[2], c[3]) - a;
                const double d2 = d.SquareModulus();
                const double t = d2 > 0.0 ? std::clamp((p.XY() - a).Dot(d) / d2, 0.0, 1.0) : 0.0;
                return (p.XY() - (a + t * d)).Modulus() <= tolerance;
            });
            if (!covered) {
                uncovered += length / samples;
            }
        }
    }
    return uncovered;
}

} // namespace

// Faces seen edge-on or nearly so, on an L-shaped block and a slotted block turned
// by a small angle: the drawing covers what the ray cast sees along every axis. A
// triangle tilted by 1e-6 rad from the view met the ray from a point of its own side
// at a distance that its rounding, grown a million times, put beyond the hiding
// distance, and hid that side. Judged both ways, stroke by stroke: the drawing leaves
// no visible step out and draws nothing the ray cast does not see.
TEST(PolyProjection, NearlyEdgeOnFacesHideNothingOfTheirOwnSides)
{
    const std::vector<std::pair<const char*, TopoDS_Shape>> shapes = {
        {"L block", BRepAlgoAPI_Cut(MakeBox(0, 0, 0, 40, 20, 10), MakeBox(10, -1, 5, 31, 22, 6)).Shape()},
        {"slotted block", BRepAlgoAPI_Cut(MakeBox(0, 0, 0, 40, 20, 10), MakeBox(15, -1, 4, 10, 22, 7)).Shape()}};
    const gp_Dir views[6] = {gp_Dir(1, 0, 0),  gp_Dir(0, 1, 0),  gp_Dir(0, 0, 1),
                             gp_Dir(-1, 0, 0), gp_Dir(0, -1, 0), gp_Dir(0, 0, -1)};
    for (const auto& [name, shape] : shapes) {
        for (const double tilt : {0.0, 1e-6, 1e-5, 3e-5, 1e-4}) {
            gp_Trsf turn;
            turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), tilt);
            const TopoDS_Shape turned = BRepBuilderAPI_Transform(shape, turn, true).Shape();
            const ModelData_IndexedTriangleSet mesh = MeshForProjection(turned);
            const auto generator = LoadPolyGenerator(MakeMeshModel({mesh}));
            const double tolerance = 1e-7 * generator->ModelSize();
            for (const gp_Dir& view : views) {
                SCOPED_TRACE(::testing::Message() << name << ", tilt " << tilt << ", view " << view.X() << " "
                                                  << view.Y() << " " << view.Z());
                generator->Perform(MeshViewPlane(view));
                const std::vector<std::array<double, 4>> ours = Segments(*generator->Result());
                const std::vector<std::array<double, 4>> oracle = RayCastMeshVisibleSegments(mesh, view);
                const double seen = CoveredLength(oracle, tolerance);
                EXPECT_LE(UncoveredLength(oracle, ours, tolerance), 1e-2 * seen) << "visible, not drawn";
                EXPECT_LE(UncoveredLength(ours, oracle, tolerance), 1e-2 * seen) << "drawn, not visible";
            }
        }
    }
}

// The covered length counts each line once, however its pieces are tilted or offset
// within the tolerances, and keeps apart what is apart.
TEST(PolyProjection, CoveredLengthCountsEachLineOnce)
{
    struct Case
    {
        const char* Name;
        std::vector<std::array<double, 4>> Segments;
        double Length;
    };
    const double t = 1e-3;
    const std::vector<Case> cases = {
        {"vertical, tilted either way", {{1e-10, 0, 0, 1}, {0, 0, 1e-10, 1}}, 1.0},
        {"vertical, run either way", {{0, 0, 0, 1}, {0, 1, 0, 0.5}}, 1.0},
        {"horizontal, tilted either way", {{0, 1e-10, 1, 0}, {0, 0, 1, 1e-10}}, 1.0},
        {"offsets either side of half the tolerance", {{0, 0.49 * t, 1, 0.49 * t}, {0, 0.51 * t, 1, 0.51 * t}}, 1.0},
        {"parallel lines apart", {{0, 0, 1, 0}, {0, 3 * t, 1, 3 * t}}, 2.0},
        {"collinear pieces apart", {{0, 0, 1, 0}, {2, 0, 3, 0}}, 2.0},
        {"collinear pieces overlapping", {{0, 0, 2, 0}, {1, 0, 3, 0}, {2.5, 0, 2.75, 0}}, 3.0},
        {"oblique, tilted either way", {{0, 0, 1, 1}, {1e-10, 0, 1, 1 + 1e-10}}, std::sqrt(2.0)},
        {"shorter than the tolerance", {{0, 0, 0.5 * t, 0}}, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(CoveredLength(c.Segments, t), c.Length, 1e-9);
    }
}

// Two faces made face by face meet at a 15 degree fold, and one face's copies of the
// fold's vertices are an ulp away from the other's: the fold is one smooth edge, not
// two borders, for the mesh projection and for the ray cast alike.
TEST(PolyProjection, FoldWithVerticesAnUlpApartIsSmooth)
{
    const double c = std::cos(15.0 * M_PI / 180.0), s = std::sin(15.0 * M_PI / 180.0);
    const double x = std::nextafter(1.0, 2.0);
    const std::vector<ModelData_Point> points = {
        ModelData_Point(0, 0, 0), ModelData_Point(1, 0, 0),     ModelData_Point(1, 1, 0),     ModelData_Point(0, 1, 0),
        ModelData_Point(x, 0, 0), ModelData_Point(1 + c, 0, s), ModelData_Point(1 + c, 1, s), ModelData_Point(x, 1, 0)};
    const ModelData_IndexedTriangleSet mesh = MakeTriangleSet(points, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    const gp_Dir view(0, 0, 1);
    const double outline = 2.0 * (1.0 + c) + 2.0;
    EXPECT_NEAR(CoveredLength(Segments(*ProjectMesh(MakeMeshModel({mesh}), view)), 1e-9), outline, 1e-9);
    EXPECT_NEAR(CoveredLength(RayCastMeshVisibleSegments(mesh, view), 1e-9), outline, 1e-9);
}

// The side view of a meshed cylinder (R 20, H 50): two outlines and the two end
// circles seen edge-on, about 180; OCCT's polygonal hidden-line removal on the same
// triangulation agrees within 2 %.
TEST(PolyProjection, CylinderSideViewAgreesWithOcct)
{
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(20.0, 50.0).Shape();
    const ModelData_IndexedTriangleSet mesh = MeshShape(cylinder, 1.0, 0.2);
    const gp_Dir side(1, 0, 0);
    const double ours = SegmentsLength(*ProjectMesh(MakeMeshModel({mesh}), side));
    const double occt = PolyAlgoVisibleLengths(cylinder, side).Visible();
    EXPECT_NEAR(ours, 180.0, 0.02 * 180.0);
    EXPECT_NEAR(ours, occt, 0.02 * occt);
    // The drawing covers what the ray cast sees (strokes that lie exactly behind others
    // count once).
    const auto result = ProjectMesh(MakeMeshModel({mesh}), side);
    const double covered = CoveredLength(Segments(*result), 1e-7 * 50.0);
    EXPECT_NEAR(covered, CoveredLength(RayCastMeshVisibleSegments(mesh, side, 32), 1e-7 * 50.0), 0.005 * covered);
}

TEST(PolyProjection, TwoInstancesGiveTwoBodiesWithOneName)
{
    const auto generator = LoadPolyGenerator(TwoCubeInstances());
    ASSERT_EQ(generator->BodyNames().size(), 2u);
    EXPECT_EQ(generator->BodyNames()[0], generator->BodyNames()[1]);
    // Each body is placed by its own instance.
    EXPECT_DOUBLE_EQ(generator->TriangleSets()[1].Coordinate(0).X() - generator->TriangleSets()[0].Coordinate(0).X(),
                     3.0);
    generator->Perform(MeshViewPlane(theIso));
    const auto result = generator->Result();
    ASSERT_EQ(result->Groups().size(), 1u);
    EXPECT_EQ(result->Groups().begin()->second.size(), 18u);
}

// Nested assemblies with placements on every level: each occurrence is placed by its
// own path, and leaving an instance restores the placement of its parent.
TEST(PolyProjection, PlacementsFollowTheInstancePaths)
{
    ModelData_Part part{Base_UTF16String("cube")};
    ModelData_PolyRepresentation rep;
    rep.Add(MakeCubeMesh());
    part.AddRepresentation(rep);
    ModelData_Assembly inner{Base_UTF16String("inner")};
    inner.AddInstance(Placed(part, 0.0, 10.0));
    inner.AddInstance(Placed(part, 0.0, 20.0));
    ModelData_Assembly root{Base_UTF16String("root")};
    root.AddInstance(Placed(inner, 100.0));
    root.AddInstance(Placed(part, 0.0, 0.0, 5.0));
    ModelData_Model model;
    model.AddRoot(root);
    model.AddRoot(part);
    const auto generator = LoadPolyGenerator(model);
    const auto& sets = generator->TriangleSets();
    ASSERT_EQ(sets.size(), 4u);
    const double expected[4][3] = {{100, 10, 0}, {100, 20, 0}, {0, 0, 5}, {0, 0, 0}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ModelData_Point& p = sets[k].Coordinate(0);
        EXPECT_DOUBLE_EQ(p.X(), expected[k][0]);
        EXPECT_DOUBLE_EQ(p.Y(), expected[k][1]);
        EXPECT_DOUBLE_EQ(p.Z(), expected[k][2]);
    }
}

TEST(PolyProjection, InterpenetratingBoxesGiveOneIntersectionGroup)
{
    for (const double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        // Fine grids: at 1e-4 the triangles' doubled areas are far below 1e-7. No
        // vertex of one box lies in a face plane of the other (such a vertex gives no
        // segment).
        const ModelData_Model model =
            MakeMeshModel({MakeGriddedBoxMesh(gp_Pnt(0, 0, 0), gp_Pnt(20 * scale, 20 * scale, 20 * scale), 7),
                           MakeGriddedBoxMesh(gp_Pnt(10 * scale, 10 * scale, 10 * scale),
                                              gp_Pnt(30 * scale, 30 * scale, 30 * scale), 9)});
        const auto generator = LoadPolyGenerator(model, true, true);
        ASSERT_EQ(generator->IntersectionLines().size(), 1u);
        double length = 0.0;
        for (const auto& segment : generator->IntersectionLines()[0]) {
            EXPECT_EQ(segment->BodyIndex, 0u);
            EXPECT_EQ(segment->Kind, ModelProjectorImpl_PolyCurveKind::Intersection);
            length += segment->Start.Distance(segment->End);
        }
        EXPECT_NEAR(length, 60.0 * scale, 1e-9 * scale);
    }
    // The two boxes as 12 triangles each.
    const auto coarse =
        LoadPolyGenerator(MakeMeshModel({MakeCubeMesh(20.0), MakeCubeMesh(20.0, 10.0, 10.0, 10.0)}), false, true);
    ASSERT_EQ(coarse->IntersectionLines().size(), 1u);
    double coarseLength = 0.0;
    for (const auto& segment : coarse->IntersectionLines()[0]) {
        coarseLength += segment->Start.Distance(segment->End);
    }
    EXPECT_NEAR(coarseLength, 60.0, 1e-9);
    // Apart: no group.
    const auto apart =
        LoadPolyGenerator(MakeMeshModel({MakeCubeMesh(1.0), MakeCubeMesh(1.0, 5.0, 0.0, 0.0)}), true, true);
    EXPECT_TRUE(apart->IntersectionLines().empty());
}

TEST(PolyProjection, IntersectionLinesAreDrawnAndReadAtLoadOnly)
{
    const ModelData_Model model = MakeMeshModel({MakeCubeMesh(20.0), MakeCubeMesh(20.0, 10.0, 10.0, 10.0)});
    auto generator = std::make_shared<internal::ModelProjectorImpl_PolyProjectionGenerator>();
    ModelProjector_ProjectorParameters parameters;
    generator->SetParameters(parameters);
    generator->LoadModel(model);
    parameters.SetProcessImplicitIntersections(true); // after the load: no effect
    // Seen from where the crease between the two boxes shows (the first box's +Y face
    // meets the second's -X face along x = 10, y = 20).
    const gp_Dir direction(1, -1, 0.2);
    generator->Perform(MeshViewPlane(direction));
    const double without = SegmentsLength(*generator->Result());

    auto with = LoadPolyGenerator(model, true, true);
    with->Perform(MeshViewPlane(direction));
    int drawnLines = 0;
    for (const auto& curve : with->ResultCurves()) {
        drawnLines += curve->Kind == ModelProjectorImpl_PolyCurveKind::Intersection && !curve->Hidden;
    }
    EXPECT_GT(drawnLines, 0);
    EXPECT_GT(SegmentsLength(*with->Result()), without);
}

TEST(PolyProjection, PreferPolyUsesTheMeshGenerator)
{
    ModelData_Part part = MakePart("both", MakeCube(0, 0, 0, 1));
    ModelData_PolyRepresentation rep;
    rep.Add(MakeCubeMesh(1.0, 5.0, 0.0, 0.0)); // the mesh stands elsewhere than the B-rep
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    ModelProjector_ProjectorParameters parameters;
    parameters.SetMode(ModelProjector_ProjectorParameters::PreferPoly);
    const auto kind = internal::SelectProjectionGeneratorKind(parameters, model);
    EXPECT_EQ(kind, internal::ModelProjectorImpl_GeneratorKind::Poly);
    EXPECT_NE(std::dynamic_pointer_cast<internal::ModelProjectorImpl_PolyProjectionGenerator>(
                  internal::CreateProjectionGenerator(kind)),
              nullptr);

    ModelProjector_Projector projector;
    projector.SetParameters(parameters);
    projector.LoadModel(model);
    const ModelProjector_ProjectedModel projection = projector.Perform(MeshViewPlane(gp_Dir(0, 0, 1)));
    std::size_t curves = 0;
    for (ModelProjector_ProjectedModel::CurveIterator it(projection); it.HasNext();) {
        EXPECT_GE(it.Next().StartPoint().X(), 5.0 - 1e-9); // only the mesh is drawn
        ++curves;
    }
    EXPECT_EQ(curves, 4u);
}

// Boundary-only edges (sheets, a lone triangle) and the pieces cut from them belong to
// the body of their triangle set.
TEST(PolyProjection, BoundaryEdgesAreGroupedByTheirBody)
{
    const ModelData_IndexedTriangleSet a = MakeSquareMesh(2.0);
    const ModelData_IndexedTriangleSet b =
        MakeTriangleSet({ModelData_Point(1, -1, 1), ModelData_Point(3, 1, 1), ModelData_Point(1, 3, 1)}, {0, 1, 2});
    ModelData_Part pa{Base_UTF16String("a")}, pb{Base_UTF16String("b")};
    ModelData_PolyRepresentation ra, rb;
    ra.Add(a);
    rb.Add(b);
    pa.AddRepresentation(ra);
    pb.AddRepresentation(rb);
    ModelData_Model model;
    model.AddRoot(pa);
    model.AddRoot(pb);
    const auto generator = LoadPolyGenerator(model);
    generator->Perform(MeshViewPlane(gp_Dir(0, 0, 1)));
    const auto result = generator->Result();
    ASSERT_EQ(result->Groups().size(), 2u);
    std::size_t total = 0;
    for (const auto& [name, indices] : result->Groups()) {
        const bool isA = name == generator->BodyNames()[0];
        EXPECT_TRUE(isA || name == generator->BodyNames()[1]);
        for (const std::size_t k : indices) {
            const ModelData_Point2d s = result->Curves()[k].StartPoint(), e = result->Curves()[k].EndPoint();
            const ModelData_Point2d m((s.X() + e.X()) / 2, (s.Y() + e.Y()) / 2);
            // a's pieces lie on the square's border, b's on the triangle's.
            const bool onSquare = std::fabs(m.X()) < 1e-9 || std::fabs(m.Y()) < 1e-9 || std::fabs(m.X() - 2) < 1e-9 ||
                                  std::fabs(m.Y() - 2) < 1e-9;
            EXPECT_EQ(onSquare, isA) << m.X() << ", " << m.Y();
        }
        total += indices.size();
    }
    EXPECT_EQ(total, result->Curves().size());
}

TEST(PolyProjection, ModelsWithoutTrianglesProjectToNothing)
{
    ModelData_PolyLineSet lines;
    const ModelData_Point ends[2] = {ModelData_Point(0, 0, 0), ModelData_Point(1, 1, 1)};
    lines.AddPolyLine(ends, 2);
    ModelData_IndexedTriangleSet empty;
    const ModelData_Point points[3] = {ModelData_Point(0, 0, 0), ModelData_Point(1, 0, 0), ModelData_Point(0, 1, 0)};
    const int none[1] = {0};
    empty.AddCoordinates(points, 3, none, 0);
    ModelData_Part part{Base_UTF16String("lines")};
    ModelData_PolyRepresentation rep;
    rep.Add(lines);
    rep.Add(empty);
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    for (const ModelData_Model& m : {model, ModelData_Model()}) {
        const auto generator = LoadPolyGenerator(m, true, true);
        EXPECT_TRUE(generator->IsLoaded());
        EXPECT_NO_THROW(generator->Perform(MeshViewPlane(theIso)));
        const auto result = generator->Result();
        EXPECT_TRUE(result->Curves().empty());
        EXPECT_TRUE(result->Groups().empty());
        EXPECT_FALSE(result->Plane().IsNull());
    }
}

TEST(PolyProjection, BadInput)
{
    // A face with a non-finite corner counts for nothing; the rest projects.
    std::vector<ModelData_Point> points = MakeCubeMesh().Coordinates();
    points.emplace_back(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    std::vector<int> indices = MakeCubeMesh().CoordinateIndices();
    indices.insert(indices.end(), {0, 1, 8});
    const auto result = ProjectMesh(MakeMeshModel({MakeTriangleSet(points, indices)}), theIso);
    EXPECT_NEAR(SegmentsLength(*result), 9.0 * std::sqrt(2.0 / 3.0), 1e-9);

    const auto generator = LoadPolyGenerator(MakeMeshModel({MakeCubeMesh()}));
    EXPECT_THROW(generator->Perform(ModelData_Plane()), std::invalid_argument);

    // The input meshes are not changed (the sewing and placing work on copies).
    const ModelData_IndexedTriangleSet faceByFace = MakeGriddedBoxMesh(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 1), 2);
    const std::size_t vertices = faceByFace.NumberOfVertices();
    ProjectMesh(MakeMeshModel({faceByFace}), theIso);
    EXPECT_EQ(faceByFace.NumberOfVertices(), vertices);
}

TEST(PolyProjection, TwoPlanesGiveIndependentResults)
{
    const auto generator = LoadPolyGenerator(MakeMeshModel({MakeCubeMesh()}));
    generator->Perform(MeshViewPlane(theIso));
    const auto iso = generator->Result();
    generator->Perform(MeshViewPlane(gp_Dir(0, 0, 1)));
    const auto top = generator->Result();
    generator->Perform(MeshViewPlane(theIso));
    const auto again = generator->Result();
    EXPECT_EQ(top->Curves().size(), 4u);
    EXPECT_EQ(Segments(*iso), Segments(*again));
}

// With concurrency on and off the result is the same, segment by segment and in
// order, names and groups included.
TEST(PolyProjection, ConcurrencyDoesNotChangeTheResult)
{
    std::vector<ModelData_IndexedTriangleSet> sets;
    sets.push_back(MeshForProjection(MakeDrilledPlate(4)));
    sets.push_back(MakeGriddedBoxMesh(gp_Pnt(5, 5, -5), gp_Pnt(25, 25, 3), 6));
    sets.push_back(
        MeshForProjection(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -10), gp_Dir(0, 1, 1)), 4, 40).Shape()));
    const ModelData_Model model = MakeMeshModel(sets);
    for (const gp_Dir& direction : {theIso, gp_Dir(0, 0, 1), gp_Dir(1, 0.3, -0.2)}) {
        const auto serial = LoadPolyGenerator(model, false, true);
        const auto parallel = LoadPolyGenerator(model, true, true);
        serial->Perform(MeshViewPlane(direction));
        parallel->Perform(MeshViewPlane(direction));
        const auto a = serial->Result();
        const auto b = parallel->Result();
        ASSERT_GT(a->Curves().size(), 100u);
        EXPECT_EQ(Segments(*a), Segments(*b));
        EXPECT_EQ(a->Groups(), b->Groups());
    }
}
