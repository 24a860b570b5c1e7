// An instance: a placed occurrence of a part or an assembly.
#ifndef VORNA_MODELDATA_INSTANCE_HXX
#define VORNA_MODELDATA_INSTANCE_HXX

#include <ModelData/ModelData_SceneGraphElement.hxx>
#include <ModelData/ModelData_Transformation.hxx>

namespace vorna {

class ModelData_Instance : public ModelData_SceneGraphElement
{
public:
    // A valid instance with no reference and the identity transformation.
    ModelData_Instance();
    explicit ModelData_Instance(const Base_UTF16String& name);
    ModelData_Instance(const ModelData_SceneGraphElement& reference,
                       const ModelData_Transformation& trsf = ModelData_Transformation(),
                       const Base_UTF16String& name = Base_UTF16String());
    ModelData_Instance(std::nullptr_t) {}

    static ModelData_Instance Cast(const ModelData_SceneGraphElement& element);

    const ModelData_Transformation& Transformation() const;
    void SetTransformation(const ModelData_Transformation& trsf);

    // The referenced part or assembly; null until set. Referencing an instance, or an
    // assembly that contains this instance at any depth (a cycle), throws
    // std::invalid_argument.
    ModelData_SceneGraphElement Reference() const;
    void SetReference(const ModelData_SceneGraphElement& reference);
};

} // namespace vorna

#endif
