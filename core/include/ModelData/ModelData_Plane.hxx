// A plane: a location, a normal direction and the X direction of its (u, v) parameters.
#ifndef VORNA_MODELDATA_PLANE_HXX
#define VORNA_MODELDATA_PLANE_HXX

#include <ModelData/ModelData_Point.hxx>
#include <ModelData/ModelData_Point2d.hxx>
#include <ModelData/ModelData_Surface.hxx>

#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>

namespace vorna {

// The plane's parameters are u along XDirection and v along YDirection = Direction x
// XDirection, both measured from Location. Copies share one OCCT plane, which is never
// changed after construction. Every constructor of a non-null plane throws
// std::invalid_argument when its location or a direction has a not-a-number or infinite
// coordinate.
class ModelData_Plane : public ModelData_Surface
{
public:
    // A null plane.
    ModelData_Plane() = default;
    // The plane through `location` with normal `direction`; its X direction is the one
    // OCCT's gp_Ax3 chooses for that normal.
    ModelData_Plane(const ModelData_Point& location, const ModelData_Direction& direction);
    // The same with an explicit X direction, which is projected into the plane; throws
    // std::invalid_argument when it is parallel to the normal.
    ModelData_Plane(const ModelData_Point& location, const ModelData_Direction& direction,
                    const ModelData_Direction& xDirection);
    explicit ModelData_Plane(const gp_Pln& plane);
    // Copies the given plane, so that later changes to it do not reach this one; a null
    // handle gives a null plane.
    explicit ModelData_Plane(const Handle(Geom_Plane)& plane);

    // The surface as a plane, or a null plane when it is null or not planar.
    static ModelData_Plane Cast(const ModelData_Surface& surface);

    // Each throws std::logic_error on a null plane.
    ModelData_Point Location() const;
    // The unit normal.
    ModelData_Direction Direction() const;
    ModelData_Direction XDirection() const;
    ModelData_Direction YDirection() const;
    // The point at parameters (u, v).
    ModelData_Point Value(double u, double v) const;
    // The parameters (u, v) of the orthogonal projection of a point onto the plane.
    ModelData_Point2d Parameters(const ModelData_Point& point) const;
    gp_Pln ToOCC() const;

    // The wrapped OCCT plane (a null handle for a null plane).
    operator Handle(Geom_Plane)() const { return Handle(Geom_Plane)::DownCast(mySurface); }
};

} // namespace vorna

#endif
