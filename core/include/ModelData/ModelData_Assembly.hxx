// An assembly: an ordered list of instances.
#ifndef VORNA_MODELDATA_ASSEMBLY_HXX
#define VORNA_MODELDATA_ASSEMBLY_HXX

#include <ModelData/ModelData_Instance.hxx>

#include <vector>

namespace vorna {

class ModelData_Assembly : public ModelData_SceneGraphElement
{
public:
    // A valid, empty assembly.
    ModelData_Assembly();
    explicit ModelData_Assembly(const Base_UTF16String& name);
    ModelData_Assembly(std::nullptr_t) {}

    static ModelData_Assembly Cast(const ModelData_SceneGraphElement& element);

    // Appends the instance; a null instance, and an instance that references this
    // assembly directly or through sub-assemblies (a cycle), throw std::invalid_argument.
    void AddInstance(const ModelData_Instance& instance);
    // Creates an instance of `reference` with the transformation, appends and returns it.
    ModelData_Instance AddInstance(const ModelData_SceneGraphElement& reference,
                                   const ModelData_Transformation& trsf = ModelData_Transformation(),
                                   const Base_UTF16String& name = Base_UTF16String());
    std::size_t NumberOfInstances() const;
    const std::vector<ModelData_Instance>& Instances() const;
};

} // namespace vorna

#endif
