// The rebuild that every model-level tool's Perform runs once its part processor is built.
#ifndef VORNA_MODELSIMPLIFIERIMPL_REBUILDMODEL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_REBUILDMODEL_HXX

#include "AdvancedGeomImpl_PartProcessor.hxx"

#include <ModelData/ModelData_Model.hxx>

namespace vorna {
namespace internal {

// Walks `model` with a model processor driving `processor` (shared mode, or
// per-occurrence mode when `perOccurrence` is true), adds the layers of the surviving
// elements to the rebuilt model and returns it. The input model is never changed.
// Exceptions of the processor or of the core propagate; the partial result is discarded.
ModelData_Model ModelSimplifierImpl_RebuildModel(const ModelData_Model& model,
                                                 AdvancedGeomImpl_PartProcessor& processor, bool perOccurrence = false);

} // namespace internal
} // namespace vorna

#endif
