// A product model: roots of a scene graph of assemblies, instances and parts, and its layers.
#ifndef VORNA_MODELDATA_MODEL_HXX
#define VORNA_MODELDATA_MODEL_HXX

#include <ModelData/ModelData_Assembly.hxx>
#include <ModelData/ModelData_Drawing.hxx>
#include <ModelData/ModelData_Instance.hxx>
#include <ModelData/ModelData_Part.hxx>

#include <vector>

namespace vorna {

class ModelData_Model : public ModelData_BaseObject
{
public:
    // A valid, empty model.
    explicit ModelData_Model(const Base_UTF16String& name = Base_UTF16String());
    ModelData_Model(std::nullptr_t) {}

    // All members throw std::logic_error on a null model.
    const Base_UTF16String& Name() const;
    void SetName(const Base_UTF16String& name);

    // Appends a root (part, assembly or instance); a null element throws std::invalid_argument.
    void AddRoot(const ModelData_SceneGraphElement& element);
    const std::vector<ModelData_SceneGraphElement>& Roots() const;
    std::size_t NumberOfRoots() const { return Roots().size(); }
    bool IsEmpty() const { return Roots().empty(); }

    // Adds a layer once (adding it again does nothing).
    void AddLayer(const ModelData_Layer& layer);
    const std::vector<ModelData_Layer>& Layers() const;

    // The model's drawing (shared, not copied), replacing the previous one; a null
    // drawing removes it. Drawing is null while the model has none.
    void SetDrawing(const ModelData_Drawing& drawing);
    ModelData_Drawing Drawing() const;

    // Visits the scene graph. Operations in slot order: the destructor, the part
    // visit, entering an instance, entering an assembly, leaving an instance,
    // leaving an assembly. An instance's reference and an assembly's instances are
    // visited only when the matching VisitEnter returns true; VisitLeave follows
    // every VisitEnter, whatever it returned.
    class ElementVisitor
    {
    public:
        virtual ~ElementVisitor() = default;
        virtual void Visit(const ModelData_Part& part) = 0;
        virtual bool VisitEnter(const ModelData_Instance& instance) = 0;
        virtual bool VisitEnter(const ModelData_Assembly& assembly) = 0;
        virtual void VisitLeave(const ModelData_Instance& instance) = 0;
        virtual void VisitLeave(const ModelData_Assembly& assembly) = 0;
    };

    // Enters everything and does nothing.
    class VoidElementVisitor : public ElementVisitor
    {
    public:
        void Visit(const ModelData_Part&) override {}
        bool VisitEnter(const ModelData_Instance&) override { return true; }
        bool VisitEnter(const ModelData_Assembly&) override { return true; }
        void VisitLeave(const ModelData_Instance&) override {}
        void VisitLeave(const ModelData_Assembly&) override {}
    };

    // Visits the roots in order.
    void Accept(ElementVisitor& visitor) const;
};

// Visits one element (and below) as Accept does for a root.
void ModelData_AcceptElement(const ModelData_SceneGraphElement& element, ModelData_Model::ElementVisitor& visitor);

} // namespace vorna

#endif
