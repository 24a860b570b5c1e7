// Regrouping of faces into shells connected through shared edges.
#ifndef VORNA_MODELSIMPLIFIERIMPL_MAKESHELLSFROMFACES_HXX
#define VORNA_MODELSIMPLIFIERIMPL_MAKESHELLSFROMFACES_HXX

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Splits the direct sub-shapes of `faces` (a shell or a compound of faces) into groups
// connected through shared edges that are not in `stopEdges` (may be null), and returns
// one new shell per group. `incidence` is built on a shape holding all these faces.
// Faces are compared by underlying topology and location; the grouping is the same on
// every run (seeds are taken in the container's order). `faces` is not changed.
std::vector<TopoDS_Shape> MakeShellsFromFaces(const TopoDS_Shape& faces, const AlgoTopo_EdgeFaceIncidenceMap& incidence,
                                              const TopTools_MapOfShape* stopEdges);

} // namespace internal
} // namespace vorna

#endif
