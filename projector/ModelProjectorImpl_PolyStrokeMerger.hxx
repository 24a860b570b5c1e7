// Collinear overlapping strokes of a mesh drawing made one.
#ifndef VORNA_MODELPROJECTORIMPL_POLYSTROKEMERGER_HXX
#define VORNA_MODELPROJECTORIMPL_POLYSTROKEMERGER_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"

#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The groups with the drawn curves of each body that lie on one 2D line (within 1e-9
// of the model size) and overlap there replaced by one stroke per stretch of the line:
// the line is cut at the curves' ends, and each stretch keeps the part of the curve
// nearest to the viewer (largest 3D depth along `eye`, at the stretch's middle), with
// that curve's kind; neighbouring stretches of one curve are one piece. Faces seen
// edge-on draw such overlapping strokes, many to a line; a point of the line behind
// the nearest curve there is hidden whenever that curve is, so the drawing after the
// hidden-line test is the same, with one stroke where there were many. Curves that
// overlap no other stay the same objects in their groups; the new pieces come last,
// in one group, in an order that does not depend on the threads. The 2D ends must be
// filled.
std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_MergeOverlappingStrokes(const std::vector<ModelProjectorImpl_PolyCurveGroup>& groups,
                                           const gp_XYZ& eye, double modelSize);

} // namespace internal
} // namespace vorna

#endif
