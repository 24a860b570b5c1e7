// Closes a non-planar opening bounded by B-spline edges with one smooth face: a plate
// surface fitted through the edges (OCCT's GeomPlate), approximated by a B-spline surface
// and bounded by the hole wire, whose edges get pcurves on it.
#ifndef VORNA_ALGOSPLITTER_PLATECAP_HXX
#define VORNA_ALGOSPLITTER_PLATECAP_HXX

#include "AlgoSplitter_Holes.hxx"

#include <Adaptor3d_Curve.hxx>
#include <GeomPlate_CurveConstraint.hxx>

namespace vorna {
namespace internal {

// A curve constraint of the given order: 21 points, distance 1e-4, angle 0.01,
// curvature 0.1.
Handle(GeomPlate_CurveConstraint) MakePlateCurveConstraint(const Handle(Adaptor3d_Curve)& curve, int order);

// The piece with the cap added on success (the cap appended to PatchFaces too). The cap
// is accepted only when the real distance between the wire's edges and the cap (measured
// on trial copies of the edges) stays within a bound tied to the opening's size; until
// then nothing is written into the wire's edges, which neighbouring pieces share. On
// failure Status is 0 and the piece comes back unchanged. The bound is
// `maxRelativeGap` times the diagonal of the opening's box.
TopoDS_Shape FillBSplineHole(AlgoSplitter_BSplineBoundedHole& hole, double maxRelativeGap = 1e-3);

} // namespace internal
} // namespace vorna

#endif
