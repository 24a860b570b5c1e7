// Sameness of elementary surfaces, decided on their stored parameters alone (no
// intersection or projection).
#ifndef VORNA_ALGOSPLITTER_SAMESURFACE_HXX
#define VORNA_ALGOSPLITTER_SAMESURFACE_HXX

#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

namespace vorna {
namespace internal {

// Angular tolerance between axes of elementary surfaces (radians).
constexpr double THE_SPLITTER_AXIS_ANGLE_TOLERANCE = 1e-12;
// Angular tolerance between plane normals (radians).
constexpr double THE_SPLITTER_PLANE_ANGLE_TOLERANCE = 1e-6;
// Tolerance on lengths and radii.
constexpr double THE_SPLITTER_LENGTH_TOLERANCE = 1e-7;

// Parallel or antiparallel directions and locations within the length tolerance.
bool IsSameAxisPosition(const gp_Ax1& first, const gp_Ax1& second);

// Coaxial main axes (either direction, anywhere along the axis) and equal radii.
bool IsSameCylinder(Handle(Geom_CylindricalSurface) first, Handle(Geom_CylindricalSurface) second);

// Same apex-side geometry: the main axes at the same location, equal reference radii, and
// either the same axis direction with equal semi-angles or opposite directions with
// opposite semi-angles. Opposite directions with equal semi-angles give the mirror image
// of the cone about its reference plane, a different surface.
bool IsSameCone(Handle(Geom_ConicalSurface) first, Handle(Geom_ConicalSurface) second);

// Main axes at the same position (either direction), equal major and minor radii.
bool IsSameTorus(Handle(Geom_ToroidalSurface) first, Handle(Geom_ToroidalSurface) second);

// Parallel or antiparallel normals and the second plane's location on the first plane.
bool ArePlanesCoincident(const gp_Pln& first, const gp_Pln& second);

} // namespace internal
} // namespace vorna

#endif
