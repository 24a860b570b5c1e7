// Points sampled on the triangulated faces of a placed body, thinned to one point per
// cell of a grid.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESSAMPLING_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESSAMPLING_HXX

#include "ModelSimplifierImpl_ReadingMesh.hxx"

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <cstdint>
#include <vector>

namespace vorna {
namespace internal {

// The largest over the three axes of ceil(|vector / steps|), per axis.
std::uint64_t CellCount(const gp_XYZ& vector, const gp_XYZ& steps);

// Samples every triangle of every face of `body` placed by `placement` (a rigid or
// scaling transformation applied after the body's own location) on a lattice spaced
// about `steps` apart, and returns the mean of the samples of each occupied grid cell
// (cell size `steps`). Faces without a triangulation are read through a mesh of a copy
// (the body is left as it was); faces that cannot be meshed give nothing. Steps must be positive and
// finite (asserted); other steps give no points.
std::vector<gp_XYZ> SampleBodyPoints(const TopoDS_Shape& body, const gp_Trsf& placement, const gp_XYZ& steps);

// As above, with the faces' triangulations read from `meshes`, to which the body must
// have been added: nothing is meshed or changed, so several threads may sample bodies
// of one `meshes` at once. A face `meshes` has no triangulation for gives nothing.
std::vector<gp_XYZ> SampleMeshedBodyPoints(const TopoDS_Shape& body, const gp_Trsf& placement, const gp_XYZ& steps,
                                           const ModelSimplifierImpl_ReadingMesh& meshes);

} // namespace internal
} // namespace vorna

#endif
