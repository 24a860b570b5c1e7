// The state that ModelProjector_Projector handles share, and the projector's sequence.
#ifndef VORNA_MODELPROJECTORIMPL_PROJECTOR_HXX
#define VORNA_MODELPROJECTORIMPL_PROJECTOR_HXX

#include "ModelProjectorImpl_GeneratorFactory.hxx"
#include "ModelProjectorImpl_GeneratorKind.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"
#include "ModelProjectorImpl_ProjectionGenerator.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <functional>
#include <memory>

namespace vorna {
namespace internal {

class ModelProjectorImpl_Projector
{
public:
    using GeneratorCreator =
        std::function<std::shared_ptr<ModelProjectorImpl_ProjectionGenerator>(ModelProjectorImpl_GeneratorKind)>;

    // Chooses the generator kind for the model; for a model with a B-rep or a triangle
    // mesh, keeps the model, replaces the generator by a new one made by `create`, hands
    // it the parameters and loads it. A model with neither changes nothing.
    void LoadModel(const ModelData_Model& model, const GeneratorCreator& create = CreateProjectionGenerator);

    // The loaded generator's result for the plane, or the empty result when no generator
    // is loaded. Throws std::invalid_argument on a null plane while one is loaded.
    std::shared_ptr<ModelProjectorImpl_ProjectedModel> Perform(const ModelData_Plane& plane);

    // Projects as Perform (plane) does and replaces the drawing of `target` by the
    // projection's drawing; nothing else of `target` is read or changed.
    void Perform(const ModelData_Plane& plane, ModelData_Model& target);

    // Handed to every generator created at LoadModel.
    ModelProjector_ProjectorParameters Parameters;
    // Null until a model with a B-rep or a triangle mesh is loaded (and for a kind whose
    // generator is not part of this build).
    std::shared_ptr<ModelProjectorImpl_ProjectionGenerator> Generator;
    // The last model with a B-rep or a triangle mesh given to LoadModel.
    ModelData_Model Model;
};

} // namespace internal
} // namespace vorna

#endif
