// Caller-supplied filter deciding, body by body, which shapes a tool may change.
#ifndef VORNA_MODELSIMPLIFIER_SHAPEPREDICATE_HXX
#define VORNA_MODELSIMPLIFIER_SHAPEPREDICATE_HXX

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Shape.hxx>

namespace vorna {

class ModelSimplifier_ShapePredicate
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Asked before a clean-up tool changes a body; false leaves the body as it is.
    virtual bool CanSimplifyShape(const ModelData_Shape& shape) const = 0;
    // Asked by internal-faces removal for a closed shell with a visible face; false keeps all its faces.
    virtual bool CanSplitShape(const ModelData_Shape& shape) const = 0;
    virtual ~ModelSimplifier_ShapePredicate() {}
};

} // namespace vorna

#endif
