// The model-rebuild visitor: walks a model and builds a new scene graph of the same
// shape, asking a part processor for every new part.
#ifndef VORNA_MODELSIMPLIFIERIMPL_MODELPROCESSOR_HXX
#define VORNA_MODELSIMPLIFIERIMPL_MODELPROCESSOR_HXX

#include "AdvancedGeomImpl_PartProcessor.hxx"
#include "ModelSimplifierImpl_TransformationStack.hxx"

#include <ModelData/ModelData_Model.hxx>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorna {
namespace internal {

// Serves one walk: construct it, let the input model Accept it, then read OutputModel()
// and Layers(). The input model is only read.
//
// Shared mode (the default) processes each distinct source part and assembly once and
// reuses its result, null results included, at every further occurrence, so instancing
// survives; a reused part is processed with the first occurrence's accumulated
// transformation. Per-occurrence mode builds a new part and a new assembly for every
// occurrence, each part processed with its own accumulated transformation.
//
// Names, appearances, property tables and layers are copied onto every surviving new
// element. Parts whose processor result is null, assemblies left without instances and
// instances left without a reference are dropped, so empty branches vanish upwards.
class ModelSimplifierImpl_ModelProcessor : public ModelData_Model::VoidElementVisitor
{
public:
    // `processor` is not owned and must outlive the walk; a null pointer throws
    // std::invalid_argument.
    explicit ModelSimplifierImpl_ModelProcessor(AdvancedGeomImpl_PartProcessor* processor);

    void Visit(const ModelData_Part& part) override;
    bool VisitEnter(const ModelData_Instance& instance) override;
    bool VisitEnter(const ModelData_Assembly& assembly) override;
    void VisitLeave(const ModelData_Instance& instance) override;
    void VisitLeave(const ModelData_Assembly& assembly) override;

    // Copies appearance, property table and layer memberships of `source` onto `target`
    // and records the layers. Repeating it for the same pair adds nothing.
    void CopySceneGraphElementAttributes(const ModelData_SceneGraphElement& source,
                                         ModelData_SceneGraphElement& target);

    // Off after construction; set before the walk.
    bool PerOccurrence() const { return myPerOccurrence; }
    void SetPerOccurrence(bool perOccurrence) { myPerOccurrence = perOccurrence; }

    // The rebuilt model (its name is empty).
    const ModelData_Model& OutputModel() const { return myOutput; }
    // Every layer of a surviving element, once each, in the order first met.
    const std::vector<ModelData_Layer>& Layers() const { return myLayers; }

private:
    // Makes `element` the reference of the enclosing new instance, or a root.
    void AttachToParent(const ModelData_SceneGraphElement& element);

    ModelData_Model myOutput;
    AdvancedGeomImpl_PartProcessor* myProcessor;
    // Source part or assembly -> its new element (shared mode only); a null value
    // records a part whose processor result was null.
    std::unordered_map<ModelData_SceneGraphElement, ModelData_SceneGraphElement, Base_HandleHash> myElementMap;
    // The new assemblies and instances now open, innermost last.
    std::vector<ModelData_SceneGraphElement> myElementStack;
    std::vector<ModelData_Layer> myLayers;
    std::unordered_set<ModelData_Layer, Base_HandleHash> myLayerSet;
    bool myPerOccurrence = false;
    ModelSimplifierImpl_TransformationStack myTransformations;
};

} // namespace internal
} // namespace vorna

#endif
