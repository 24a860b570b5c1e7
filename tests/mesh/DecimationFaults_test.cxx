// Decimation on meshes as users bring them: thin folds that invite fins, UV charts and
// smooth normals that must not tear, meshes far from unit size, non-finite vertices and
// placements.
#include "MeshTestShapes.hxx"
#include "VornaMeshFixtures.hxx"

#include <VornaHelpers_Measures.hxx>

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vorna;

namespace {

using test::DecimateSet;

ModelSimplifier_MeshSimplifierParameters Degree(int degree)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetDegreeOfSimplification(
        static_cast<ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType>(degree));
    return parameters;
}

ModelSimplifier_MeshSimplifierParameters Deviation(double deviation)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetMaxDeviation(deviation);
    return parameters;
}

ModelData_IndexedTriangleSet Scaled(const ModelData_IndexedTriangleSet& set, double scale)
{
    std::vector<ModelData_Point> points;
    for (const ModelData_Point& p : set.Coordinates()) {
        points.emplace_back(scale * p.X(), scale * p.Y(), scale * p.Z());
    }
    return test::MakeTriangleSet(points, set.CoordinateIndices());
}

std::size_t FacesOf(const ModelData_PolyRepresentation& rep)
{
    std::size_t faces = 0;
    for (const ModelData_PolyVertexSet& shape : rep.Get()) {
        const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
        faces += set.IsNull() ? 0 : set.NumberOfFaces();
    }
    return faces;
}

ModelData_PolyRepresentation RepOf(const ModelData_IndexedTriangleSet& set)
{
    ModelData_PolyRepresentation rep;
    rep.Add(set);
    return rep;
}

} // namespace

TEST(DecimationFaults, NoCollapseLeavesTwoFacesOnTheSameVertices)
{
    // Collapsing an inner edge B-C of the thin tube would close the two strips at A(k)
    // onto one pair of back-to-back faces; the collapse must be refused.
    const ModelData_IndexedTriangleSet tube = test::ThinTubeRing(24, 10.0, 2.0, 0.01);
    ASSERT_TRUE(test::IsClosedAndOriented(tube));
    for (const ModelSimplifier_MeshSimplifierParameters& parameters : {Degree(1), Degree(2), Deviation(1e9)}) {
        const ModelData_IndexedTriangleSet result = DecimateSet(tube, parameters);
        ASSERT_FALSE(result.IsNull());
        EXPECT_LT(result.NumberOfFaces(), tube.NumberOfFaces());
        EXPECT_EQ(test::RepeatedFaces(result), 0u);
        EXPECT_EQ(test::OverusedEdges(result), 0u);
        EXPECT_TRUE(test::IsClosedAndOriented(result));
    }
}

TEST(DecimationFaults, SmallClosedPiecesAreNeverDeletedWhole)
{
    // A closed piece stops collapsing before it falls below a tetrahedron, also next to
    // a large mesh whose size lets every edge of the small piece collapse.
    struct Case
    {
        const char* Name;
        std::vector<ModelData_Point> Points;
        std::vector<int> Faces;
    };
    const Case cases[] = {
        {"flat tetrahedron",
         {{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, {0.003, 0.003, 0.0005}},
         {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3}},
        {"flat octahedron",
         {{0.01, 0, 0}, {-0.01, 0, 0}, {0, 0.01, 0}, {0, -0.01, 0}, {0, 0, 0.0005}, {0, 0, -0.0005}},
         {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5}},
    };
    const ModelData_IndexedTriangleSet sphere = test::LatLongSphere(60, 30, 10.0, false);
    for (const Case& c : cases) {
        ASSERT_TRUE(test::IsClosedAndOriented(test::MakeTriangleSet(c.Points, c.Faces))) << c.Name;
        std::vector<ModelData_Point> points = sphere.Coordinates();
        std::vector<int> faces = sphere.CoordinateIndices();
        const int base = static_cast<int>(points.size());
        for (const ModelData_Point& p : c.Points) {
            points.emplace_back(p.X() + 20.0, p.Y(), p.Z());
        }
        for (int v : c.Faces) {
            faces.push_back(base + v);
        }
        for (double deviation : {1.0, 1e9}) {
            const ModelData_IndexedTriangleSet result =
                DecimateSet(test::MakeTriangleSet(points, faces), Deviation(deviation));
            ASSERT_FALSE(result.IsNull()) << c.Name;
            std::size_t small = 0;
            for (std::size_t f = 0; f < result.NumberOfFaces(); ++f) {
                small += result.Coordinate(f, 0).X() > 15.0;
            }
            EXPECT_GE(small, 4u) << c.Name << " " << deviation;
            EXPECT_TRUE(test::IsClosedAndOriented(result)) << c.Name << " " << deviation;
        }
    }
}

TEST(DecimationFaults, MeshesFarFromUnitSizeKeepTheirShape)
{
    // The settings follow the size of the model, so the strength differs between sizes,
    // but no size may delete or shred the mesh: it stays closed, finite and on the sphere.
    const ModelData_IndexedTriangleSet unit = test::LatLongSphere(200, 100, 1.0, false);
    ModelData_IndexedTriangleSet welded = unit.Clone();
    welded.Merge();
    for (double scale : {1e-9, 1e-6, 1e-3, 1.0, 1e4, 1e12}) {
        SCOPED_TRACE(scale);
        const ModelData_IndexedTriangleSet result = DecimateSet(Scaled(unit, scale));
        ASSERT_FALSE(result.IsNull());
        EXPECT_GE(result.NumberOfFaces(), 4u);
        EXPECT_LE(result.NumberOfFaces(), welded.NumberOfFaces());
        EXPECT_TRUE(test::IsClosedAndOriented(result));
        EXPECT_TRUE(test::AllFinite(result));
        EXPECT_LT(test::SampledHausdorff(Scaled(welded, scale), result), 0.1 * scale);
    }
}

TEST(DecimationFaults, UVChartsAndSmoothNormalsDoNotTear)
{
    // Corners that share one UV (one normal) before a collapse share one after it; the
    // seam of the sphere (u = 0 and u = 1 at one position) stays a seam.
    const ModelData_IndexedTriangleSet sphere = test::LatLongSphere(300, 150, 1.0);
    for (int degree = 0; degree <= 2; ++degree) {
        SCOPED_TRACE(degree);
        const ModelData_IndexedTriangleSet result = DecimateSet(sphere, Degree(degree));
        ASSERT_TRUE(result.HasUVCoordinates() && result.HasNormals());
        EXPECT_LT(result.NumberOfFaces(), sphere.NumberOfFaces());
        EXPECT_TRUE(test::AllFinite(result));
        // Away from the seam and the poles, every vertex has one UV and one normal.
        std::vector<bool> interior(result.NumberOfVertices(), true);
        for (std::size_t f = 0; f < result.NumberOfFaces(); ++f) {
            for (int c = 0; c < 3; ++c) {
                const ModelData_Point2d& uv = result.UVCoordinate(f, c);
                if (uv.X() < 0.02 || uv.X() > 0.98 || uv.Y() < 0.05 || uv.Y() > 0.95) {
                    interior[result.CoordinateIndex(f, c)] = false;
                }
            }
        }
        const auto counted = [&](int v) { return interior[v]; };
        const std::size_t tornUV = test::VerticesWithSeveralValues(
            result,
            [&](std::size_t f, int c) {
                const ModelData_Point2d& uv = result.UVCoordinate(f, c);
                return std::vector<double>{uv.X(), uv.Y()};
            },
            counted);
        const std::size_t tornNormal = test::VerticesWithSeveralValues(
            result,
            [&](std::size_t f, int c) {
                const ModelData_Vectorf& n = result.Normal(f, c);
                return std::vector<double>{n.X(), n.Y(), n.Z()};
            },
            counted);
        EXPECT_EQ(tornUV, 0u);
        EXPECT_EQ(tornNormal, 0u);
        EXPECT_LT(result.NumberOfUVCoordinates(), result.NumberOfVertices() * 11 / 10);
        // The seam stays: no face spans it (u from one side to the other), and the
        // vertices along it carry a UV of either side.
        std::map<int, std::set<int>> sides;
        for (std::size_t f = 0; f < result.NumberOfFaces(); ++f) {
            double lo = 1.0, hi = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double u = result.UVCoordinate(f, c).X();
                lo = std::min(lo, u);
                hi = std::max(hi, u);
                if (u < 0.02 || u > 0.98) {
                    sides[result.CoordinateIndex(f, c)].insert(u < 0.5 ? 0 : 1);
                }
            }
            EXPECT_LT(hi - lo, 0.5) << "face " << f;
        }
        std::size_t seamVertices = 0;
        for (const auto& entry : sides) {
            seamVertices += entry.second.size() == 2;
        }
        EXPECT_GT(seamVertices, 20u);
    }
}

// A seam vertex moves only along its seam: every vertex whose corners carry different
// UVs (or normals) after the decimation lies on the sphere's seam meridian (y = 0, x >= 0)
// or is a pole. The sphere is bent off round so that the optimal points of collapses
// lie off the surface's vertices.
TEST(DecimationFaults, SeamVerticesStayOnTheirSeam)
{
    ModelData_IndexedTriangleSet sphere = test::LatLongSphere(120, 60, 1.0);
    std::vector<ModelData_Point> points = sphere.Coordinates();
    for (ModelData_Point& p : points) {
        p = ModelData_Point(p.X() * (1.0 + 0.3 * p.Z()), p.Y(), p.Z());
    }
    ModelData_IndexedTriangleSet bent = test::MakeTriangleSet(points, sphere.CoordinateIndices());
    bent.AddUVCoordinates(sphere.UVCoordinates().data(), sphere.NumberOfUVCoordinates(),
                          sphere.UVCoordinateIndices().data(), sphere.UVCoordinateIndices().size());
    bent.AddNormals(sphere.Normals().data(), sphere.NumberOfNormals(), sphere.NormalIndices().data(),
                    sphere.NormalIndices().size());
    for (const bool force : {false, true}) {
        for (int degree = 0; degree <= 2; ++degree) {
            SCOPED_TRACE(std::to_string(degree) + (force ? " forced" : ""));
            ModelSimplifier_MeshSimplifierParameters parameters = Degree(degree);
            parameters.SetForceSimplification(force);
            const ModelData_IndexedTriangleSet result = DecimateSet(bent, parameters);
            ASSERT_FALSE(result.IsNull());
            // Degree 0 stops at four fifths of the faces.
            ASSERT_LE(result.NumberOfFaces(), bent.NumberOfFaces() * 4 / 5);
            std::map<int, std::set<std::pair<double, double>>> uvs;
            for (std::size_t f = 0; f < result.NumberOfFaces(); ++f) {
                for (int c = 0; c < 3; ++c) {
                    const ModelData_Point2d& uv = result.UVCoordinate(f, c);
                    uvs[result.CoordinateIndex(f, c)].insert({uv.X(), uv.Y()});
                }
            }
            std::size_t off = 0, seam = 0;
            for (const auto& entry : uvs) {
                if (entry.second.size() < 2) {
                    continue;
                }
                const ModelData_Point& p = result.Coordinate(static_cast<std::size_t>(entry.first));
                const bool pole = std::fabs(std::fabs(p.Z()) - 1.0) < 1e-12;
                const bool onSeam = std::fabs(p.Y()) < 1e-12 && p.X() >= -1e-12;
                off += !pole && !onSeam;
                seam += onSeam && !pole;
            }
            EXPECT_EQ(off, 0u);
            EXPECT_GT(seam, 3u);
        }
    }
}

// With ForceSimplification, border vertices move; a collapse of an inner edge between two
// border vertices (a rung of a strip, a neck between two holes) would pinch the sheet at
// one vertex. None is made, whatever the degree; the border edges stay borders.
TEST(DecimationFaults, ForcedCollapsesPinchNoVertex)
{
    struct Case
    {
        const char* Name;
        ModelData_IndexedTriangleSet Set;
    };
    const std::vector<Case> cases = {
        {"holed sheet", test::HoledSheet(30, 3.0)},
        {"holed flat sheet", test::HoledSheet(31, 0.0)},
        {"holed sheet in micrometres", Scaled(test::HoledSheet(30, 3.0), 1e-6)},
    };
    for (const Case& c : cases) {
        for (int degree = 0; degree <= 2; ++degree) {
            SCOPED_TRACE(std::string(c.Name) + " degree " + std::to_string(degree));
            ModelSimplifier_MeshSimplifierParameters parameters = Degree(degree);
            parameters.SetForceSimplification(true);
            const ModelData_IndexedTriangleSet result = DecimateSet(c.Set, parameters);
            ASSERT_FALSE(result.IsNull());
            EXPECT_LT(result.NumberOfFaces(), c.Set.NumberOfFaces());
            ASSERT_EQ(test::PinchedVertices(c.Set), 0u);
            EXPECT_EQ(test::PinchedVertices(result), 0u);
            EXPECT_EQ(test::OverusedEdges(result), 0u);
        }
    }
}

TEST(DecimationFaults, NonFiniteVerticesStayOutOfTheSettings)
{
    // A NaN or infinite vertex (with a face of its own) counts for nothing in the size of
    // the mesh: the rest decimates as it does without it, and the vertex is kept as it is.
    const ModelData_IndexedTriangleSet sphere = test::LatLongSphere(100, 50, 1.0, false);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::size_t plain = 0;
    for (const ModelData_Point& bad : {ModelData_Point(0, 0.1, 0.6), ModelData_Point(nan, 0, 0),
                                       ModelData_Point(inf, 0, 0), ModelData_Point(0, -inf, nan)}) {
        std::vector<ModelData_Point> points = sphere.Coordinates();
        std::vector<int> indices = sphere.CoordinateIndices();
        const int n = static_cast<int>(points.size());
        points.push_back(bad);
        points.emplace_back(0.0, 0.0, 0.5);
        points.emplace_back(0.0, 0.1, 0.5);
        indices.insert(indices.end(), {n, n + 1, n + 2});
        const ModelData_IndexedTriangleSet result = DecimateSet(test::MakeTriangleSet(points, indices));
        ASSERT_FALSE(result.IsNull());
        if (plain == 0) {
            // The same set with a finite vertex inside the sphere instead.
            plain = result.NumberOfFaces();
            EXPECT_LT(plain, sphere.NumberOfFaces() * 6 / 10);
            continue;
        }
        EXPECT_EQ(result.NumberOfFaces(), plain) << bad.X() << " " << bad.Y() << " " << bad.Z();
        std::size_t kept = 0;
        for (const ModelData_Point& p : result.Coordinates()) {
            kept += !std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z());
        }
        EXPECT_EQ(kept, 1u) << "the non-finite vertex is kept as it is";
    }
}

TEST(DecimationFaults, PlacementsThatOverflowStayOutOfTheSettings)
{
    // A placement that carries the mesh beyond the double range gives a box that cannot
    // be measured: it counts for nothing, and the other occurrence decides the settings.
    const ModelData_IndexedTriangleSet sphere = test::LatLongSphere(100, 50, 1.0, false);
    ModelData_Part part(Base_UTF16String("sphere"));
    part.AddRepresentation(RepOf(sphere));
    const std::size_t alone = FacesOf(ModelSimplifier_MeshSimplifier().Perform(RepOf(sphere)));

    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(part, ModelData_Transformation(), "near");
    gp_Trsf far;
    far.SetScale(gp_Pnt(0, 0, 0), 1e308);
    far.SetTranslationPart(gp_Vec(1e308, 0, 0));
    root.AddInstance(part, ModelData_Transformation(far), "far");
    ModelData_Model model;
    model.AddRoot(root);
    const ModelData_Model result = ModelSimplifier_MeshSimplifier().Perform(model);
    const ModelData_Assembly newRoot = ModelData_Assembly::Cast(result.Roots().at(0));
    const ModelData_Part newPart = ModelData_Part::Cast(newRoot.Instances().at(0).Reference());
    EXPECT_EQ(FacesOf(newPart.PolyRepresentation(ModelData_RM_Any)), alone);
}

TEST(DecimationFaults, DeviationsBelowTheFirstThresholdStopAfterTheFirstPass)
{
    // The passes stop after the first one whose threshold exceeds the deviation: zero and
    // tiny deviations give the first pass's output (negative and NaN ones are refused).
    const ModelData_IndexedTriangleSet sphere = test::LatLongSphere(100, 50, 1.0, false);
    const ModelData_IndexedTriangleSet first = DecimateSet(sphere, Deviation(0.0));
    EXPECT_LT(first.NumberOfFaces(), sphere.NumberOfFaces());
    for (double deviation : {1e-300, 1e-12}) {
        const ModelData_IndexedTriangleSet result = DecimateSet(sphere, Deviation(deviation));
        EXPECT_EQ(result.Coordinates(), first.Coordinates()) << deviation;
        EXPECT_EQ(result.CoordinateIndices(), first.CoordinateIndices()) << deviation;
    }
    EXPECT_LT(DecimateSet(sphere, Deviation(0.01)).NumberOfFaces(), first.NumberOfFaces());
}

// At strong reduction the error comes from the order of the collapses: a mesh holding a
// coarse sphere and a finely gridded flat plate can reach a fifth of its faces by
// collapsing on the plate alone, at no error. A decimator that takes, pass after pass,
// whatever lies below its growing threshold in mesh order (or overshoots the target in
// the last pass) cuts the sphere's facets down as well. Both orders of the two pieces in
// the set, at the degrees whose ratio the plate can reach.
TEST(DecimationFaults, StrongReductionSpendsTheCheapCollapsesFirst)
{
    const ModelData_IndexedTriangleSet sphere = test::LatLongSphere(32, 16, 1.0, false);
    std::vector<ModelData_Point> platePoints;
    std::vector<int> plateCorners;
    const int n = 60;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            platePoints.emplace_back(-3.0 + 6.0 * i / n, -3.0 + 6.0 * j / n, -2.0);
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            plateCorners.insert(plateCorners.end(), {a, b, d, a, d, c});
        }
    }
    for (const bool sphereFirst : {true, false}) {
        std::vector<ModelData_Point> points;
        std::vector<int> corners;
        const auto append = [&points, &corners](const std::vector<ModelData_Point>& p, const std::vector<int>& c) {
            const int offset = static_cast<int>(points.size());
            points.insert(points.end(), p.begin(), p.end());
            for (int index : c) {
                corners.push_back(index + offset);
            }
        };
        if (sphereFirst) {
            append(sphere.Coordinates(), sphere.CoordinateIndices());
        }
        append(platePoints, plateCorners);
        if (!sphereFirst) {
            append(sphere.Coordinates(), sphere.CoordinateIndices());
        }
        ModelData_IndexedTriangleSet set = test::MakeTriangleSet(points, corners);
        // Welded, as the simplifier welds it: the sphere's seam and poles close up.
        set.Merge();
        const auto sphereFacesOf = [](const ModelData_IndexedTriangleSet& mesh) {
            std::size_t faces = 0;
            for (std::size_t f = 0; f < mesh.NumberOfFaces(); ++f) {
                faces += mesh.Coordinate(static_cast<std::size_t>(mesh.CoordinateIndex(f, 0))).Z() > -1.5;
            }
            return faces;
        };
        for (const auto& [degree, ratio] : {std::pair<int, double>{1, 0.5}, std::pair<int, double>{2, 0.2}}) {
            SCOPED_TRACE(std::string(sphereFirst ? "sphere first, degree " : "plate first, degree ") +
                         std::to_string(degree));
            const ModelData_IndexedTriangleSet result = DecimateSet(set, Degree(degree));
            ASSERT_FALSE(result.IsNull());
            // The target is reached and not overshot by more than a collapse or two.
            const double target = ratio * static_cast<double>(set.NumberOfFaces());
            EXPECT_LE(static_cast<double>(result.NumberOfFaces()), target);
            EXPECT_GE(static_cast<double>(result.NumberOfFaces()), target - 4.0);
            // The faces off the plate are the sphere's: it keeps them all.
            EXPECT_EQ(sphereFacesOf(result), sphereFacesOf(set));
            EXPECT_LT(helpers::SampledHausdorff(set, result), 1e-9);
        }
    }
}
