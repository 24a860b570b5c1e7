#include "VornaBenchStages_Pipeline.hxx"

#include "ModelSimplifierImpl_ReadingMeshStore.hxx"
#include "ModelSimplifierImpl_Simplifier.hxx"

namespace vorna {
namespace bench {

std::vector<std::shared_ptr<ModelSimplifier_SimplifierTool>> PipelineTools(const ModelSimplifier_Simplifier& pipeline)
{
    const auto& tools = internal::ModelSimplifierImpl_Simplifier::ToolsOf(pipeline);
    return {tools.begin(), tools.end()};
}

struct ReadingMeshStore::Impl
{
    internal::ModelSimplifierImpl_ReadingMeshStore Store;
    std::unique_ptr<internal::ModelSimplifierImpl_ReadingMeshStore::Scope> Scope;
};

ReadingMeshStore::ReadingMeshStore(bool inScope) : myImpl(std::make_unique<Impl>())
{
    if (inScope) {
        myImpl->Scope = std::make_unique<internal::ModelSimplifierImpl_ReadingMeshStore::Scope>(myImpl->Store);
    }
}

ReadingMeshStore::~ReadingMeshStore() = default;

void ReadingMeshStore::Retain(const ModelData_Model& model)
{
    myImpl->Store.Retain(model);
}

} // namespace bench
} // namespace vorna
