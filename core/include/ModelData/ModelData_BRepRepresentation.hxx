// The exact (B-rep) representation of a part: a list of bodies and per-shape attributes.
#ifndef VORNA_MODELDATA_BREPREPRESENTATION_HXX
#define VORNA_MODELDATA_BREPREPRESENTATION_HXX

#include <ModelData/ModelData_Appearance.hxx>
#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_PMIData.hxx>
#include <ModelData/ModelData_PropertyTable.hxx>

#include <vector>

namespace vorna {

class ModelData_BRepRepresentation : public ModelData_BaseObject
{
public:
    // A valid, empty representation.
    ModelData_BRepRepresentation();
    ModelData_BRepRepresentation(std::nullptr_t) {}
    // A representation holding one body made from the shape.
    explicit ModelData_BRepRepresentation(const ModelData_Shape& shape);

    // The bodies in order. Throws std::logic_error on a null representation (as all members do).
    const ModelData_BodyList& Get() const;
    // Appends a body made from the shape and returns it; a null shape throws std::invalid_argument.
    ModelData_Body Add(const ModelData_Shape& shape);

    // True when any shape (a body or a subshape) carries an attribute record.
    bool HasSubshapes() const;

    // Attributes of a shape, keyed by topological identity (orientation ignored).
    // Setting an attribute creates the shape's record when it has none.
    void SetName(const ModelData_Shape& shape, const Base_UTF16String& name);
    void SetAppearance(const ModelData_Shape& shape, const ModelData_Appearance& appearance);
    void SetPropertyTable(const ModelData_Shape& shape, const ModelData_PropertyTable& table);
    // Appends a PMI item to the shape's list.
    void AddPMIData(const ModelData_Shape& shape, const ModelData_PMIData& pmi);

    // Empty, null, null and empty when the shape has no record or no such attribute.
    Base_UTF16String Name(const ModelData_Shape& shape) const;
    ModelData_Appearance Appearance(const ModelData_Shape& shape) const;
    ModelData_PropertyTable PropertyTable(const ModelData_Shape& shape) const;
    std::vector<ModelData_PMIData> PMIData(const ModelData_Shape& shape) const;
};

} // namespace vorna

#endif
