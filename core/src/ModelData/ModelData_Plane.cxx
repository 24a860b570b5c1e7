// Planes over OCCT's Geom_Plane.
#include <ModelData/ModelData_Plane.hxx>

#include <ElSLib.hxx>
#include <Precision.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <stdexcept>

namespace vorna {

namespace {

// Wraps an OCCT plane as a surface. The constructors build a new Geom_Plane from a position whose
// coordinates have been checked to be finite, while Cast shares an existing one. The accessors go
// through CheckedPlane, which downcasts the inherited surface and throws std::logic_error when
// there is no plane in it, as after construction from a null handle.
Handle(Geom_Plane) CheckedPlane(const Handle(Geom_Surface)& surface)
{
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface);
    if (plane.IsNull()) {
        throw std::logic_error("ModelData_Plane: the plane is null");
    }
    return plane;
}

bool IsFinite(const gp_XYZ& xyz)
{
    return std::isfinite(xyz.X()) && std::isfinite(xyz.Y()) && std::isfinite(xyz.Z());
}

// The position, or std::invalid_argument when its location or a direction is not finite.
const gp_Ax3& CheckedFinite(const gp_Ax3& position)
{
    if (!IsFinite(position.Location().XYZ()) || !IsFinite(position.Direction().XYZ()) ||
        !IsFinite(position.XDirection().XYZ()) || !IsFinite(position.YDirection().XYZ())) {
        throw std::invalid_argument("ModelData_Plane: the plane has a not-a-number or infinite coordinate");
    }
    return position;
}

} // namespace

// With no X direction given, gp_Ax3 picks one perpendicular to the normal, so callers that depend
// on the u and v axes need the next constructor. The temporary position lives until the full
// expression ends, long enough for Geom_Plane to copy it.
ModelData_Plane::ModelData_Plane(const ModelData_Point& location, const ModelData_Direction& direction)
    : ModelData_Surface(new Geom_Plane(CheckedFinite(gp_Ax3(location.ToOCC(), direction.ToOCC()))))
{
}

ModelData_Plane::ModelData_Plane(const ModelData_Point& location, const ModelData_Direction& direction,
                                 const ModelData_Direction& xDirection)
{
    // The surface is set in the body, not the initialiser list, so that the parallel test runs
    // before gp_Ax3 is built. The X direction need not be perpendicular: for normal (0,0,1), the
    // direction of (1,0,1) becomes (1,0,0).
    const gp_Dir normal = direction.ToOCC();
    const gp_Dir x = xDirection.ToOCC();
    // Parallel directions leave no X direction in the plane.
    if (normal.IsParallel(x, Precision::Angular())) {
        throw std::invalid_argument("ModelData_Plane: the X direction is parallel to the normal");
    }
    mySurface = new Geom_Plane(CheckedFinite(gp_Ax3(location.ToOCC(), normal, x)));
}

ModelData_Plane::ModelData_Plane(const gp_Pln& plane)
    : ModelData_Surface(new Geom_Plane(CheckedFinite(plane.Position())))
{
}

// A null handle gives a null plane, not an error. Otherwise the position is copied, so later
// changes to the caller's Geom_Plane have no effect here.
ModelData_Plane::ModelData_Plane(const Handle(Geom_Plane)& plane)
    : ModelData_Surface(plane.IsNull() ? Handle(Geom_Surface)()
                                       : Handle(Geom_Surface)(new Geom_Plane(CheckedFinite(plane->Position()))))
{
}

ModelData_Plane ModelData_Plane::Cast(const ModelData_Surface& surface)
{
    ModelData_Plane plane;
    if (!Handle(Geom_Plane)::DownCast(surface.Surface()).IsNull()) {
        plane.mySurface = surface.Surface(); // share: a ModelData_Plane's surface never changes
    }
    return plane;
}

ModelData_Point ModelData_Plane::Location() const
{
    return ModelData_Point(CheckedPlane(mySurface)->Location());
}

ModelData_Direction ModelData_Plane::Direction() const
{
    return ModelData_Direction(CheckedPlane(mySurface)->Position().Direction());
}

ModelData_Direction ModelData_Plane::XDirection() const
{
    return ModelData_Direction(CheckedPlane(mySurface)->Position().XDirection());
}

ModelData_Direction ModelData_Plane::YDirection() const
{
    return ModelData_Direction(CheckedPlane(mySurface)->Position().YDirection());
}

// Gives location + u * X direction + v * Y direction.
ModelData_Point ModelData_Plane::Value(double u, double v) const
{
    return ModelData_Point(CheckedPlane(mySurface)->Value(u, v));
}

// The inverse of Value for points on the plane; other points are projected along the normal first.
// With location (1,0,0) and the standard axes, (3,0,5) gives (2,0).
ModelData_Point2d ModelData_Plane::Parameters(const ModelData_Point& point) const
{
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(CheckedPlane(mySurface)->Pln(), point.ToOCC(), u, v);
    return ModelData_Point2d(u, v);
}

gp_Pln ModelData_Plane::ToOCC() const
{
    return CheckedPlane(mySurface)->Pln();
}

} // namespace vorna
