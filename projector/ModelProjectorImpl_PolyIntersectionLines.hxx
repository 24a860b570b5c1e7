// The lines along which triangles of the model cut through each other, inside one
// body and between two bodies: straight 3D segments, one per intersecting triangle
// pair, found once per load.
#ifndef VORNA_MODELPROJECTORIMPL_POLYINTERSECTIONLINES_HXX
#define VORNA_MODELPROJECTORIMPL_POLYINTERSECTIONLINES_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"

#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The working record of one triangle pair.
struct ModelProjectorImpl_TrianglePair
{
    gp_XYZ T[3];
    gp_XYZ U[3];
    // A vertex whose distance to the other triangle's plane is below this counts as
    // lying on it (model units).
    double PlaneSnap = 0.0;
    // The segment, when the test accepts the pair.
    gp_XYZ Start;
    gp_XYZ End;
};

// True when triangles T and U cut each other along a segment of positive length,
// which the record then holds: each triangle must have its vertices strictly on both
// sides of the other's plane (a vertex within PlaneSnap of it counts as on it, so
// coplanar triangles and triangles sharing a side or a corner give none) and the two
// crossing intervals along the planes' common line must overlap with positive length.
// Triangle-triangle test after T. Moeller, "A fast triangle-triangle intersection
// test", Journal of Graphics Tools 2(2), 1997.
bool ModelProjectorImpl_TriangleTriangleIntersection(ModelProjectorImpl_TrianglePair& pair);

// The intersection line groups of the triangle sets, in the order: body 0 with
// itself, body 0 with 1, 2, ..., body 1 with itself, 1 with 2, ...; a pair that gives
// no segment gives no group, and body pairs whose boxes are apart are not searched.
// Each segment has the intersection kind and the lower body index; within a group the
// segments come in the order of their triangle pairs (k of the lower body, then m),
// whether or not the search runs in parallel. `modelSize` scales the plane snap.
std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_FindIntersectionLines(const std::vector<ModelData_IndexedTriangleSet>& sets, double modelSize,
                                         bool allowConcurrency);

} // namespace internal
} // namespace vorna

#endif
