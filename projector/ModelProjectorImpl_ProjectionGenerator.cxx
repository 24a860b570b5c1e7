// Shared services of the projection generators.
#include "ModelProjectorImpl_ProjectionGenerator.hxx"

namespace vorna {
namespace internal {

ModelProjectorImpl_ProjectionGenerator::~ModelProjectorImpl_ProjectionGenerator() = default;

std::shared_ptr<ModelProjector_BodyNameFormer> ModelProjectorImpl_ProjectionGenerator::BodyNameFormer() const
{
    const std::shared_ptr<ModelProjector_BodyNameFormer>& former = myParameters.BodyNameFormer();
    if (former) {
        return former;
    }
    // No former set: name bodies the built-in way rather than calling through null.
    return std::make_shared<ModelProjector_BodyNameFormer>();
}

} // namespace internal
} // namespace vorna
