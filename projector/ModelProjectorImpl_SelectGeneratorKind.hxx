// The choice of projection generator for a model being loaded.
#ifndef VORNA_MODELPROJECTORIMPL_SELECTGENERATORKIND_HXX
#define VORNA_MODELPROJECTORIMPL_SELECTGENERATORKIND_HXX

#include "ModelProjectorImpl_GeneratorKind.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

namespace vorna {
namespace internal {

// With Mode PreferPoly (1): the mesh generator when some part has a triangle mesh, else
// the B-rep generator when some part has a B-rep. With any other Mode the B-rep is looked
// for first. None when the model has neither.
ModelProjectorImpl_GeneratorKind SelectProjectionGeneratorKind(const ModelProjector_ProjectorParameters& parameters,
                                                               const ModelData_Model& model);

} // namespace internal
} // namespace vorna

#endif
