// Base of the clean-up tools' implementation objects: the shape predicate they consult.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SIMPLIFIERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SIMPLIFIERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Shape.hxx>
#include <ModelSimplifier/ModelSimplifier_ShapePredicate.hxx>

#include <memory>

namespace vorna {

namespace internal {

// Base of the clean-up tools' implementation objects. The predicate is always
// the first member; a null predicate allows every shape.
class ModelSimplifierImpl_SimplifierTool
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS
    virtual ~ModelSimplifierImpl_SimplifierTool() {}

    std::shared_ptr<ModelSimplifier_ShapePredicate> Predicate;

    // The predicate's answers, true when there is no predicate.
    bool CanSimplifyShape(const ModelData_Shape& shape) const
    {
        return !Predicate || Predicate->CanSimplifyShape(shape);
    }
    bool CanSplitShape(const ModelData_Shape& shape) const { return !Predicate || Predicate->CanSplitShape(shape); }
};

} // namespace internal

} // namespace vorna

#endif
