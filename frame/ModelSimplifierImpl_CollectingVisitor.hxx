// Base of the read-only visitors that gather per-occurrence data from a model.
#ifndef VORNA_MODELSIMPLIFIERIMPL_COLLECTINGVISITOR_HXX
#define VORNA_MODELSIMPLIFIERIMPL_COLLECTINGVISITOR_HXX

#include "ModelSimplifierImpl_TransformationStack.hxx"

#include <ModelData/ModelData_Model.hxx>

namespace vorna {
namespace internal {

// Enters every instance and assembly, so every occurrence of every part is visited
// once, and hands each part to VisitPart with the accumulated transformation of
// that occurrence (the product of the instance transformations from the root;
// identity for a root part). Derived classes override VisitPart only.
class ModelSimplifierImpl_CollectingVisitor : public ModelData_Model::VoidElementVisitor
{
public:
    void Visit(const ModelData_Part& part) final { VisitPart(part, myTransformations.Top()); }
    bool VisitEnter(const ModelData_Instance& instance) final
    {
        myTransformations.Push(instance.Transformation());
        return true;
    }
    void VisitLeave(const ModelData_Instance&) final { myTransformations.Pop(); }
    using ModelData_Model::VoidElementVisitor::VisitEnter;
    using ModelData_Model::VoidElementVisitor::VisitLeave;

protected:
    // One occurrence of `part`, placed by `trsf`.
    virtual void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) = 0;

private:
    ModelSimplifierImpl_TransformationStack myTransformations;
};

} // namespace internal
} // namespace vorna

#endif
