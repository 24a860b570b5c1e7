// Rebuilds a cylinder, cone or torus piece (faces on one such surface plus planes
// across its axis) whole as the revolved primitive over the parameter range the piece's
// faces cover, widened by the 0.001 gap of the range box on every side (radians in the
// angle about the axis and the torus' tube angle, model units along a cylinder or cone,
// scaled there by the splitter's step factor for very small and very large solids).
#ifndef VORNA_ALGOSPLITTER_REVOLVEDREBUILD_HXX
#define VORNA_ALGOSPLITTER_REVOLVEDREBUILD_HXX

#include "AlgoSplitter_Holes.hxx"

#include <Bnd_Box.hxx>
#include <Geom_ElementarySurface.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// The parameter range of the piece's faces that lie on `reference` (same-surface test
// of its kind), in the reference surface's own (u, v), with the gap on each side.
struct HoleParameterRange
{
    double UMin = 0.0;
    double UMax = 0.0;
    double VMin = 0.0;
    double VMax = 0.0;
    bool IsVoid = true;
};

HoleParameterRange SurfaceParameterRange(const Handle(Geom_ElementarySurface)& reference, const TopoDS_Shape& piece);

// The first face along the hole wire (through the incidence map) whose basis surface
// is of the given kind; null when none.
TopoDS_Face FindAdjacentFaceOfKind(const AlgoSplitter_Hole& hole, const AlgoTopo_EdgeFaceIncidenceMap& map,
                                   const Handle(Standard_Type)& kind);

// True when every vertex of the shape lies in the body box (its gap widened by a slack
// clearly above the widening of the rebuilt primitives, so that a primitive that
// ends on the body's own extreme does not fail by rounding).
bool IsInsideBodyBox(const TopoDS_Shape& shape, const Bnd_Box& bodyBox);

// The torus test: the mirror of tube angle `a` about the nearer vertical tube angle
// (pi/2 or 3 pi/2) lies strictly inside (lo, hi).
bool IsMirroredTubeAngleInside(double a, double lo, double hi);

// The cylinder, cone and torus shells replacing the hole's piece. Status 0 when the
// primitive cannot be built or leaves the body box (the cylinder, and the cone and
// torus beyond their own checks, still return the shell; see the sewer).
TopoDS_Shape RebuildCylinderHole(AlgoSplitter_CylinderHole& hole, const Bnd_Box& bodyBox);
TopoDS_Shape RebuildConeHole(AlgoSplitter_ConeHole& hole, const Bnd_Box& bodyBox);
TopoDS_Shape RebuildTorusHole(AlgoSplitter_TorusHole& hole, const Bnd_Box& bodyBox);

} // namespace internal
} // namespace vorna

#endif
