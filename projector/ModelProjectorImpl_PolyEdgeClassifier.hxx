// Which mesh edges are drawn for a plane: silhouettes, sharp edges and boundaries.
#ifndef VORNA_MODELPROJECTORIMPL_POLYEDGECLASSIFIER_HXX
#define VORNA_MODELPROJECTORIMPL_POLYEDGECLASSIFIER_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"

#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The face normals of a triangle set (ModelData_IndexedTriangleSet::FaceNormal,
// widened to double), in face order.
std::vector<gp_XYZ> ModelProjectorImpl_FaceNormals(const ModelData_IndexedTriangleSet& set);

// Sets the silhouette kind on the edges with two or more triangles whose first two
// triangles face opposite ways along `direction` (the product of the two normals'
// components along it is negative) or of which one is seen edge-on (the product is
// below 1e-6 in magnitude). Other edges keep their kind.
void ModelProjectorImpl_MarkSilhouetteEdges(const gp_XYZ& direction, const std::vector<gp_XYZ>& faceNormals,
                                            ModelProjectorImpl_PolyEdgeList& edges);

// The angle between the normals of an edge's first two triangles, in [0, pi]; -1 for
// an edge with fewer than two triangles (a boundary) and -2 when a normal has no
// direction. The angles do not depend on the plane, so they are found once per load.
std::vector<double> ModelProjectorImpl_EdgeAngles(const std::vector<gp_XYZ>& faceNormals,
                                                  const ModelProjectorImpl_PolyEdgeList& edges);

// Sets the sharp kind on the boundary edges and on the edges whose angle (as
// ModelProjectorImpl_EdgeAngles gives it) exceeds `smoothAngle`, except folded edges
// (an angle within 1e-7 of pi). Other edges keep their kind.
void ModelProjectorImpl_MarkSharpEdges(const std::vector<double>& angles, double smoothAngle,
                                       ModelProjectorImpl_PolyEdgeList& edges);

} // namespace internal
} // namespace vorna

#endif
