// Finders of parts with a B-rep or a triangle mesh.
#include "ModelProjectorImpl_RepFinder.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

namespace vorna {
namespace internal {

bool ModelProjectorImpl_HasTriangles(const ModelData_Part& part)
{
    const ModelData_PolyRepresentation rep = part.PolyRepresentation(ModelProjectorImpl_PolyRepMask);
    if (rep.IsNull()) {
        return false;
    }
    for (const ModelData_PolyVertexSet& shape : rep.Get()) {
        // Cast gives null for a point or polyline set, and an empty triangle set has no faces; in
        // both cases the scan goes on to the next shape.
        const ModelData_IndexedTriangleSet triangles = ModelData_IndexedTriangleSet::Cast(shape);
        if (!triangles.IsNull() && triangles.NumberOfFaces() > 0) {
            return true;
        }
    }
    return false;
}

void ModelProjectorImpl_PolyRepFinder::Visit(const ModelData_Part& part)
{
    // The flag is tested first, so parts still visited after a hit, such as siblings, cost no mesh
    // scan and cannot clear the result.
    if (!myFound && ModelProjectorImpl_HasTriangles(part)) {
        myFound = true;
    }
}

void ModelProjectorImpl_BRepRepFinder::Visit(const ModelData_Part& part)
{
    if (!myFound && !part.BRepRepresentation().IsNull()) {
        myFound = true;
    }
}

} // namespace internal
} // namespace vorna
