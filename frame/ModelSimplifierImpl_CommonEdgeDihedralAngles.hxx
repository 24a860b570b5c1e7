// Signed dihedral angles between two faces along their common edge.
#ifndef VORNA_MODELSIMPLIFIERIMPL_COMMONEDGEDIHEDRALANGLES_HXX
#define VORNA_MODELSIMPLIFIERIMPL_COMMONEDGEDIHEDRALANGLES_HXX

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Returns exactly three angles, in radians in (-pi, pi]: the signed angle from the
// first face's outward normal to the second face's, about the edge's tangent oriented
// as the edge runs in the first face, at the start, the middle and the end of the edge.
// A convex edge gives positive angles (+pi/2 for two faces of a box), a concave edge
// negative ones, faces tangent along the edge 0. A sample where either surface has no
// normal (a singular point, or a face without a parametric curve of the edge) or the
// edge has no tangent gives 0, and so does every sample of an edge without a 3D curve.
// Expects an edge of the first face, with the second face found for it in an
// edge-face incidence map.
std::vector<double> CommonEdgeDihedralAngles(const TopoDS_Face& first, const TopoDS_Face& second,
                                             const TopoDS_Edge& edge);

} // namespace internal
} // namespace vorna

#endif
