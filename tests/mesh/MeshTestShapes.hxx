// Meshes built for the decimation tests: a latitude-longitude sphere with a UV seam and
// smooth corner normals, and a thin closed tube whose edges invite fins; and the checks
// that go with them.
#ifndef VORNA_TESTS_MESHTESTSHAPES_HXX
#define VORNA_TESTS_MESHTESTSHAPES_HXX

#include "VornaMeshFixtures.hxx"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace vorna {
namespace test {

// A sphere of `radius` as a grid of `nu` x `nv` cells in longitude and latitude, UV =
// (i / nu, j / nv) at grid node (i, j). The nodes of the seam (i = 0 and i = nu) and of
// each pole row are distinct vertices at one position, so that the welded sphere has a
// UV seam along one meridian and one UV per pole triangle; with `normals`, every node
// carries its unit radial normal (one smooth surface).
inline ModelData_IndexedTriangleSet LatLongSphere(int nu, int nv, double radius, bool attributes = true)
{
    std::vector<ModelData_Point> points;
    std::vector<ModelData_Point2d> uvs;
    std::vector<ModelData_Vectorf> normals;
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            const double u = 2 * M_PI * (i % nu) / nu, v = M_PI * j / nv - M_PI / 2;
            // The poles exactly on the axis, so that each pole row welds into one vertex.
            const double r = j == 0 || j == nv ? 0.0 : std::cos(v);
            const double x = r * std::cos(u), y = r * std::sin(u), z = j == 0 ? -1.0 : j == nv ? 1.0 : std::sin(v);
            points.emplace_back(radius * x, radius * y, radius * z);
            uvs.emplace_back(static_cast<double>(i) / nu, static_cast<double>(j) / nv);
            normals.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        }
    }
    std::vector<int> indices;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const int a = j * (nu + 1) + i, b = a + 1, c = a + nu + 1, d = c + 1;
            if (j > 0) {
                indices.insert(indices.end(), {a, b, d});
            }
            if (j < nv - 1) {
                indices.insert(indices.end(), {a, d, c});
            }
        }
    }
    ModelData_IndexedTriangleSet set = MakeTriangleSet(points, indices);
    if (attributes) {
        set.AddUVCoordinates(uvs.data(), uvs.size(), indices.data(), indices.size());
        set.AddNormals(normals.data(), normals.size(), indices.data(), indices.size());
    }
    return set;
}

// A closed ring-shaped tube of `n` sections around the z axis, whose cross-section is a
// thin triangle: an outer vertex A at radius `radius` + `depth` and two inner vertices B
// and C at `radius`, `gap` apart in z. The strips A-B and C-A are split so that the two
// triangles on each edge A(k)-A(k + 1) have their third corners at B(k) and C(k): with B
// and C close, collapsing B(k)-C(k) would leave two triangles on the same three
// vertices, back to back.
inline ModelData_IndexedTriangleSet ThinTubeRing(int n, double radius, double depth, double gap)
{
    std::vector<ModelData_Point> points;
    for (int k = 0; k < n; ++k) {
        const double c = std::cos(2 * M_PI * k / n), s = std::sin(2 * M_PI * k / n);
        points.emplace_back((radius + depth) * c, (radius + depth) * s, 0.0); // A
        points.emplace_back(radius * c, radius * s, gap / 2);                 // B
        points.emplace_back(radius * c, radius * s, -gap / 2);                // C
    }
    std::vector<int> indices;
    for (int k = 0; k < n; ++k) {
        const int a = 3 * k, b = a + 1, c = a + 2;
        const int a1 = 3 * ((k + 1) % n), b1 = a1 + 1, c1 = a1 + 2;
        indices.insert(indices.end(), {a, a1, b, b, a1, b1}); // A-B strip, split along B(k)-A(k + 1)
        indices.insert(indices.end(), {b, b1, c1, b, c1, c}); // B-C strip
        indices.insert(indices.end(), {c, a1, a, c, c1, a1}); // C-A strip, split along C(k)-A(k + 1)
    }
    return MakeTriangleSet(points, indices);
}

// The number of faces whose three vertices are those of an earlier face, in any order.
inline std::size_t RepeatedFaces(const ModelData_IndexedTriangleSet& set)
{
    std::set<std::array<int, 3>> seen;
    std::size_t repeated = 0;
    const std::vector<int>& v = set.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < v.size(); ++f) {
        std::array<int, 3> key = {v[3 * f], v[3 * f + 1], v[3 * f + 2]};
        std::sort(key.begin(), key.end());
        repeated += !seen.insert(key).second;
    }
    return repeated;
}

// The number of edges that more than two faces use.
inline std::size_t OverusedEdges(const ModelData_IndexedTriangleSet& set)
{
    std::size_t overused = 0;
    for (const auto& use : EdgeUse(set)) {
        overused += use.second > 2;
    }
    return overused;
}

// The vertices at which the corners carry more than one distinct value of an attribute
// (`values(face, corner)` returns it as a vector of doubles), among the vertices that
// `counted(vertex)` admits.
template <typename Values, typename Counted>
std::size_t VerticesWithSeveralValues(const ModelData_IndexedTriangleSet& set, Values values, Counted counted)
{
    std::map<int, std::set<std::vector<double>>> byVertex;
    const std::vector<int>& v = set.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < v.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            if (counted(v[3 * f + c])) {
                byVertex[v[3 * f + c]].insert(values(f, c));
            }
        }
    }
    std::size_t several = 0;
    for (const auto& entry : byVertex) {
        several += entry.second.size() > 1;
    }
    return several;
}

// An n x n grid of unit cells on the paraboloid z = bend (x^2 + y^2) / n^2 with the
// cell (i, j) left out wherever i % 3 == 1 and j % 3 == 1: a sheet of small holes with
// necks of two cells between them, and inner vertices between the necks.
inline ModelData_IndexedTriangleSet HoledSheet(int n, double bend)
{
    std::vector<ModelData_Point> points;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            points.emplace_back(i, j, bend * (i * i + j * j) / (n * n));
        }
    }
    std::vector<int> indices;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            if (i % 3 == 1 && j % 3 == 1) {
                continue;
            }
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    return MakeTriangleSet(points, indices);
}

} // namespace test
} // namespace vorna

#endif
