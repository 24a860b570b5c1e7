// The mesh (poly) representation of a part: an ordered list of poly shapes.
#ifndef VORNA_MODELDATA_POLYREPRESENTATION_HXX
#define VORNA_MODELDATA_POLYREPRESENTATION_HXX

#include <ModelData/ModelData_PolyShape.hxx>

namespace vorna {

class ModelData_PolyRepresentation : public ModelData_BaseObject
{
public:
    // A valid, empty representation.
    ModelData_PolyRepresentation();
    ModelData_PolyRepresentation(std::nullptr_t) {}

    // The shapes in order. Throws std::logic_error on a null representation (as Add does).
    const ModelData_PolyShapeList& Get() const;
    // Appends the shape (shared, not copied); a null shape throws std::invalid_argument.
    void Add(const ModelData_PolyVertexSet& shape);
};

} // namespace vorna

#endif
