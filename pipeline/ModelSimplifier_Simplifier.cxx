#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>

#include "ModelSimplifierImpl_ReadingMeshStore.hxx"
#include "ModelSimplifierImpl_Simplifier.hxx"

#include <Base/Base_Assert.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>

#include <chrono>
#include <stdexcept>
#include <string>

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
    myImpl->LastToolTimes.clear();
    return *this;
}

ModelData_Model ModelSimplifier_Simplifier::Perform(const ModelData_Model& model) const
{
    // Refused whatever the tool list, as every tool refuses it: an empty pipeline would
    // otherwise hand the null model back as a result.
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_Simplifier::Perform: null model");
    }
    // The input itself, not a copy: an empty pipeline hands back the very model it got.
    ModelData_Model result = model;
    // The tools measure the same bodies again and again (small-bodies removal runs in
    // several passes, internal-faces removal sizes the model): one cache for the whole run
    // computes each body's exact box once. After each tool the boxes of bodies it replaced
    // are dropped, so the cache holds no earlier model alive.
    ModelAlgo_BoundingBoxCache boxes;
    const ModelAlgo_BoundingBoxCache::Scope scope(boxes);
    // Likewise the tools read the faces of the same bodies: one store of reading
    // triangulations meshes each body once for the run, pruned as the boxes are.
    internal::ModelSimplifierImpl_ReadingMeshStore meshes;
    const internal::ModelSimplifierImpl_ReadingMeshStore::Scope meshScope(meshes);
    myImpl->LastToolTimes.clear();
    std::vector<double> times;
    times.reserve(myImpl->Tools.size());
    for (const std::shared_ptr<ModelSimplifier_SimplifierTool>& tool : myImpl->Tools) {
        // AddTool refuses empty handles, so every place holds a tool.
        VORNA_ASSERT(tool != nullptr);
        const auto start = std::chrono::steady_clock::now();
        result = tool->Perform(result);
        // A tool of the caller's own (in C++, C# or Java) may hand back nothing: that would
        // reach the next tool as a null model, or the caller as a result that is no model.
        if (result.IsNull()) {
            throw std::runtime_error("ModelSimplifier_Simplifier::Perform: the tool at place " +
                                     std::to_string(times.size()) + " returned a null model");
        }
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        boxes.Retain(result);
        meshes.Retain(result);
    }
    myImpl->LastToolTimes = std::move(times);
    return result;
}

std::size_t ModelSimplifier_Simplifier::NumberOfTools() const
{
    return myImpl->Tools.size();
}

std::shared_ptr<ModelSimplifier_SimplifierTool> ModelSimplifier_Simplifier::Tool(std::size_t index) const
{
    if (index >= myImpl->Tools.size()) {
        throw std::out_of_range("ModelSimplifier_Simplifier::Tool: index " + std::to_string(index) + " of " +
                                std::to_string(myImpl->Tools.size()) + " tools");
    }
    return myImpl->Tools[index];
}

std::vector<double> ModelSimplifier_Simplifier::LastToolTimes() const
{
    return myImpl->LastToolTimes;
}

} // namespace vorna
