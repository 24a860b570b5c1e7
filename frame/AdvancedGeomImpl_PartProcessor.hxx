// The model-rebuild frame's per-part strategy.
#ifndef VORNA_ADVANCEDGEOMIMPL_PARTPROCESSOR_HXX
#define VORNA_ADVANCEDGEOMIMPL_PARTPROCESSOR_HXX

#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_Transformation.hxx>

namespace vorna {
namespace internal {

class AdvancedGeomImpl_PartProcessor
{
public:
    virtual ~AdvancedGeomImpl_PartProcessor() {}

    // Returns the new part for a source part met with the accumulated transformation
    // of its occurrence. A null part drops the occurrence; a part without
    // representations stays. The processor sets no name or attributes (the frame
    // does) and never changes the source part.
    virtual ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation& trsf) = 0;
};

} // namespace internal
} // namespace vorna

#endif
