// The model-rebuild visitor.
#include "ModelSimplifierImpl_ModelProcessor.hxx"

#include <stdexcept>

namespace vorna {
namespace internal {

ModelSimplifierImpl_ModelProcessor::ModelSimplifierImpl_ModelProcessor(AdvancedGeomImpl_PartProcessor* processor)
    : myOutput(Base_UTF16String()), myProcessor(processor)
{
    // Checked here because Visit calls the processor without testing the pointer again.
    if (!processor) {
        throw std::invalid_argument("ModelSimplifierImpl_ModelProcessor: a part processor is required");
    }
}

// Both callers reach this with the stack empty or a new instance at its back; an assembly has
// already popped itself by then.
void ModelSimplifierImpl_ModelProcessor::AttachToParent(const ModelData_SceneGraphElement& element)
{
    if (myElementStack.empty()) {
        myOutput.AddRoot(element);
    } else {
        ModelData_Instance::Cast(myElementStack.back()).SetReference(element);
    }
}

void ModelSimplifierImpl_ModelProcessor::Visit(const ModelData_Part& part)
{
    ModelData_Part newPart(nullptr);
    if (myPerOccurrence) {
        newPart = myProcessor->Process(part, myTransformations.Top());
    } else {
        const auto found = myElementMap.find(part);
        if (found != myElementMap.end()) {
            newPart = ModelData_Part::Cast(found->second);
        } else {
            newPart = myProcessor->Process(part, myTransformations.Top());
            // Null results are stored too, so a dropped part is not processed again at its next
            // occurrence.
            myElementMap.emplace(part, newPart);
        }
    }
    // The enclosing instance keeps a null reference, which makes VisitLeave drop it in turn.
    if (newPart.IsNull()) {
        return;
    }
    newPart.SetName(part.Name());
    CopySceneGraphElementAttributes(part, newPart);
    AttachToParent(newPart);
}

bool ModelSimplifierImpl_ModelProcessor::VisitEnter(const ModelData_Instance& instance)
{
    ModelData_Instance newInstance(instance.Name());
    newInstance.SetTransformation(instance.Transformation());
    // Pushed before the children are visited, so that Top() includes this instance when its part
    // is processed.
    myTransformations.Push(instance.Transformation());
    myElementStack.push_back(newInstance);
    return true;
}

bool ModelSimplifierImpl_ModelProcessor::VisitEnter(const ModelData_Assembly& assembly)
{
    if (!myPerOccurrence) {
        const auto found = myElementMap.find(assembly);
        if (found != myElementMap.end()) {
            // Built (or dropped) at an earlier occurrence: reuse it without a second visit.
            myElementStack.push_back(found->second);
            return false;
        }
    }
    const ModelData_Assembly newAssembly(assembly.Name());
    if (!myPerOccurrence) {
        // Registered while still empty. The map and the stack refer to the same element, so
        // instances added later are seen at each reuse.
        myElementMap.emplace(assembly, newAssembly);
    }
    // VisitLeave takes its element from the back of the stack, so both ways out of this method
    // push exactly one.
    myElementStack.push_back(newAssembly);
    return true;
}

void ModelSimplifierImpl_ModelProcessor::VisitLeave(const ModelData_Instance& instance)
{
    // Both stacks are popped before the drop test, so they stay balanced when the instance is
    // discarded.
    ModelData_SceneGraphElement newInstance = myElementStack.back();
    myElementStack.pop_back();
    myTransformations.Pop();
    if (ModelData_Instance::Cast(newInstance).Reference().IsNull()) {
        return;
    }
    CopySceneGraphElementAttributes(instance, newInstance);
    if (myElementStack.empty()) {
        myOutput.AddRoot(newInstance);
    } else {
        ModelData_Assembly::Cast(myElementStack.back()).AddInstance(ModelData_Instance::Cast(newInstance));
    }
}

void ModelSimplifierImpl_ModelProcessor::VisitLeave(const ModelData_Assembly& assembly)
{
    ModelData_SceneGraphElement newAssembly = myElementStack.back();
    myElementStack.pop_back();
    // Instances join only on leaving, so the count is final here. If an assembly's two instances
    // both refer to a dropped part, neither was added, the count is 0 and the assembly goes too. A
    // reused assembly that ended up empty is dropped again by the same test.
    if (ModelData_Assembly::Cast(newAssembly).NumberOfInstances() == 0) {
        return;
    }
    // Attributes are copied only after the drop test, so layers used solely by dropped elements
    // never reach Layers().
    CopySceneGraphElementAttributes(assembly, newAssembly);
    AttachToParent(newAssembly);
}

void ModelSimplifierImpl_ModelProcessor::CopySceneGraphElementAttributes(const ModelData_SceneGraphElement& source,
                                                                         ModelData_SceneGraphElement& target)
{
    const ModelData_Appearance appearance = source.Appearance();
    if (!appearance.IsNull()) {
        target.SetAppearance(appearance);
    }
    const ModelData_PropertyTable properties = source.Properties();
    if (!properties.IsNull()) {
        // The core attaches the same table only once, so a reused element met again
        // keeps a single table.
        target.AddProperties(properties);
    }
    for (ModelData_SceneGraphElement::LayerIterator it(source); it.HasNext();) {
        const ModelData_Layer& layer = it.Next();
        // Membership is recorded on the new element only: the shared layer object and
        // the input model's elements are untouched.
        target.AddToLayer(layer);
        // The set detects repeats, while the vector keeps the order of first meeting, which the
        // unordered set would lose.
        if (myLayerSet.insert(layer).second) {
            myLayers.push_back(layer);
        }
    }
}

} // namespace internal
} // namespace vorna
