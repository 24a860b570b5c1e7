// A 2D curve: a shared handle to an OCCT Geom2d curve. Made by ModelData_Factory::Create.
#ifndef VORNA_MODELDATA_CURVE2D_HXX
#define VORNA_MODELDATA_CURVE2D_HXX

#include <ModelData/ModelData_Point2d.hxx>

#include <Geom2d_Curve.hxx>

namespace vorna {

class ModelData_Factory;

class ModelData_Curve2d
{
public:
    // A null curve.
    ModelData_Curve2d() = default;

    bool IsNull() const { return myCurve.IsNull(); }

    // Parameter range and points; each throws std::logic_error on a null curve.
    double FirstParameter() const;
    double LastParameter() const;
    ModelData_Point2d Value(double parameter) const;
    ModelData_Point2d StartPoint() const { return Value(FirstParameter()); }
    ModelData_Point2d EndPoint() const { return Value(LastParameter()); }

    // The wrapped curve (a null handle for a null curve); copies share it.
    const Handle(Geom2d_Curve)& Curve() const { return myCurve; }
    operator Handle(Geom2d_Curve)() const { return myCurve; }

    // Equal when both wrap the same curve object.
    bool operator==(const ModelData_Curve2d& other) const { return myCurve == other.myCurve; }
    bool operator!=(const ModelData_Curve2d& other) const { return !(*this == other); }

private:
    friend class ModelData_Factory;
    explicit ModelData_Curve2d(const Handle(Geom2d_Curve)& curve) : myCurve(curve) {}

    Handle(Geom2d_Curve) myCurve;
};

} // namespace vorna

#endif
