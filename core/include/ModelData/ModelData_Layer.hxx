// A named layer. Membership is recorded on the elements (see
// ModelData_SceneGraphElement::AddToLayer), so adding an element to a layer
// never changes the layer object or any other model that uses it.
#ifndef VORNA_MODELDATA_LAYER_HXX
#define VORNA_MODELDATA_LAYER_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_BaseObject.hxx>

namespace vorna {

class ModelData_Layer : public ModelData_BaseObject
{
public:
    explicit ModelData_Layer(const Base_UTF16String& name = Base_UTF16String());
    ModelData_Layer(std::nullptr_t) {}

    // Throws std::logic_error on a null layer.
    const Base_UTF16String& Name() const;
    void SetName(const Base_UTF16String& name);
};

} // namespace vorna

#endif
