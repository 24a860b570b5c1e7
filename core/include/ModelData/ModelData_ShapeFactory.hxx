// Wraps OCCT shapes as shapes of the kit.
#ifndef VORNA_MODELDATA_SHAPEFACTORY_HXX
#define VORNA_MODELDATA_SHAPEFACTORY_HXX

#include <ModelData/ModelData_Body.hxx>

namespace vorna {

class ModelData_ShapeFactory
{
public:
    // The shape as it is (any kind).
    static ModelData_Shape Create(const TopoDS_Shape& shape) { return ModelData_Shape(shape); }
    // The shape as a root shape, ready to be a body: a null shape throws std::invalid_argument.
    static ModelData_Shape CreateRoot(const TopoDS_Shape& shape);
};

} // namespace vorna

#endif
