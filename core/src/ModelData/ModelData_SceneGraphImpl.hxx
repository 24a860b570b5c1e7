// Implementation objects of the scene graph and its attributes (private to the core).
#ifndef VORNA_MODELDATA_SCENEGRAPHIMPL_HXX
#define VORNA_MODELDATA_SCENEGRAPHIMPL_HXX

#include <Base/Base_HandledObject.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <stdexcept>
#include <vector>

namespace vorna {
namespace internal {

class ModelData_AppearanceImpl : public Base_HandledObject
{
public:
    ModelData_Color Color;
};

class ModelData_PropertyTableImpl : public Base_HandledObject
{
public:
    std::vector<ModelData_PropertyTable::Entry> Entries;
};

class ModelData_LayerImpl : public Base_HandledObject
{
public:
    Base_UTF16String Name;
};

class ModelData_SceneGraphElementImpl : public Base_HandledObject
{
public:
    // Each derived constructor passes its own value, so a holder of the base class can tell which
    // derived class the object really is.
    enum class Kind
    {
        Part,
        Assembly,
        Instance
    };
    explicit ModelData_SceneGraphElementImpl(Kind kind) : ElementKind(kind) {}

    // Const because the kind belongs to the object's class: it is set once at construction and
    // also rules out assigning one element to another.
    const Kind ElementKind;
    Base_UTF16String Name;
    // Appearance and properties start as null handles, so an element that was given none differs
    // from one holding an empty table.
    ModelData_Appearance Appearance = nullptr;
    ModelData_PropertyTable Properties = nullptr;
    std::vector<ModelData_Layer> Layers;
};

class ModelData_PartImpl : public ModelData_SceneGraphElementImpl
{
public:
    ModelData_PartImpl() : ModelData_SceneGraphElementImpl(Kind::Part) {}
    ModelData_BRepRepresentation BRep = nullptr;
    // The index is the level of detail, 0 being the finest. A null slot means that the level has
    // no mesh.
    ModelData_PolyRepresentation Poly[3] = {nullptr, nullptr, nullptr}; // fine, medium, coarse
};

class ModelData_InstanceImpl : public ModelData_SceneGraphElementImpl
{
public:
    ModelData_InstanceImpl() : ModelData_SceneGraphElementImpl(Kind::Instance) {}
    ModelData_Transformation Transformation;
    // The element that Transformation places. Instances may share one element, so changing it
    // shows in all of them.
    ModelData_SceneGraphElement Reference;
};

class ModelData_AssemblyImpl : public ModelData_SceneGraphElementImpl
{
public:
    ModelData_AssemblyImpl() : ModelData_SceneGraphElementImpl(Kind::Assembly) {}
    std::vector<ModelData_Instance> Instances;
};

class ModelData_ModelImpl : public Base_HandledObject
{
public:
    Base_UTF16String Name;
    std::vector<ModelData_SceneGraphElement> Roots;
    std::vector<ModelData_Layer> Layers;
    ModelData_Drawing Drawing = nullptr;
};

// The implementation of a non-null handle; throws std::logic_error naming the class otherwise.
template <typename T>
T* CheckedImpl(const ModelData_BaseObject& object, const char* className)
{
    // Null is the only thing tested here. T is the caller's choice and must fit the class of the
    // object behind the handle.
    if (object.IsNull()) {
        throw std::logic_error(std::string(className) + ": the object is null");
    }
    return object.Impl<T>();
}

} // namespace internal
} // namespace vorna

#endif
