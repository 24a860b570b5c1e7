// Chaining of the drawn edges of one triangle set into polylines.
#ifndef VORNA_MODELPROJECTORIMPL_POLYEDGECHAINER_HXX
#define VORNA_MODELPROJECTORIMPL_POLYEDGECHAINER_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"

#include <vector>

namespace vorna {
namespace internal {

// The drawn edges (kind not NotDrawn) of the list, one group per polyline, each group
// holding the edge objects in polyline order. A walk starts at the earliest vertex
// (by first appearance among the drawn edges) that still has an unused edge, steps to
// the first neighbour not yet on the polyline and ends where none is left; a polyline
// whose last vertex neighbours its first is closed. A vertex where more than two drawn
// edges meet ends polylines. Every drawn edge is in exactly one group; the result
// depends only on the list and the kinds.
std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_BuildPolylines(const ModelProjectorImpl_PolyEdgeList& edges);

} // namespace internal
} // namespace vorna

#endif
