// Carries per-shape attributes (name, appearance, property table, PMI items) of a
// B-rep representation over to a rebuilt one, for the shapes that survive.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SUBSHAPEATTRIBUTES_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SUBSHAPEATTRIBUTES_HXX

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Shape.hxx>
#include <ModelData/ModelData_ShapeType.hxx>

namespace vorna {
namespace internal {

// Copies the record of `sourceShape` in `source` onto `targetShape` in `target` (the two
// shapes may differ): the name when not empty, the appearance and the property table
// when not null, and every PMI item appended in order. Nothing when there is no record.
void CopyShapeAttributes(const ModelData_BRepRepresentation& source, const ModelData_Shape& sourceShape,
                         ModelData_BRepRepresentation& target, const ModelData_Shape& targetShape);

// CopyShapeAttributes, then the records of the subshapes of `sourceShape` of kind
// `firstKind` and every smaller kind that survive in `targetShape` (same TShape and
// location, orientation ignored), each onto that same subshape. Each distinct subshape
// is copied once, however many times it occurs in the source shape. A `firstKind`
// past the vertex kind copies only the shape's own record.
void CopySubshapeAttributes(const ModelData_BRepRepresentation& source, const ModelData_Shape& sourceShape,
                            ModelData_BRepRepresentation& target, const ModelData_Shape& targetShape,
                            ModelData_ShapeType firstKind);

} // namespace internal
} // namespace vorna

#endif
