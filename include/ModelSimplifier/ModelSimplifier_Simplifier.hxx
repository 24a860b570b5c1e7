// A simplification pipeline: model-level tools run one after the other.
#ifndef VORNA_MODELSIMPLIFIER_SIMPLIFIER_HXX
#define VORNA_MODELSIMPLIFIER_SIMPLIFIER_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include <ModelData/ModelData_Model.hxx>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_Simplifier;
}

// Runs its tools in the order they were added, each on the previous tool's result. The
// same tool object may be added several times; it then runs at each of its places. A
// handle: copies share the tool list, and a tool that the caller also holds can still be
// tuned after it was added (the pipeline sees the change). The tools run on the caller's
// thread; one pipeline must not run two Perform calls at once.
class ModelSimplifier_Simplifier
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // An empty tool list.
    ModelSimplifier_Simplifier();

    // Appends the tool and returns this pipeline, so calls can be chained. An empty
    // handle throws std::invalid_argument and leaves the list unchanged.
    ModelSimplifier_Simplifier& AddTool(const std::shared_ptr<ModelSimplifier_SimplifierTool>& tool);

    // The last tool's result. An empty pipeline returns the very model it was given
    // (a handle to it, not a copy). Throws std::invalid_argument on a null model, also
    // with no tools; a tool's exception (std::invalid_argument for a parameter it refuses)
    // propagates at once, at that tool's turn, and a tool that returns a null model ends
    // the run with std::runtime_error naming its place. A model with nothing in it comes back
    // empty; bodies with non-finite geometry are passed through unchanged by every tool.
    ModelData_Model Perform(const ModelData_Model& model) const;

    // A read-only view of the pipeline, for reports and timing.
    // The number of tools, counting each place of a tool added several times.
    std::size_t NumberOfTools() const;
    // The tool at `index` (0-based, running order); throws std::out_of_range past the end.
    // The handle is the one that was added: tuning it tunes the pipeline.
    std::shared_ptr<ModelSimplifier_SimplifierTool> Tool(std::size_t index) const;
    // Wall-clock seconds each tool took in the last Perform of this pipeline (or of a copy),
    // one per place in running order. Empty before the first Perform, after an AddTool, and
    // after a Perform that a tool ended with an exception.
    std::vector<double> LastToolTimes() const;

private:
    friend class internal::ModelSimplifierImpl_Simplifier;
    std::shared_ptr<internal::ModelSimplifierImpl_Simplifier> myImpl;
};

} // namespace vorna

#endif
