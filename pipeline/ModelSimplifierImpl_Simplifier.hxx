// The pipeline's implementation: the ordered tool list.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SIMPLIFIER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SIMPLIFIER_HXX

#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>

#include <Base/Base_Allocator.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_Simplifier
{
public:
    using ToolHandle = std::shared_ptr<ModelSimplifier_SimplifierTool>;
    using ToolList = std::vector<ToolHandle, Base_Allocator<ToolHandle>>;

    // The tools in running order; one object may occur several times.
    ToolList Tools;
    // Seconds each tool took in the last complete Perform, one per entry of Tools.
    std::vector<double> LastToolTimes;

    // The tool list of a pipeline handle (for the example, the benchmark and the tests,
    // which time or inspect the tools one by one).
    static const ToolList& ToolsOf(const ModelSimplifier_Simplifier& pipeline) { return pipeline.myImpl->Tools; }
};

} // namespace internal
} // namespace vorna

#endif
