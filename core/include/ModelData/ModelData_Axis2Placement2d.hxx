// A 2D coordinate system: an origin, an X direction and a handedness.
#ifndef VORNA_MODELDATA_AXIS2PLACEMENT2D_HXX
#define VORNA_MODELDATA_AXIS2PLACEMENT2D_HXX

#include <ModelData/ModelData_Point2d.hxx>

#include <gp_Ax22d.hxx>

namespace vorna {

class ModelData_Axis2Placement2d
{
public:
    // The standard placement: origin, X axis, direct.
    ModelData_Axis2Placement2d() = default;
    // A direct placement has its Y direction a quarter turn counter-clockwise from X;
    // an indirect one has it clockwise.
    ModelData_Axis2Placement2d(const ModelData_Point2d& location, const ModelData_Direction2d& xDirection,
                               bool isDirect = true)
        : myLocation(location), myXDirection(xDirection), myIsDirect(isDirect)
    {
    }

    const ModelData_Point2d& Location() const { return myLocation; }
    const ModelData_Direction2d& XDirection() const { return myXDirection; }
    ModelData_Direction2d YDirection() const
    {
        return myIsDirect ? ModelData_Direction2d(gp_Dir2d(-myXDirection.Y(), myXDirection.X()))
                          : ModelData_Direction2d(gp_Dir2d(myXDirection.Y(), -myXDirection.X()));
    }
    bool IsDirect() const { return myIsDirect; }

    gp_Ax22d ToOCC() const { return gp_Ax22d(myLocation.ToOCC(), myXDirection.ToOCC(), myIsDirect); }

    bool operator==(const ModelData_Axis2Placement2d& o) const
    {
        return myLocation == o.myLocation && myXDirection == o.myXDirection && myIsDirect == o.myIsDirect;
    }
    bool operator!=(const ModelData_Axis2Placement2d& o) const { return !(*this == o); }

private:
    ModelData_Point2d myLocation;
    ModelData_Direction2d myXDirection;
    bool myIsDirect = true;
};

} // namespace vorna

#endif
