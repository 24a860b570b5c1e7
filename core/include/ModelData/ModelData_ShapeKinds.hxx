// The kinds of ModelData_Shape: each wraps an OCCT shape of that kind.
// Cast throws std::invalid_argument when the shape is not of that kind.
#ifndef VORNA_MODELDATA_SHAPEKINDS_HXX
#define VORNA_MODELDATA_SHAPEKINDS_HXX

#include <ModelData/ModelData_Shape.hxx>

#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

namespace vorna {

namespace internal {
// Throws std::invalid_argument naming the expected kind.
[[noreturn]] void ModelData_ThrowShapeKindMismatch(const char* expected);
} // namespace internal

// Generates one typed wrapper per kind. The wrapper adds no data members, so copying it into a
// ModelData_Shape loses only the static type, and Cast recovers it. Cast tests the kind before
// calling Downcast; a null shape has the kind ModelData_ST_Undefined, so it ends in the mismatch
// exception too. The typed ToOCC hides the base one and is not virtual: through a ModelData_Shape
// reference the caller gets a plain TopoDS_Shape.
#define VORNA_DECLARE_SHAPE_KIND(Name, OccType, Kind, Downcast)                          \
    class ModelData_##Name : public ModelData_Shape                                      \
    {                                                                                    \
    public:                                                                              \
        ModelData_##Name() = default;                                                    \
        ModelData_##Name(const OccType& shape) : ModelData_Shape(shape) {}               \
        const OccType& ToOCC() const { return Downcast(myShape); }                       \
        static bool CompareType(const ModelData_Shape& s) { return s.Type() == (Kind); } \
        static ModelData_##Name Cast(const ModelData_Shape& s)                           \
        {                                                                                \
            if (!CompareType(s)) {                                                       \
                internal::ModelData_ThrowShapeKindMismatch(#Name);                       \
            }                                                                            \
            return ModelData_##Name(Downcast(s.ToOCC()));                                \
        }                                                                                \
    };

// The arguments of a line must agree, because CompareType checks Kind while Cast and ToOCC rely on
// Downcast. This line, for example, declares ModelData_Solid, whose Cast accepts only shapes of
// type ModelData_ST_Solid and otherwise passes the text "Solid" to the exception helper.
VORNA_DECLARE_SHAPE_KIND(Solid, TopoDS_Solid, ModelData_ST_Solid, TopoDS::Solid)
VORNA_DECLARE_SHAPE_KIND(Shell, TopoDS_Shell, ModelData_ST_Shell, TopoDS::Shell)
VORNA_DECLARE_SHAPE_KIND(Face, TopoDS_Face, ModelData_ST_Face, TopoDS::Face)
VORNA_DECLARE_SHAPE_KIND(Wire, TopoDS_Wire, ModelData_ST_Wire, TopoDS::Wire)
VORNA_DECLARE_SHAPE_KIND(Edge, TopoDS_Edge, ModelData_ST_Edge, TopoDS::Edge)
VORNA_DECLARE_SHAPE_KIND(Vertex, TopoDS_Vertex, ModelData_ST_Vertex, TopoDS::Vertex)

#undef VORNA_DECLARE_SHAPE_KIND

} // namespace vorna

#endif
