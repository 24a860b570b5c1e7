// The public projector: a handle that forwards to its implementation.
#include <ModelProjector/ModelProjector_Projector.hxx>

#include "ModelProjectorImpl_Projector.hxx"

#include <stdexcept>

namespace vorna {

ModelProjector_Projector::ModelProjector_Projector()
    : myImpl(std::make_shared<internal::ModelProjectorImpl_Projector>())
{
}

void ModelProjector_Projector::LoadModel(const ModelData_Model& model)
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelProjector_Projector::LoadModel: null model");
    }
    myImpl->LoadModel(model);
}

ModelProjector_ProjectedModel ModelProjector_Projector::Perform(const ModelData_Plane& plane)
{
    // The wrapping constructor turns a null result into an empty one, so the caller gets a usable
    // object.
    return ModelProjector_ProjectedModel(myImpl->Perform(plane));
}

void ModelProjector_Projector::Perform(const ModelData_Plane& plane, ModelData_Model& target)
{
    // Refused before projecting, as every null model is (the model itself would throw
    // std::logic_error only when the drawing is set, after the work).
    if (target.IsNull()) {
        throw std::invalid_argument("ModelProjector_Projector::Perform: null model as the target");
    }
    myImpl->Perform(plane, target);
}

// Stored on the same implementation object that both Perform overloads run on.
void ModelProjector_Projector::SetParameters(const ModelProjector_ProjectorParameters& parameters)
{
    myImpl->Parameters = parameters;
}

// Returns a reference to the stored parameters, so a later SetParameters shows through it.
const ModelProjector_ProjectorParameters& ModelProjector_Projector::Parameters() const
{
    return myImpl->Parameters;
}

} // namespace vorna
