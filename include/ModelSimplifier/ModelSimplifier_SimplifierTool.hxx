// Base of every tool that turns a model into a new model.
#ifndef VORNA_MODELSIMPLIFIER_SIMPLIFIERTOOL_HXX
#define VORNA_MODELSIMPLIFIER_SIMPLIFIERTOOL_HXX

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelSimplifier/ModelSimplifier_ShapePredicate.hxx>

#include <memory>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_SimplifierTool;
}

// A handle: copies share the implementation (parameters, predicate and working state),
// so one tool object, or any copy of it, must not run two Perform calls at once.
class ModelSimplifier_SimplifierTool
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    virtual ~ModelSimplifier_SimplifierTool() {}

    // Returns a new model; the input model is never changed. Every tool throws
    // std::invalid_argument on a null model and on a parameter that cannot mean anything
    // (NaN, an infinity, a negative size: the message names the parameter); a model with
    // nothing in it comes back empty; bodies with non-finite geometry are passed through
    // unchanged. Each tool's header says which parameters it checks.
    virtual ModelData_Model Perform(const ModelData_Model& model) const = 0;

    // Sets the predicate consulted by the clean-up tools; an empty pointer allows every
    // shape again. Tools without a base implementation consult no predicate: for them
    // this does nothing.
    void SetShapePredicate(const std::shared_ptr<ModelSimplifier_ShapePredicate>& predicate);

protected:
    ModelSimplifier_SimplifierTool() = default;
    explicit ModelSimplifier_SimplifierTool(std::shared_ptr<internal::ModelSimplifierImpl_SimplifierTool> impl)
        : myImpl(std::move(impl))
    {
    }

    std::shared_ptr<internal::ModelSimplifierImpl_SimplifierTool> myImpl;
};

} // namespace vorna

#endif
