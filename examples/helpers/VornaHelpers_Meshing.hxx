// B-rep shapes and OCCT triangulations as indexed triangle sets, for the example
// program and the benchmarks.
#ifndef VORNA_HELPERS_MESHING_HXX
#define VORNA_HELPERS_MESHING_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <Poly_Triangulation.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <vector>

namespace vorna {
namespace helpers {

// Appends the triangles of an OCCT triangulation placed by `trsf`; a reversed face gets
// its corners swapped so that every normal points outwards.
void AppendTriangulation(const Handle(Poly_Triangulation)& mesh, const gp_Trsf& trsf, bool reversed,
                         std::vector<ModelData_Point>& points, std::vector<int>& indices);

// A triangle set of the given points and corner indices (three per face).
ModelData_IndexedTriangleSet MakeTriangleSet(const std::vector<ModelData_Point>& points,
                                             const std::vector<int>& indices);

// The triangulation of an OCCT mesh (one vertex per OCCT node, not welded further).
ModelData_IndexedTriangleSet TriangleSetFromTriangulation(const Handle(Poly_Triangulation)& mesh);

// Meshes the shape with BRepMesh and gathers every face into one set; faces keep their
// own nodes, so neighbouring faces meet through duplicated vertices until Merge welds them.
ModelData_IndexedTriangleSet MeshShape(const TopoDS_Shape& shape, double linearDeflection,
                                       double angularDeflection = 0.5);

} // namespace helpers
} // namespace vorna

#endif
