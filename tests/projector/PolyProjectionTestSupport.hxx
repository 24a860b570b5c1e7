// Helpers of the mesh projection tests: mesh fixtures, running the mesh generator and
// measuring its result (the peer and the oracle are in VornaPolyProjectionOracles.hxx).
#ifndef VORNA_TESTS_POLYPROJECTIONTESTSUPPORT_HXX
#define VORNA_TESTS_POLYPROJECTIONTESTSUPPORT_HXX

#include "ModelProjectorImpl_PolyProjectionGenerator.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <VornaBRepOracles.hxx>
#include <VornaMeshFixtures.hxx>
#include <VornaPolyProjectionOracles.hxx>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vorna {
namespace test {

// The unit cube [0, s]^3 shifted by (x, y, z) as 12 outward triangles.
inline ModelData_IndexedTriangleSet MakeCubeMesh(double s = 1.0, double x = 0.0, double y = 0.0, double z = 0.0)
{
    std::vector<ModelData_Point> points;
    points.reserve(8);
    for (int k = 0; k < 8; ++k) {
        points.emplace_back(x + s * (k & 1), y + s * ((k >> 1) & 1), z + s * ((k >> 2) & 1));
    }
    const std::vector<int> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return MakeTriangleSet(points, indices);
}

// An axis-aligned box [lo, hi] with every face an n x n grid (two triangles per cell),
// each face with its own vertices, as a mesh made face by face comes.
inline ModelData_IndexedTriangleSet MakeGriddedBoxMesh(const gp_Pnt& lo, const gp_Pnt& hi, int n)
{
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int base = static_cast<int>(points.size());
            for (int j = 0; j <= n; ++j) {
                for (int i = 0; i <= n; ++i) {
                    double c[3];
                    c[axis] = side == 0 ? lo.Coord(axis + 1) : hi.Coord(axis + 1);
                    c[u] = lo.Coord(u + 1) + (hi.Coord(u + 1) - lo.Coord(u + 1)) * i / n;
                    c[v] = lo.Coord(v + 1) + (hi.Coord(v + 1) - lo.Coord(v + 1)) * j / n;
                    points.emplace_back(c[0], c[1], c[2]);
                }
            }
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const int a = base + j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                    if (side == 1) {
                        indices.insert(indices.end(), {a, b, d, a, d, c});
                    } else {
                        indices.insert(indices.end(), {a, d, b, a, c, d});
                    }
                }
            }
        }
    }
    return MakeTriangleSet(points, indices);
}

// The square [0, s]^2 at height z as two triangles (normal +Z).
inline ModelData_IndexedTriangleSet MakeSquareMesh(double s = 1.0, double z = 0.0)
{
    const std::vector<ModelData_Point> points = {ModelData_Point(0, 0, z), ModelData_Point(s, 0, z),
                                                 ModelData_Point(s, s, z), ModelData_Point(0, s, z)};
    return MakeTriangleSet(points, {0, 1, 2, 0, 2, 3});
}

// A model of one part whose poly representation holds the sets.
inline ModelData_Model MakeMeshModel(const std::vector<ModelData_IndexedTriangleSet>& sets,
                                     const std::string& name = "mesh")
{
    ModelData_Part part{Base_UTF16String(name)};
    ModelData_PolyRepresentation rep;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        rep.Add(set);
    }
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

inline ModelData_Plane MeshViewPlane(const gp_Dir& direction)
{
    return ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(direction.X(), direction.Y(), direction.Z()));
}

inline std::shared_ptr<internal::ModelProjectorImpl_PolyProjectionGenerator>
LoadPolyGenerator(const ModelData_Model& model, bool allowConcurrency = true, bool intersections = false)
{
    auto generator = std::make_shared<internal::ModelProjectorImpl_PolyProjectionGenerator>();
    ModelProjector_ProjectorParameters parameters;
    parameters.SetAllowConcurrency(allowConcurrency);
    parameters.SetProcessImplicitIntersections(intersections);
    generator->SetParameters(parameters);
    generator->LoadModel(model);
    return generator;
}

inline std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel>
ProjectMesh(const ModelData_Model& model, const gp_Dir& direction, bool allowConcurrency = true)
{
    const auto generator = LoadPolyGenerator(model, allowConcurrency);
    generator->Perform(MeshViewPlane(direction));
    return generator->Result();
}

// The total length of the result's (straight) curves.
inline double SegmentsLength(const internal::ModelProjectorImpl_ProjectedModel& result)
{
    double length = 0.0;
    for (const ModelData_Curve2d& curve : result.Curves()) {
        length += curve.StartPoint().Distance(curve.EndPoint());
    }
    return length;
}

// The 2D segments of a result, in order.
inline std::vector<std::array<double, 4>> Segments(const internal::ModelProjectorImpl_ProjectedModel& result)
{
    std::vector<std::array<double, 4>> segments;
    for (const ModelData_Curve2d& curve : result.Curves()) {
        const ModelData_Point2d a = curve.StartPoint(), b = curve.EndPoint();
        segments.push_back({a.X(), a.Y(), b.X(), b.Y()});
    }
    return segments;
}

} // namespace test
} // namespace vorna

#endif
