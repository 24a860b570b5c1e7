/*
 * Turns OCCT triangulations into flat lists of points and zero-based corner indices, and those
 * into triangle sets. The appending step is shared: a lone mesh passes through it once, a shape
 * once per face, with the lists growing from call to call.
 */
#include "VornaHelpers_Meshing.hxx"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <utility>

namespace vorna {
namespace helpers {

void AppendTriangulation(const Handle(Poly_Triangulation)& mesh, const gp_Trsf& trsf, bool reversed,
                         std::vector<ModelData_Point>& points, std::vector<int>& indices)
{
    // A face without a triangulation adds nothing, and the lists stay as they were.
    if (mesh.IsNull()) {
        return;
    }
    // OCCT counts nodes from 1 and each mesh starts afresh, so indices shift by the points already
    // held: with 8 points present, node 1 becomes 8 + 1 - 1 = 8.
    const int base = static_cast<int>(points.size());
    for (int i = 1; i <= mesh->NbNodes(); ++i) {
        points.emplace_back(mesh->Node(i).Transformed(trsf));
    }
    for (int i = 1; i <= mesh->NbTriangles(); ++i) {
        int n1 = 0, n2 = 0, n3 = 0;
        mesh->Triangle(i).Get(n1, n2, n3);
        if (reversed) {
            std::swap(n2, n3);
        }
        indices.push_back(base + n1 - 1);
        indices.push_back(base + n2 - 1);
        indices.push_back(base + n3 - 1);
    }
}

ModelData_IndexedTriangleSet MakeTriangleSet(const std::vector<ModelData_Point>& points,
                                             const std::vector<int>& indices)
{
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
    return set;
}

ModelData_IndexedTriangleSet TriangleSetFromTriangulation(const Handle(Poly_Triangulation)& mesh)
{
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    AppendTriangulation(mesh, gp_Trsf(), false, points, indices);
    return MakeTriangleSet(points, indices);
}

ModelData_IndexedTriangleSet MeshShape(const TopoDS_Shape& shape, double linearDeflection, double angularDeflection)
{
    // The constructor meshes at once and stores the triangulations on the shape's faces, where the
    // loop below reads them. Standard_False makes the linear deflection an absolute length.
    BRepMesh_IncrementalMesh mesher(shape, linearDeflection, Standard_False, angularDeflection);
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location location;
        // The nodes are in the face's own frame; location receives the placement that brings them
        // into the shape's.
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        AppendTriangulation(mesh, location.Transformation(), face.Orientation() == TopAbs_REVERSED, points, indices);
    }
    return MakeTriangleSet(points, indices);
}

} // namespace helpers
} // namespace vorna
