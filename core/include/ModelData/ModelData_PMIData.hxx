// Product and manufacturing information attached to a shape.
#ifndef VORNA_MODELDATA_PMIDATA_HXX
#define VORNA_MODELDATA_PMIDATA_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_BaseObject.hxx>

namespace vorna {

namespace internal {

// A PMI item: its kind (for example "Dimension") and its textual content.
class ModelData_PMIDataImpl : public Base_HandledObject
{
public:
    ModelData_PMIDataImpl(const Base_UTF16String& kind, const Base_UTF16String& text) : myKind(kind), myText(text) {}
    const Base_UTF16String& Kind() const { return myKind; }
    const Base_UTF16String& Text() const { return myText; }

private:
    Base_UTF16String myKind;
    Base_UTF16String myText;
};

} // namespace internal

class ModelData_PMIData : public ModelData_BaseObject
{
public:
    ModelData_PMIData(const Base_UTF16String& kind, const Base_UTF16String& text);
    explicit ModelData_PMIData(std::shared_ptr<internal::ModelData_PMIDataImpl> impl)
        : ModelData_BaseObject(std::move(impl))
    {
    }
    ModelData_PMIData(std::nullptr_t) {}

    // Both throw std::logic_error on a null item.
    const Base_UTF16String& Kind() const;
    const Base_UTF16String& Text() const;
    std::shared_ptr<internal::ModelData_PMIDataImpl> PMIImpl() const
    {
        return std::static_pointer_cast<internal::ModelData_PMIDataImpl>(myImpl);
    }
};

} // namespace vorna

#endif
