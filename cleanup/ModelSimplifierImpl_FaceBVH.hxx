// Collection of every face occurrence of a model and the triangle hierarchy over them.
#ifndef VORNA_MODELSIMPLIFIERIMPL_FACEBVH_HXX
#define VORNA_MODELSIMPLIFIERIMPL_FACEBVH_HXX

#include "ModelSimplifierImpl_InternalFacesRemoverTool.hxx"

#include <ModelData/ModelData_Model.hxx>

namespace vorna {
namespace internal {

// Clears the tool's records, visibility map and refused bodies, stores `model` as the
// working model, appends one record per face occurrence of every body the predicate
// allows (bodies it refuses are remembered and give neither records nor obstacles),
// gives every recorded face a triangulation to read (made on copies: the model's shapes
// are left exactly as they were) and builds the hierarchy over all their
// triangles, placed in the world. Tolerances scale with the model box's diagonal,
// stored in ModelScale.
void PrepareFaceBVH(ModelSimplifierImpl_InternalFacesRemoverTool& tool, const ModelData_Model& model);

} // namespace internal
} // namespace vorna

#endif
