// The tool base: the shape predicate is kept by the implementation object, which the
// public header only declares. This unit is also the base's virtual-table anchor.
#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include "ModelSimplifierImpl_SimplifierTool.hxx"

namespace vorna {

void ModelSimplifier_SimplifierTool::SetShapePredicate(const std::shared_ptr<ModelSimplifier_ShapePredicate>& predicate)
{
    if (myImpl) {
        myImpl->Predicate = predicate;
    }
}

} // namespace vorna
