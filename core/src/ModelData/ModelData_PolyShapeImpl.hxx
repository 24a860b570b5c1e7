// Implementation objects of poly shapes (private to the core).
#ifndef VORNA_MODELDATA_POLYSHAPEIMPL_HXX
#define VORNA_MODELDATA_POLYSHAPEIMPL_HXX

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

class ModelData_PolyRepresentationImpl : public Base_HandledObject
{
public:
    ModelData_PolyShapeList Shapes;
};

} // namespace internal
} // namespace vorna

#endif
