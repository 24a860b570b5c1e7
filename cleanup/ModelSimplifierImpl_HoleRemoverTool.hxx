// Implementation object of hole removal: the predicate (from the base), then the
// parameters with their defaults, doubles first, then bools.
#ifndef VORNA_MODELSIMPLIFIERIMPL_HOLEREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_HOLEREMOVERTOOL_HXX

#include "ModelSimplifierImpl_SimplifierTool.hxx"

namespace vorna {
namespace internal {

class ModelSimplifierImpl_HoleRemoverTool : public ModelSimplifierImpl_SimplifierTool
{
public:
    double ExtentThreshold = 0.02;
    double VolumeThreshold = 0.005;
    double DiagonalThreshold = 0.05;
    bool PerformInterferenceCheck = true;
};

} // namespace internal
} // namespace vorna

#endif
