// Makes the kit's geometry objects from OCCT geometry.
#ifndef VORNA_MODELDATA_FACTORY_HXX
#define VORNA_MODELDATA_FACTORY_HXX

#include <ModelData/ModelData_Curve2d.hxx>

#include <Geom2d_Curve.hxx>

namespace vorna {

class ModelData_Factory
{
public:
    // A 2D curve sharing the given OCCT curve (not copied); a null handle throws
    // std::invalid_argument.
    static ModelData_Curve2d Create(const Handle(Geom2d_Curve)& curve);
};

} // namespace vorna

#endif
