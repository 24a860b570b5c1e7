// Kinds of B-rep shapes, from the largest to the smallest, in the order of TopAbs_ShapeEnum.
#ifndef VORNA_MODELDATA_SHAPETYPE_HXX
#define VORNA_MODELDATA_SHAPETYPE_HXX

#include <TopAbs_ShapeEnum.hxx>

namespace vorna {

enum ModelData_ShapeType
{
    ModelData_ST_Compound = TopAbs_COMPOUND,
    ModelData_ST_CompoundSolid = TopAbs_COMPSOLID,
    ModelData_ST_Solid = TopAbs_SOLID,
    ModelData_ST_Shell = TopAbs_SHELL,
    ModelData_ST_Face = TopAbs_FACE,
    ModelData_ST_Wire = TopAbs_WIRE,
    ModelData_ST_Edge = TopAbs_EDGE,
    ModelData_ST_Vertex = TopAbs_VERTEX,
    // Past the vertex kind: selects no subshape kind.
    ModelData_ST_Undefined = TopAbs_SHAPE
};

// The next smaller kind (ModelData_ST_Undefined after the vertex kind).
inline ModelData_ShapeType ModelData_NextShapeType(ModelData_ShapeType type)
{
    return type >= ModelData_ST_Vertex ? ModelData_ST_Undefined : static_cast<ModelData_ShapeType>(type + 1);
}

} // namespace vorna

#endif
