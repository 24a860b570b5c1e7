// Implementation object of the mesh simplifier.
#ifndef VORNA_MODELSIMPLIFIERIMPL_MESHSIMPLIFIER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_MESHSIMPLIFIER_HXX

#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_MeshSimplifier
{
public:
    // Shared with the caller after SetParameters.
    ModelSimplifier_MeshSimplifierParameters Parameters;
};

} // namespace internal
} // namespace vorna

#endif
