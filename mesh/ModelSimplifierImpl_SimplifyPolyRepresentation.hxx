// Decimation of the triangle sets of one poly representation.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SIMPLIFYPOLYREPRESENTATION_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SIMPLIFYPOLYREPRESENTATION_HXX

#include "ModelSimplifierImpl_DecimationSettings.hxx"

#include <ModelData/ModelData_PolyRepresentation.hxx>

namespace vorna {
namespace internal {

// A new representation with the shapes of `source` in order: each triangle set welded
// (on a copy) and decimated on its own, sets without faces (welded or decimated)
// dropped, every other shape added as the same object. `source` and its shapes are never changed.
ModelData_PolyRepresentation SimplifyPolyRepresentation(const ModelData_PolyRepresentation& source,
                                                        const ModelSimplifierImpl_DecimationSettings& settings);

} // namespace internal
} // namespace vorna

#endif
