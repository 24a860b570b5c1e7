// Implementation object of the mesh simplifier's parameters.
#ifndef VORNA_MODELSIMPLIFIERIMPL_MESHSIMPLIFIERPARAMETERS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_MESHSIMPLIFIERPARAMETERS_HXX

#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_MeshSimplifierParameters
{
public:
    ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType DegreeOfSimplification =
        ModelSimplifier_MeshSimplifierParameters::Medium;
    double MaxDeviation = 0.75;
    bool ForceSimplification = false;
    // Set by every SetMaxDeviation; nothing clears it.
    bool MaxDeviationIsSet = false;

    // The object behind a parameters handle.
    static ModelSimplifierImpl_MeshSimplifierParameters& Of(const ModelSimplifier_MeshSimplifierParameters& parameters)
    {
        return *parameters.myImpl;
    }
};

} // namespace internal
} // namespace vorna

#endif
