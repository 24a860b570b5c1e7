// Implementation object of the mesh simplifier's tool.
#ifndef VORNA_MODELSIMPLIFIERIMPL_MESHSIMPLIFIERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_MESHSIMPLIFIERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_MeshSimplifierTool
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    ModelSimplifier_MeshSimplifier Simplifier;
};

} // namespace internal
} // namespace vorna

#endif
