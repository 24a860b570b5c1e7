// The settings of one decimation run, and their derivation from the size of the meshes
// and the mesh simplifier's parameters.
#ifndef VORNA_MODELSIMPLIFIERIMPL_DECIMATIONSETTINGS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_DECIMATIONSETTINGS_HXX

#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>

#include <ModelData/ModelData_Box.hxx>

namespace vorna {
namespace internal {

struct ModelSimplifierImpl_DecimationSettings
{
    // A triangle set's decimation ends after the pass whose error threshold exceeds this.
    double ErrorCap = 0.0;
    // Base exponent of the threshold schedule; the decimator adds log10 of the set's
    // face count to its own copy.
    double Aggressiveness = 0.0;
    // The decimation ends once live / initial triangles falls below this; 0 disables it.
    double TargetRatio = 0.0;
    // Border vertices may collapse, held back by weighted border-plane quadrics.
    bool Force = false;
};

// With x the mean edge length of `box`: a set maximum deviation gives the cap
// MaxDeviation and no target ratio; otherwise the degree of simplification gives the
// cap 0.05 k log10(x) + c and the ratio r (k, c, r = 1, 0.01, 0.8 for degree 0;
// 2, 0.9, 0.5 for degree 1 and any unknown degree; 3, 20, 0.2 for degree 2).
// Aggressiveness is log10(x) + 3 in both cases. A box of no extent gives minus
// infinity (nothing collapses); a never extended box gives infinity.
ModelSimplifierImpl_DecimationSettings
MakeDecimationSettings(const ModelData_Box& box, const ModelSimplifier_MeshSimplifierParameters& parameters);

} // namespace internal
} // namespace vorna

#endif
