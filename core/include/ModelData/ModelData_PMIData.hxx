// Product and manufacturing information attached to a shape.
#ifndef VORNA_MODELDATA_PMIDATA_HXX
#define VORNA_MODELDATA_PMIDATA_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_BaseObject.hxx>

namespace vorna {

namespace internal {
class ModelData_PMIDataImpl;
}

class ModelData_PMIData : public ModelData_BaseObject
{
public:
    ModelData_PMIData(const Base_UTF16String& kind, const Base_UTF16String& text);
    explicit ModelData_PMIData(std::shared_ptr<internal::ModelData_PMIDataImpl> impl);
    ModelData_PMIData(std::nullptr_t) {}

    // Both throw std::logic_error on a null item.
    const Base_UTF16String& Kind() const;
    const Base_UTF16String& Text() const;
    std::shared_ptr<internal::ModelData_PMIDataImpl> PMIImpl() const;
};

} // namespace vorna

#endif
