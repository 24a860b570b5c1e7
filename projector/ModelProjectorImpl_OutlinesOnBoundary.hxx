// Silhouettes that draw nothing new: a face seen edge-on (a ruled or nearly flat face
// whose rulings point at the viewer) projects onto little more than its boundary, and
// its facing cosine is zero up to rounding everywhere, so the tracer follows the noise
// of the cosine's sign and returns many silhouettes that all lie on the projection of
// the face's own edges (and cross one another hundreds of times). Such stacks of
// outlines are dropped: the edges already draw those lines.
#ifndef VORNA_MODELPROJECTORIMPL_OUTLINESONBOUNDARY_HXX
#define VORNA_MODELPROJECTORIMPL_OUTLINESONBOUNDARY_HXX

#include "ModelProjectorImpl_Outline.hxx"

#include <Geom_Plane.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Clears the 2D curve of every outline (projected already) that lies, at each of its
// samples, within `tolerance` of the projection of a drawn edge of its own face (not a
// seam), where the face has three such outlines or more. Outlines without a 2D curve
// are left as they are. Faces are handled in parallel when `parallel` is set; the
// result does not depend on it.
void ModelProjectorImpl_DropOutlinesOnFaceBoundary(const std::vector<Handle(ModelProjectorImpl_Outline)>& outlines,
                                                   const Handle(Geom_Plane)& plane, double tolerance, bool parallel);

} // namespace internal
} // namespace vorna

#endif
