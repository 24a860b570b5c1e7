// The stack of accumulated transformations kept by the module's scene-graph visitors.
#ifndef VORNA_MODELSIMPLIFIERIMPL_TRANSFORMATIONSTACK_HXX
#define VORNA_MODELSIMPLIFIERIMPL_TRANSFORMATIONSTACK_HXX

#include <ModelData/ModelData_Transformation.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Seeded with one identity, so Top() is always defined during a walk: entering an
// instance pushes the parent's accumulated transformation times the instance's own,
// leaving it pops.
class ModelSimplifierImpl_TransformationStack
{
public:
    ModelSimplifierImpl_TransformationStack() : myStack(1) {}

    const ModelData_Transformation& Top() const { return myStack.back(); }

    // Pushes Top() * local (`local` applies first, then the parent's placement).
    void Push(const ModelData_Transformation& local) { myStack.push_back(Top().Multiplied(local)); }
    void Pop() { myStack.pop_back(); }

    // 1 between walks.
    std::size_t Size() const { return myStack.size(); }

private:
    std::vector<ModelData_Transformation> myStack;
};

} // namespace internal
} // namespace vorna

#endif
