// Names the bodies of a projected model; the names group the projected curves.
#ifndef VORNA_MODELPROJECTOR_BODYNAMEFORMER_HXX
#define VORNA_MODELPROJECTOR_BODYNAMEFORMER_HXX

#include <Base/Base_Allocator.hxx>
#include <Base/Base_String.hxx>
#include <ModelData/ModelData_Part.hxx>

#include <cstddef>

namespace vorna {

// The default former names a body by its part's identifier, a kind tag and the body's
// position: "<part uuid>/b_<index>" for the body at `index` of the part's B-rep body
// list, "<part uuid>/p_<index>" for the triangle set at `index` of its poly shapes.
// Two occurrences of one part therefore give equal names, and their curves fall into
// one group. Derive from this class to name bodies otherwise and set the former on
// the projector's parameters.
class ModelProjector_BodyNameFormer
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    virtual Base_String FormBRepBodyName(const ModelData_Part& part, std::size_t index);
    virtual Base_String FormPolyBodyName(const ModelData_Part& part, std::size_t index);
    virtual ~ModelProjector_BodyNameFormer() {}
};

} // namespace vorna

#endif
