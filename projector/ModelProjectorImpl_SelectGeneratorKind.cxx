// The generator choice: the preferred representation first, then the other one.
#include "ModelProjectorImpl_SelectGeneratorKind.hxx"

#include "ModelProjectorImpl_RepFinder.hxx"

namespace vorna {
namespace internal {

namespace {

// The finder is local because its found flag is never reset: reused for another model, it would
// keep the old answer.
template <typename Finder>
bool ModelHas(const ModelData_Model& model)
{
    Finder finder;
    model.Accept(finder);
    return finder.Found();
}

} // namespace

ModelProjectorImpl_GeneratorKind SelectProjectionGeneratorKind(const ModelProjector_ProjectorParameters& parameters,
                                                               const ModelData_Model& model)
{
    if (parameters.Mode() == ModelProjector_ProjectorParameters::PreferPoly) {
        if (ModelHas<ModelProjectorImpl_PolyRepFinder>(model)) {
            return ModelProjectorImpl_GeneratorKind::Poly;
        }
        // This second traversal runs only when no part has a triangle mesh; a single meshed part
        // among many B-rep parts selects Poly for the whole model.
        if (ModelHas<ModelProjectorImpl_BRepRepFinder>(model)) {
            return ModelProjectorImpl_GeneratorKind::BRep;
        }
        return ModelProjectorImpl_GeneratorKind::None;
    }
    // Here a single B-rep part is enough to choose BRep, even when the others carry only meshes.
    if (ModelHas<ModelProjectorImpl_BRepRepFinder>(model)) {
        return ModelProjectorImpl_GeneratorKind::BRep;
    }
    if (ModelHas<ModelProjectorImpl_PolyRepFinder>(model)) {
        return ModelProjectorImpl_GeneratorKind::Poly;
    }
    return ModelProjectorImpl_GeneratorKind::None;
}

} // namespace internal
} // namespace vorna
