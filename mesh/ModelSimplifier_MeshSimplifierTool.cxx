// The mesh simplifier's tool: forwards to the held simplifier.
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>

#include "ModelSimplifierImpl_MeshSimplifierTool.hxx"

namespace vorna {

ModelSimplifier_MeshSimplifierTool::ModelSimplifier_MeshSimplifierTool()
    : myToolImpl(new internal::ModelSimplifierImpl_MeshSimplifierTool)
{
}

// Defaulted here, where the include above makes the implementation type complete, as deleting it
// through an owning pointer needs.
ModelSimplifier_MeshSimplifierTool::~ModelSimplifier_MeshSimplifierTool() = default;

ModelData_Model ModelSimplifier_MeshSimplifierTool::Perform(const ModelData_Model& model) const
{
    // Throws std::invalid_argument on a null model; the decimation settings are worked out anew
    // from each model's box and the current parameters.
    return myToolImpl->Simplifier.Perform(model);
}

void ModelSimplifier_MeshSimplifierTool::SetParameters(const ModelSimplifier_MeshSimplifierParameters& parameters)
{
    myToolImpl->Simplifier.SetParameters(parameters);
}

const ModelSimplifier_MeshSimplifierParameters& ModelSimplifier_MeshSimplifierTool::Parameters() const
{
    return myToolImpl->Simplifier.Parameters();
}

} // namespace vorna
