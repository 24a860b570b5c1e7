// The rebuild that every model-level tool's Perform runs.
#include "ModelSimplifierImpl_RebuildModel.hxx"

#include "ModelSimplifierImpl_ModelProcessor.hxx"

#include <stdexcept>

namespace vorna {
namespace internal {

ModelData_Model ModelSimplifierImpl_RebuildModel(const ModelData_Model& model,
                                                 AdvancedGeomImpl_PartProcessor& processor, bool perOccurrence)
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifierImpl_RebuildModel: null model");
    }
    ModelSimplifierImpl_ModelProcessor visitor(&processor);
    // Must precede Accept: the visitor reads the mode from the first part or assembly on.
    visitor.SetPerOccurrence(perOccurrence);
    model.Accept(visitor);
    ModelData_Model result = visitor.OutputModel();
    // The walk records layer membership on elements only, so the layers themselves are added to
    // the model here, in the order first met.
    for (const ModelData_Layer& layer : visitor.Layers()) {
        result.AddLayer(layer);
    }
    return result;
}

} // namespace internal
} // namespace vorna
