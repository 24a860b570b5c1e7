// The pipeline builder's implementation: the two presets and the predicate.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SIMPLIFIERBUILDER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SIMPLIFIERBUILDER_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>

#include <memory>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_SimplifierBuilder
{
public:
    ModelSimplifier_SimplifierBuilder::SimplificationLevel Level = ModelSimplifier_SimplifierBuilder::Level_Medium;
    ModelSimplifier_SimplifierBuilder::SimplifiedFeatureSize FeatureSize =
        ModelSimplifier_SimplifierBuilder::FeatureSize_Small;
    std::shared_ptr<ModelSimplifier_ShapePredicate> Predicate;
};

} // namespace internal
} // namespace vorna

#endif
