// The one place that maps a generator kind to a generator class.
#include "ModelProjectorImpl_GeneratorFactory.hxx"
#include "ModelProjectorImpl_BRepProjectionGenerator.hxx"
#include "ModelProjectorImpl_PolyProjectionGenerator.hxx"

namespace vorna {
namespace internal {

std::shared_ptr<ModelProjectorImpl_ProjectionGenerator> CreateProjectionGenerator(ModelProjectorImpl_GeneratorKind kind)
{
    switch (kind) {
    case ModelProjectorImpl_GeneratorKind::BRep: return std::make_shared<ModelProjectorImpl_BRepProjectionGenerator>();
    case ModelProjectorImpl_GeneratorKind::Poly: return std::make_shared<ModelProjectorImpl_PolyProjectionGenerator>();
    case ModelProjectorImpl_GeneratorKind::None: break;
    }
    return nullptr;
}

} // namespace internal
} // namespace vorna
