// The projector's sequence: choose and load a generator, then forward each projection.
#include "ModelProjectorImpl_Projector.hxx"

#include "AdvancedGeomImpl_ParameterChecks.hxx"
#include "ModelProjectorImpl_SelectGeneratorKind.hxx"

#include <ModelProjector/ModelProjector_ProjectedModel.hxx>

#include <stdexcept>

namespace vorna {
namespace internal {

void ModelProjectorImpl_Projector::LoadModel(const ModelData_Model& model, const GeneratorCreator& create)
{
    const ModelProjectorImpl_GeneratorKind kind = SelectProjectionGeneratorKind(Parameters, model);
    if (kind == ModelProjectorImpl_GeneratorKind::None) {
        return; // nothing to project: keep the previous model and generator
    }
    Model = model;
    // The old generator goes first: should the new one fail to load, nothing stays loaded.
    Generator = create(kind);
    if (Generator) {
        Generator->SetParameters(Parameters);
        Generator->LoadModel(model);
    }
}

std::shared_ptr<ModelProjectorImpl_ProjectedModel> ModelProjectorImpl_Projector::Perform(const ModelData_Plane& plane)
{
    if (!Generator || !Generator->IsLoaded()) {
        return CreateEmptyProjectedModel();
    }
    if (plane.IsNull()) {
        throw std::invalid_argument("ModelProjector_Projector::Perform: null plane");
    }
    // Read at every projection from the parameters the model was loaded with (their
    // setters store any value), so checked here: NaN would leave every sharp edge undrawn.
    AdvancedGeomImpl_CheckFiniteNonNegative(Generator->Parameters().SmoothEdgeAngle(),
                                            "ModelProjector_ProjectorParameters: SmoothEdgeAngle");
    Generator->Perform(plane);
    return Generator->Result();
}

void ModelProjectorImpl_Projector::Perform(const ModelData_Plane& plane, ModelData_Model& target)
{
    const ModelProjector_ProjectedModel projection(Perform(plane));
    target.SetDrawing(projection.ToDrawing());
}

} // namespace internal
} // namespace vorna
