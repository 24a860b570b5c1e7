// Getters and setters of the projector's parameters; no validation.
#include "ModelProjectorImpl_ProjectorParameters.hxx"

namespace vorna {

// The starting values are those that ModelProjectorImpl_ProjectorParameters gives its own members;
// none are set here.
ModelProjector_ProjectorParameters::ModelProjector_ProjectorParameters()
    : myImpl(std::make_shared<internal::ModelProjectorImpl_ProjectorParameters>())
{
}

bool ModelProjector_ProjectorParameters::ProcessImplicitIntersections() const
{
    return myImpl->ProcessImplicitIntersections;
}
// Like the other setters, this writes into the object behind myImpl and not into the handle, so
// whoever holds the same myImpl sees the change.
void ModelProjector_ProjectorParameters::SetProcessImplicitIntersections(bool value)
{
    myImpl->ProcessImplicitIntersections = value;
}

bool ModelProjector_ProjectorParameters::DiscardSmoothEdges() const
{
    return myImpl->DiscardSmoothEdges;
}
void ModelProjector_ProjectorParameters::SetDiscardSmoothEdges(bool value)
{
    myImpl->DiscardSmoothEdges = value;
}

ModelProjector_ProjectorParameters::ModeType ModelProjector_ProjectorParameters::Mode() const
{
    return myImpl->Mode;
}
void ModelProjector_ProjectorParameters::SetMode(ModeType value)
{
    myImpl->Mode = value;
}

bool ModelProjector_ProjectorParameters::AllowConcurrency() const
{
    return myImpl->AllowConcurrency;
}
void ModelProjector_ProjectorParameters::SetAllowConcurrency(bool value)
{
    myImpl->AllowConcurrency = value;
}

double ModelProjector_ProjectorParameters::SmoothEdgeAngle() const
{
    return myImpl->SmoothEdgeAngle;
}
// The number is kept as given, without unit conversion.
void ModelProjector_ProjectorParameters::SetSmoothEdgeAngle(double value)
{
    myImpl->SmoothEdgeAngle = value;
}

// Although the method is const, it hands out a modifiable reference to the stored pointer:
// assigning through it replaces the former just as SetBodyNameFormer does.
std::shared_ptr<ModelProjector_BodyNameFormer>& ModelProjector_ProjectorParameters::BodyNameFormer() const
{
    return myImpl->BodyNameFormer;
}

// Ownership is shared with the caller, and a null pointer is stored as it is.
void ModelProjector_ProjectorParameters::SetBodyNameFormer(const std::shared_ptr<ModelProjector_BodyNameFormer>& former)
{
    myImpl->BodyNameFormer = former;
}

} // namespace vorna
