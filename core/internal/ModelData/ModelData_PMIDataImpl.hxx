// Implementation of ModelData_PMIData: the item's kind and text.
#ifndef VORNA_MODELDATA_PMIDATAIMPL_HXX
#define VORNA_MODELDATA_PMIDATAIMPL_HXX

#include <Base/Base_HandledObject.hxx>
#include <ModelData/ModelData_PMIData.hxx>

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

} // namespace vorna

#endif
