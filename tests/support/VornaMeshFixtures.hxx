// Triangle-mesh fixtures and measures shared by the mesh tests, the decimation benchmark
// and the decimation example: OCCT meshes and STL files as triangle sets, a planar grid,
// closedness and finiteness checks, and a sampled symmetric Hausdorff distance.
#ifndef VORNA_TESTS_MESHFIXTURES_HXX
#define VORNA_TESTS_MESHFIXTURES_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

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

// Appends the triangles of an OCCT triangulation placed by `trsf`; a reversed face gets
// its corners swapped so that every normal points outwards.
inline void AppendTriangulation(const Handle(Poly_Triangulation)& mesh, const gp_Trsf& trsf, bool reversed,
                                std::vector<ModelData_Point>& points, std::vector<int>& indices)
{
    if (mesh.IsNull()) {
        return;
    }
    const int base = static_cast<int>(points.size());
    for (int i = 1; i <= mesh->NbNodes(); ++i) {
        points.emplace_back(mesh->Node(i).Transformed(trsf));
    }
    for (int i = 1; i <= mesh->NbTriangles(); ++i) {
        int n1, n2, n3;
        mesh->Triangle(i).Get(n1, n2, n3);
        if (reversed) {
            std::swap(n2, n3);
        }
        indices.push_back(base + n1 - 1);
        indices.push_back(base + n2 - 1);
        indices.push_back(base + n3 - 1);
    }
}

inline ModelData_IndexedTriangleSet MakeTriangleSet(const std::vector<ModelData_Point>& points,
                                                    const std::vector<int>& indices)
{
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
    return set;
}

// The triangulation of an OCCT mesh (one node per OCCT node, not welded further).
inline ModelData_IndexedTriangleSet TriangleSetFromTriangulation(const Handle(Poly_Triangulation)& mesh)
{
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    AppendTriangulation(mesh, gp_Trsf(), false, points, indices);
    return MakeTriangleSet(points, indices);
}

// Meshes the shape with BRepMesh and gathers every face into one set; faces keep their
// own nodes, so neighbouring faces meet through duplicated vertices until Merge welds them.
inline ModelData_IndexedTriangleSet MeshShape(const TopoDS_Shape& shape, double linearDeflection,
                                              double angularDeflection = 0.5)
{
    BRepMesh_IncrementalMesh mesher(shape, linearDeflection, Standard_False, angularDeflection);
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        AppendTriangulation(mesh, location.Transformation(), face.Orientation() == TopAbs_REVERSED, points, indices);
    }
    return MakeTriangleSet(points, indices);
}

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
inline ModelData_IndexedTriangleSet DecimateSet(const ModelData_IndexedTriangleSet& set,
                                                const ModelSimplifier_MeshSimplifierParameters& parameters =
                                                    ModelSimplifier_MeshSimplifierParameters())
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

// The squared distance from a point to the nearest triangle of a BVH triangulation.
class PointMeshSquareDistance
    : public BVH_Distance<double, 3, BVH_Vec3d, BVH_Triangulation<double, 3>>
{
public:
    Standard_Boolean RejectNode(const BVH_Vec3d& cornerMin, const BVH_Vec3d& cornerMax, double& metric) const override
    {
        metric = BVH_Tools<double, 3>::PointBoxSquareDistance(myObject, cornerMin, cornerMax);
        return RejectMetric(metric);
    }

    Standard_Boolean Accept(const Standard_Integer index, const double&) override
    {
        const BVH_Vec4i& t = myBVHSet->Elements[index];
        const double d = BVH_Tools<double, 3>::PointTriangleSquareDistance(
            myObject, myBVHSet->Vertices[t.x()], myBVHSet->Vertices[t.y()], myBVHSet->Vertices[t.z()]);
        if (d < myDistance) {
            myDistance = d;
            return Standard_True;
        }
        return Standard_False;
    }
};

// The largest distance from the samples of `from` (every vertex and every face centroid)
// to the surface of `to`.
inline double OneSidedDistance(const ModelData_IndexedTriangleSet& from, const ModelData_IndexedTriangleSet& to)
{
    if (to.NumberOfFaces() == 0 || from.NumberOfFaces() == 0) {
        return from.NumberOfFaces() == to.NumberOfFaces() ? 0.0 : HUGE_VAL;
    }
    BVH_Triangulation<double, 3> target(new BVH_BinnedBuilder<double, 3, 32>(4, 32));
    for (const ModelData_Point& p : to.Coordinates()) {
        target.Vertices.push_back(BVH_Vec3d(p.X(), p.Y(), p.Z()));
    }
    const std::vector<int>& ti = to.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < ti.size(); ++f) {
        target.Elements.push_back(BVH_Vec4i(ti[3 * f], ti[3 * f + 1], ti[3 * f + 2], 0));
    }
    target.MarkDirty();
    target.BVH();

    std::vector<BVH_Vec3d> samples;
    for (const ModelData_Point& p : from.Coordinates()) {
        samples.emplace_back(p.X(), p.Y(), p.Z());
    }
    const std::vector<int>& fi = from.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < fi.size(); ++f) {
        const ModelData_Point& a = from.Coordinate(fi[3 * f]);
        const ModelData_Point& b = from.Coordinate(fi[3 * f + 1]);
        const ModelData_Point& c = from.Coordinate(fi[3 * f + 2]);
        samples.emplace_back((a.X() + b.X() + c.X()) / 3, (a.Y() + b.Y() + c.Y()) / 3, (a.Z() + b.Z() + c.Z()) / 3);
    }
    const int chunks = 64;
    std::vector<double> worst(chunks, 0.0);
    OSD_Parallel::For(0, chunks, [&](int chunk) {
        const std::size_t begin = samples.size() * chunk / chunks, end = samples.size() * (chunk + 1) / chunks;
        for (std::size_t i = begin; i < end; ++i) {
            // A query object starts from an infinite distance: one per sample.
            PointMeshSquareDistance query;
            query.SetBVHSet(&target);
            query.SetObject(samples[i]);
            worst[chunk] = std::max(worst[chunk], query.ComputeDistance());
        }
    });
    return std::sqrt(*std::max_element(worst.begin(), worst.end()));
}

// The sampled symmetric Hausdorff distance between two meshes.
inline double SampledHausdorff(const ModelData_IndexedTriangleSet& a, const ModelData_IndexedTriangleSet& b)
{
    return std::max(OneSidedDistance(a, b), OneSidedDistance(b, a));
}

} // namespace test
} // namespace vorna

#endif
