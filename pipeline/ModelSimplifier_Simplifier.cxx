#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>

#include "ModelSimplifierImpl_Simplifier.hxx"

#include <stdexcept>

namespace vorna {

ModelSimplifier_Simplifier::ModelSimplifier_Simplifier()
    : myImpl(std::allocate_shared<internal::ModelSimplifierImpl_Simplifier>(
          Base_Allocator<internal::ModelSimplifierImpl_Simplifier>()))
{
}

ModelSimplifier_Simplifier&
ModelSimplifier_Simplifier::AddTool(const std::shared_ptr<ModelSimplifier_SimplifierTool>& tool)
{
    // Refused here rather than failing later, in the middle of a Perform.
    if (!tool) {
        throw std::invalid_argument("ModelSimplifier_Simplifier::AddTool: empty tool handle");
    }
    myImpl->Tools.push_back(tool);
    return *this;
}

ModelData_Model ModelSimplifier_Simplifier::Perform(const ModelData_Model& model) const
{
    // The input itself, not a copy: an empty pipeline hands back the very model it got.
    ModelData_Model result = model;
    for (const std::shared_ptr<ModelSimplifier_SimplifierTool>& tool : myImpl->Tools) {
        result = tool->Perform(result);
    }
    return result;
}

} // namespace vorna
