// Implementation objects of poly shapes (private to the core).
#ifndef VORNA_MODELDATA_POLYSHAPEIMPL_HXX
#define VORNA_MODELDATA_POLYSHAPEIMPL_HXX

#include <Base/Base_HandledObject.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_PolyLineSet.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>

#include <vector>

namespace vorna {
namespace internal {

class ModelData_PolyShapeImpl : public Base_HandledObject
{
public:
    virtual int TypeId() const = 0;
};

class ModelData_PolyVertexSetImpl : public ModelData_PolyShapeImpl
{
public:
    std::vector<ModelData_Point> Coordinates;
};

// Three indices per face in every index array; an attribute's index array is empty
// when the set does not have it.
class ModelData_IndexedTriangleSetImpl : public ModelData_PolyVertexSetImpl
{
public:
    int TypeId() const override { return ModelData_PSTI_IndexedTriangleSet; }

    std::vector<int> CoordinateIndices;
    std::vector<ModelData_Vectorf> Normals;
    std::vector<int> NormalIndices;
    std::vector<ModelData_Point2d> UVCoordinates;
    std::vector<int> UVCoordinateIndices;
    std::vector<ModelData_Color> Colors;
    std::vector<int> ColorIndices;
    ModelData_Appearance Appearance = nullptr;
};

// Polyline k runs over Indices[Starts[k] .. Starts[k + 1]); Starts begins with 0.
class ModelData_PolyLineSetImpl : public ModelData_PolyVertexSetImpl
{
public:
    int TypeId() const override { return ModelData_PSTI_PolyLineSet; }

    std::vector<int> Indices;
    std::vector<std::size_t> Starts = std::vector<std::size_t>(1, 0);
};

class ModelData_PolyRepresentationImpl : public Base_HandledObject
{
public:
    ModelData_PolyShapeList Shapes;
};

} // namespace internal
} // namespace vorna

#endif
