// Small models for the projector tests: parts with B-rep bodies, triangle meshes or polylines.
#ifndef VORNA_TESTS_PROJECTORTESTMODELS_HXX
#define VORNA_TESTS_PROJECTORTESTMODELS_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_PolyLineSet.hxx>

#include <VornaTestFixtures.hxx>

#include <string>
#include <vector>

namespace vorna {
namespace test {

// A triangle set with one triangle, or with vertices and no triangle.
inline ModelData_IndexedTriangleSet MakeTriangleSet(bool withTriangle = true)
{
    const ModelData_Point points[3] = {ModelData_Point(0, 0, 0), ModelData_Point(1, 0, 0), ModelData_Point(0, 1, 0)};
    const int indices[3] = {0, 1, 2};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points, 3, indices, withTriangle ? 3 : 0);
    return set;
}

// A polyline set with one polyline of two points.
inline ModelData_PolyLineSet MakePolyLineSet()
{
    const ModelData_Point points[2] = {ModelData_Point(0, 0, 0), ModelData_Point(1, 1, 1)};
    ModelData_PolyLineSet set;
    set.AddPolyLine(points, 2);
    return set;
}

// Adds a poly representation holding the shapes, at the given level of detail.
inline void AddPoly(ModelData_Part& part, const std::vector<ModelData_PolyVertexSet>& shapes,
                    ModelData_RepresentationMask lod = ModelData_RM_FineLOD)
{
    ModelData_PolyRepresentation rep;
    for (const auto& shape : shapes) {
        rep.Add(shape);
    }
    part.AddRepresentation(rep, lod);
}

// A part with a poly representation of the shapes and, when asked, a B-rep cube.
inline ModelData_Part MakePolyPart(const std::string& name, const std::vector<ModelData_PolyVertexSet>& shapes,
                                   bool withBRep = false)
{
    ModelData_Part part = withBRep ? MakePart(name, MakeCube(0, 0, 0, 1)) : ModelData_Part(Base_UTF16String(name));
    AddPoly(part, shapes);
    return part;
}

// A model whose one part has `bodies` B-rep bodies.
inline ModelData_Model MakeBRepModel(int bodies)
{
    ModelData_Part part{Base_UTF16String("part")};
    ModelData_BRepRepresentation rep;
    for (int i = 0; i < bodies; ++i) {
        rep.Add(ModelData_Shape(MakeCube(3.0 * i, 0, 0, 1)));
    }
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

inline ModelData_Model MakeModel(const std::vector<ModelData_SceneGraphElement>& roots)
{
    ModelData_Model model;
    for (const auto& root : roots) {
        model.AddRoot(root);
    }
    return model;
}

} // namespace test
} // namespace vorna

#endif
