// 2D curves and their creation from OCCT curves.
#include <ModelData/ModelData_Curve2d.hxx>
#include <ModelData/ModelData_Factory.hxx>

#include <stdexcept>

namespace vorna {

namespace {

// Hands back the same handle, so a call can be chained onto the check. A null curve here is an
// object used in the wrong state, hence logic_error, where the factory below reports a bad
// argument.
const Handle(Geom2d_Curve)& CheckedCurve(const Handle(Geom2d_Curve)& curve)
{
    if (curve.IsNull()) {
        throw std::logic_error("ModelData_Curve2d: the curve is null");
    }
    return curve;
}

} // namespace

double ModelData_Curve2d::FirstParameter() const
{
    return CheckedCurve(myCurve)->FirstParameter();
}
double ModelData_Curve2d::LastParameter() const
{
    return CheckedCurve(myCurve)->LastParameter();
}

// The parameter is passed on without a test against FirstParameter and LastParameter.
ModelData_Point2d ModelData_Curve2d::Value(double parameter) const
{
    return ModelData_Point2d(CheckedCurve(myCurve)->Value(parameter));
}

ModelData_Curve2d ModelData_Factory::Create(const Handle(Geom2d_Curve)& curve)
{
    if (curve.IsNull()) {
        throw std::invalid_argument("ModelData_Factory::Create: null curve");
    }
    return ModelData_Curve2d(curve);
}

} // namespace vorna
