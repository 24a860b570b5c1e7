// Parameters of the mesh simplifier: stores and reads; a deviation that cannot mean
// anything is refused when it is set.
#include "AdvancedGeomImpl_ParameterChecks.hxx"
#include "ModelSimplifierImpl_MeshSimplifierParameters.hxx"

namespace vorna {

using internal::ModelSimplifierImpl_MeshSimplifierParameters;

// make_shared value-initialises a fresh implementation for each new object, so the starting values
// are whatever that class gives its members.
ModelSimplifier_MeshSimplifierParameters::ModelSimplifier_MeshSimplifierParameters()
    : myImpl(std::make_shared<ModelSimplifierImpl_MeshSimplifierParameters>())
{
}

ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType
ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplification() const
{
    return myImpl->DegreeOfSimplification;
}

void ModelSimplifier_MeshSimplifierParameters::SetDegreeOfSimplification(DegreeOfSimplificationType degree)
{
    myImpl->DegreeOfSimplification = degree;
}

double ModelSimplifier_MeshSimplifierParameters::MaxDeviation() const
{
    return myImpl->MaxDeviation;
}

void ModelSimplifier_MeshSimplifierParameters::SetMaxDeviation(double deviation)
{
    internal::AdvancedGeomImpl_CheckFiniteNonNegative(deviation,
                                                      "ModelSimplifier_MeshSimplifierParameters: MaxDeviation");
    myImpl->MaxDeviation = deviation;
    myImpl->MaxDeviationIsSet = true;
}

bool ModelSimplifier_MeshSimplifierParameters::ForceSimplification() const
{
    return myImpl->ForceSimplification;
}

void ModelSimplifier_MeshSimplifierParameters::SetForceSimplification(bool force)
{
    myImpl->ForceSimplification = force;
}

} // namespace vorna
