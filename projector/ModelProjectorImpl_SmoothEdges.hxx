// Smooth edges (where two faces meet tangentially) and edge-on pieces (along which one
// of the edge's faces is seen exactly from the side).
#ifndef VORNA_MODELPROJECTORIMPL_SMOOTHEDGES_HXX
#define VORNA_MODELPROJECTORIMPL_SMOOTHEDGES_HXX

#include "ModelProjectorImpl_Edge.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Vec.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The edges of the shape with exactly two faces whose unit normals at the edge's
// middle have |cosine| above 0.95 (either orientation).
TopTools_MapOfShape ModelProjectorImpl_CollectSmoothEdges(const AlgoTopo_EdgeFaceIncidenceMap& incidence,
                                                          const TopoDS_Shape& shape);

// True when the surface's unit normal, at six equal steps of the pcurve over
// [first, last], is perpendicular to `direction` within `tolerance` (a bound on the
// cosine); false where the normal is undefined.
bool ModelProjectorImpl_IsFaceEdgeOnAlongCurve(const Handle(Geom2d_Curve)& pcurve, double first, double last,
                                               double tolerance, const gp_Vec& direction,
                                               const Handle(Geom_Surface)& surface);

// Sets the edge-on flag of every piece whose edge has two faces, one of them seen
// from the side along the piece; a parallel loop over the pieces when `parallel` is set.
void ModelProjectorImpl_MarkEdgeOnEdges(const Handle(Geom_Plane)& plane, const AlgoTopo_EdgeFaceIncidenceMap& incidence,
                                        const std::vector<Handle(ModelProjectorImpl_Edge)>& pieces,
                                        bool parallel = false);

} // namespace internal
} // namespace vorna

#endif
