// Cutting the projected mesh segments where their projections cross, so that each
// piece lies wholly in front of or wholly behind the surfaces around it.
#ifndef VORNA_MODELPROJECTORIMPL_POLYCURVESPLITTER_HXX
#define VORNA_MODELPROJECTORIMPL_POLYCURVESPLITTER_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"

#include <gp_Pnt2d.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The crossing of the 2D segments of c and d: false when |det| (the cross product of
// the two segment vectors) is below `detTolerance`, or when the crossing of the two
// lines lies outside the box of either segment widened by `widening` on every side.
bool ModelProjectorImpl_IntersectSegments2d(const ModelProjectorImpl_PolyCurve& c,
                                            const ModelProjectorImpl_PolyCurve& d, double detTolerance, double widening,
                                            gp_Pnt2d& point);

// The 3D point of the curve at the fraction |p - 2D start| / |2D end - 2D start|.
ModelData_Point ModelProjectorImpl_LiftToSegment3d(const gp_Pnt2d& p, const ModelProjectorImpl_PolyCurve& curve);

// The groups with every curve cut at the points where another curve (of any group)
// crosses it, more than 1e-6 of the model size from its ends and from the other cuts
// (0.001 for a model of 1000 units). A curve that nothing cuts stays the same object;
// pieces are new curves with the source's kind, hidden flag and body index, in order
// along the curve. The 2D ends must be filled. Crossings come from the pairs whose 2D
// boxes overlap (a box tree); `modelSize` (the size of the model in the plane's units)
// scales the parallel test, the widening of the segment boxes and the proximity. The result does not depend on
// `allowConcurrency`.
std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_SplitCurvesAtCrossings(const std::vector<ModelProjectorImpl_PolyCurveGroup>& groups,
                                          double modelSize, bool allowConcurrency);

} // namespace internal
} // namespace vorna

#endif
