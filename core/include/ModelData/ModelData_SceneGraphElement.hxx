// Scene-graph elements (parts, assemblies, instances) and their shared attributes.
#ifndef VORNA_MODELDATA_SCENEGRAPHELEMENT_HXX
#define VORNA_MODELDATA_SCENEGRAPHELEMENT_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_Appearance.hxx>
#include <ModelData/ModelData_Layer.hxx>
#include <ModelData/ModelData_PropertyTable.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

class ModelData_SceneGraphElement : public ModelData_BaseObject
{
public:
    // A null element.
    ModelData_SceneGraphElement() = default;
    ModelData_SceneGraphElement(std::nullptr_t) {}

    bool IsPart() const;
    bool IsAssembly() const;
    bool IsInstance() const;

    // All members below throw std::logic_error on a null element.
    const Base_UTF16String& Name() const;
    void SetName(const Base_UTF16String& name);

    // Null when the element has none.
    ModelData_Appearance Appearance() const;
    void SetAppearance(const ModelData_Appearance& appearance);

    // The element's property table, null when it has none.
    ModelData_PropertyTable Properties() const;
    // Attaches a property table. Adding the table the element already has does
    // nothing; adding another gives the element a new table holding the entries
    // of both (the argument's values win), leaving both tables unchanged.
    void AddProperties(const ModelData_PropertyTable& table);

    // Makes the element a member of the layer; adding it again does nothing.
    void AddToLayer(const ModelData_Layer& layer);
    // The layers the element belongs to, in the order it was added to them.
    const std::vector<ModelData_Layer>& Layers() const;

    class LayerIterator
    {
    public:
        explicit LayerIterator(const ModelData_SceneGraphElement& element) : myLayers(element.Layers()) {}
        bool HasNext() const { return myIndex < myLayers.size(); }
        const ModelData_Layer& Next() { return myLayers[myIndex++]; }

    private:
        std::vector<ModelData_Layer> myLayers;
        std::size_t myIndex = 0;
    };

protected:
    explicit ModelData_SceneGraphElement(std::shared_ptr<internal::Base_HandledObject> impl)
        : ModelData_BaseObject(std::move(impl))
    {
    }
};

} // namespace vorna

#endif
