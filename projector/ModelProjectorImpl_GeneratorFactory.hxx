// Creation of the projection generators.
#ifndef VORNA_MODELPROJECTORIMPL_GENERATORFACTORY_HXX
#define VORNA_MODELPROJECTORIMPL_GENERATORFACTORY_HXX

#include "ModelProjectorImpl_GeneratorKind.hxx"
#include "ModelProjectorImpl_ProjectionGenerator.hxx"

#include <memory>

namespace vorna {
namespace internal {

// A new, unloaded generator of the given kind, with default parameters and no body
// names. Null for ModelProjectorImpl_GeneratorKind::None and for a kind whose generator
// is not part of this build; the projector then yields the empty result.
std::shared_ptr<ModelProjectorImpl_ProjectionGenerator>
CreateProjectionGenerator(ModelProjectorImpl_GeneratorKind kind);

} // namespace internal
} // namespace vorna

#endif
