// Triangle-mesh fixtures and measures shared by the mesh tests, the decimation benchmark
// and the decimation example: OCCT meshes and STL files as triangle sets, a planar grid,
// closedness and finiteness checks, and a sampled symmetric Hausdorff distance.
#ifndef VORNA_TESTS_MESHFIXTURES_HXX
#define VORNA_TESTS_MESHFIXTURES_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <VornaHelpers_Measures.hxx>
#include <VornaHelpers_Meshing.hxx>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <BVH_BinnedBuilder.hxx>
#include <BVH_Distance.hxx>
#include <BVH_Tools.hxx>
#include <BVH_Triangulation.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorna {
namespace test {

// Conversions of OCCT triangulations and meshed shapes to triangle sets: the example
// helpers' (examples/helpers), so tests, benchmarks and the example measure alike.
using helpers::AppendTriangulation;
using helpers::MakeTriangleSet;
using helpers::MeshShape;
using helpers::TriangleSetFromTriangulation;

// An STL file as a triangle set; throws std::runtime_error when it cannot be read.
inline ModelData_IndexedTriangleSet ReadStl(const std::string& path)
{
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    if (mesh.IsNull()) {
        throw std::runtime_error("cannot read STL file " + path);
    }
    return TriangleSetFromTriangulation(mesh);
}

// A flat n x n grid of squares of edge `size` / n in the plane z = 0, two triangles per
// square, normals up.
inline ModelData_IndexedTriangleSet MakeGrid(int n, double size)
{
    std::vector<ModelData_Point> points;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            points.emplace_back(size * i / n, size * j / n, 0.0);
        }
    }
    std::vector<int> indices;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    return MakeTriangleSet(points, indices);
}

// Decimates one set with the mesh simplifier (through a representation of its own) and
// returns the set that comes back, or a null set when none does.
inline ModelData_IndexedTriangleSet
DecimateSet(const ModelData_IndexedTriangleSet& set,
            const ModelSimplifier_MeshSimplifierParameters& parameters = ModelSimplifier_MeshSimplifierParameters())
{
    ModelData_PolyRepresentation rep;
    rep.Add(set);
    ModelSimplifier_MeshSimplifier simplifier;
    simplifier.SetParameters(parameters);
    const ModelData_PolyRepresentation result = simplifier.Perform(rep);
    return result.Get().IsEmpty() ? ModelData_IndexedTriangleSet(nullptr)
                                  : ModelData_IndexedTriangleSet::Cast(result.Get().Element(0));
}

// Number of faces in which every undirected edge occurs, keyed by (low, high) index.
inline std::map<std::pair<int, int>, int> EdgeUse(const ModelData_IndexedTriangleSet& set)
{
    std::map<std::pair<int, int>, int> use;
    const std::vector<int>& v = set.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < v.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const int a = v[3 * f + c], b = v[3 * f + (c + 1) % 3];
            ++use[{std::min(a, b), std::max(a, b)}];
        }
    }
    return use;
}

// True when every edge belongs to exactly two faces that run along it in opposite
// directions (a closed, consistently oriented surface).
inline bool IsClosedAndOriented(const ModelData_IndexedTriangleSet& set)
{
    std::map<std::pair<int, int>, int> directed;
    const std::vector<int>& v = set.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < v.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            ++directed[{v[3 * f + c], v[3 * f + (c + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) {
            return false;
        }
    }
    return !directed.empty();
}

// True when some vertex is used by no face.
inline bool HasUnreferencedVertex(const ModelData_IndexedTriangleSet& set)
{
    std::vector<bool> used(set.NumberOfVertices(), false);
    for (int index : set.CoordinateIndices()) {
        used[index] = true;
    }
    return std::find(used.begin(), used.end(), false) != used.end();
}

// True when every coordinate, normal and UV coordinate is finite.
inline bool AllFinite(const ModelData_IndexedTriangleSet& set)
{
    for (const ModelData_Point& p : set.Coordinates()) {
        if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) {
            return false;
        }
    }
    for (const ModelData_Vectorf& n : set.Normals()) {
        if (!std::isfinite(n.X()) || !std::isfinite(n.Y()) || !std::isfinite(n.Z())) {
            return false;
        }
    }
    for (const ModelData_Point2d& uv : set.UVCoordinates()) {
        if (!std::isfinite(uv.X()) || !std::isfinite(uv.Y())) {
            return false;
        }
    }
    return true;
}

// The sampled one-sided and symmetric Hausdorff distances of the example helpers.
using helpers::OneSidedDistance;
using helpers::SampledHausdorff;

// The number of vertices whose faces form more than one fan: joined through the edges
// at the vertex that two of them share, they fall apart into several pieces (the
// vertex pinches sheets or cones together).
inline std::size_t PinchedVertices(const ModelData_IndexedTriangleSet& set)
{
    const std::vector<int>& v = set.CoordinateIndices();
    std::map<int, std::vector<std::size_t>> faces;
    for (std::size_t f = 0; 3 * f < v.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            faces[v[3 * f + c]].push_back(f);
        }
    }
    std::size_t pinched = 0;
    for (const auto& entry : faces) {
        const std::vector<std::size_t>& fan = entry.second;
        // Union-find over the fan; two faces join when they share a second vertex.
        std::vector<std::size_t> parent(fan.size());
        for (std::size_t k = 0; k < fan.size(); ++k) {
            parent[k] = k;
        }
        const auto root = [&parent](std::size_t k) {
            while (parent[k] != k) {
                k = parent[k] = parent[parent[k]];
            }
            return k;
        };
        for (std::size_t a = 0; a < fan.size(); ++a) {
            for (std::size_t b = a + 1; b < fan.size(); ++b) {
                bool shared = false;
                for (int c = 0; c < 3; ++c) {
                    const int x = v[3 * fan[a] + c];
                    for (int d = 0; d < 3; ++d) {
                        shared |= x != entry.first && x == v[3 * fan[b] + d];
                    }
                }
                if (shared) {
                    parent[root(a)] = root(b);
                }
            }
        }
        std::size_t pieces = 0;
        for (std::size_t k = 0; k < fan.size(); ++k) {
            pieces += root(k) == k;
        }
        pinched += pieces > 1;
    }
    return pinched;
}

// The shape meshed by BRepMesh with the UV coordinates of each face's nodes at its
// corners: positions welded where faces meet, so that the boundaries between faces (and
// a periodic face's seam) are UV seams.
inline ModelData_IndexedTriangleSet MeshShapeWithUVs(const TopoDS_Shape& shape, double linearDeflection,
                                                     double angularDeflection)
{
    const BRepMesh_IncrementalMesh mesher(shape, linearDeflection, Standard_False, angularDeflection, Standard_True);
    std::vector<ModelData_Point> points;
    std::vector<ModelData_Point2d> uvs;
    std::vector<int> indices;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull() || !mesh->HasUVNodes()) {
            continue;
        }
        const int base = static_cast<int>(points.size());
        for (int n = 1; n <= mesh->NbNodes(); ++n) {
            const gp_Pnt p = mesh->Node(n).Transformed(location.Transformation());
            points.emplace_back(p.X(), p.Y(), p.Z());
            const gp_Pnt2d uv = mesh->UVNode(n);
            uvs.emplace_back(uv.X(), uv.Y());
        }
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int t = 1; t <= mesh->NbTriangles(); ++t) {
            int a = 0, b = 0, c = 0;
            mesh->Triangle(t).Get(a, b, c);
            if (reversed) {
                std::swap(b, c);
            }
            indices.insert(indices.end(), {base + a - 1, base + b - 1, base + c - 1});
        }
    }
    // The UVs keep the unwelded corner indices; the positions are welded.
    ModelData_IndexedTriangleSet set = MakeTriangleSet(points, indices);
    set.AddUVCoordinates(uvs.data(), uvs.size(), indices.data(), indices.size());
    set.Merge();
    return set;
}

} // namespace test
} // namespace vorna

#endif
