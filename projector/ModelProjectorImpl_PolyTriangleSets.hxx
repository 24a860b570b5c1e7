// The bodies of the mesh projection: every triangle set of every part occurrence,
// sewn and placed in world coordinates, with its name, and the mesh edges of each.
#ifndef VORNA_MODELPROJECTORIMPL_POLYTRIANGLESETS_HXX
#define VORNA_MODELPROJECTORIMPL_POLYTRIANGLESETS_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"

#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

// Position k of both vectors is body k.
struct ModelProjectorImpl_PolyTriangleSets
{
    std::vector<Base_String> BodyNames;
    // World coordinates and triangles only (no normals, colours or UV coordinates).
    std::vector<ModelData_IndexedTriangleSet> TriangleSets;
    ModelData_Model Model;
};

// Walks the scene graph: for each part occurrence, each triangle set of the part's
// poly representation (the mask the generator choice uses) becomes one body, sewn
// (ModelAlgo_MeshSewer), placed by the occurrence's accumulated transformation and
// named by the former's FormPolyBodyName of the part and the set's position in the
// poly shape list. Faces with a corner that is not finite in world coordinates are
// left out. The former must not be null.
ModelProjectorImpl_PolyTriangleSets
ModelProjectorImpl_CollectTriangleSetsWithNames(const ModelData_Model& model,
                                                const std::shared_ptr<ModelProjector_BodyNameFormer>& former);

// The edges of every triangle set, in set order: one edge per distinct side (pair of
// vertex indices) of its triangles, listing the faces that have it in ascending order;
// its start and end are the side's corners in the order of the first face (sides
// (0, 1), (0, 2), (1, 2)). The edges come by their smaller vertex index, then in the
// order their sides are first met. The edges keep the addresses of the sets, which
// must therefore stay where they are. One task per set when `allowConcurrency` is on;
// the result is the same.
std::vector<ModelProjectorImpl_PolyEdgeList>
ModelProjectorImpl_BuildPolyEdges(const std::vector<ModelData_IndexedTriangleSet>& sets, bool allowConcurrency);

} // namespace internal
} // namespace vorna

#endif
