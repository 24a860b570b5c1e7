// Implementation object of internal-faces removal: the predicate (from the base), then the
// parameters with their defaults, doubles first, then bools.
#ifndef VORNA_MODELSIMPLIFIERIMPL_INTERNALFACESREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_INTERNALFACESREMOVERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_InternalFacesRemoverTool : public ModelSimplifierImpl_SimplifierTool
{
public:
    double AngularTolerance = 0.28;
    double LinearTolerance = 0.01;
    bool IsLinearToleranceRelative = true;
    bool PreserveSharing = true;
};

} // namespace internal
} // namespace vorna

#endif
