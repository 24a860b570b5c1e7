/*
 * Goes through a fixed table of mesh levels and hands each mesh found in the source part to the
 * result under the same level.
 */
#include "ModelSimplifierImpl_PassMeshesThrough.hxx"

#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_RepresentationMask.hxx>

namespace vorna {
namespace internal {

namespace {

// The poly representation levels a part may carry.
constexpr ModelData_RepresentationMask THE_POLY_LEVELS[] = {ModelData_RM_FineLOD, ModelData_RM_MediumLOD,
                                                            ModelData_RM_CoarseLOD};

} // namespace

void PassMeshesThrough(const ModelData_Part& source, ModelData_Part& result)
{
    for (ModelData_RepresentationMask level : THE_POLY_LEVELS) {
        const ModelData_PolyRepresentation poly = source.PolyRepresentation(level);
        // A missing level is skipped, so a source without meshes leaves the result as it was.
        if (!poly.IsNull()) {
            result.AddRepresentation(poly, level);
        }
    }
}

} // namespace internal
} // namespace vorna
