// The empty projection result.
#include "ModelProjectorImpl_ProjectedModel.hxx"

namespace vorna {
namespace internal {

std::shared_ptr<ModelProjectorImpl_ProjectedModel> CreateEmptyProjectedModel()
{
    return std::make_shared<ModelProjectorImpl_ProjectedModel>();
}

} // namespace internal
} // namespace vorna
