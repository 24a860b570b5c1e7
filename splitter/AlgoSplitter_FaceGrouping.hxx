// The pieces of a closed shell: the sets of faces that stay connected across edges that
// are not split, each made into an open shell, with single planar faces folded into the
// piece that surrounds them in their own plane.
#ifndef VORNA_ALGOSPLITTER_FACEGROUPING_HXX
#define VORNA_ALGOSPLITTER_FACEGROUPING_HXX

#include "AlgoSplitter_SplitEdges.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The pieces of the shell, in the order of their first face in the shell. Their faces
// are the shell's own faces (same TShape, location and orientation), not copies.
std::vector<TopoDS_Shape> BuildShellsFromFaces(const TopoDS_Shape& shell);

// One new shell per set of faces connected across edges outside `splitEdges`, in the
// order of each set's first face among the shell's children; the faces of a piece in
// the order a breadth-first walk from that face reaches them.
std::vector<TopoDS_Shape> GroupFacesIntoShells(const TopoDS_Shape& shell, const AlgoSplitter_ShapeSet& splitEdges,
                                               const AlgoTopo_EdgeFaceIncidenceMap& map);

// Folds every piece made of one planar face into a neighbouring piece whose box, in the
// face's plane frame, holds the face's box, until no such piece is left; the emptied
// pieces are removed and the others keep their order. Host shells grow in place.
void MergeSinglePlanarFacePieces(std::vector<TopoDS_Shape>& pieces, const AlgoTopo_EdgeFaceIncidenceMap& map);

} // namespace internal
} // namespace vorna

#endif
