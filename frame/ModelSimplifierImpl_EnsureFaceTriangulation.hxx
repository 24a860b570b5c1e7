// Triangulation on demand of a face.
#ifndef VORNA_MODELSIMPLIFIERIMPL_ENSUREFACETRIANGULATION_HXX
#define VORNA_MODELSIMPLIFIERIMPL_ENSUREFACETRIANGULATION_HXX

#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>

namespace vorna {
namespace internal {

// Returns the face's triangulation. A face that has none is meshed first; the new
// triangulation stays attached to the face's underlying topology, which it shares with
// the model it came from (a caller that must leave the model untouched removes it).
// The handle is null only when meshing produced nothing. Nodes are in the face's
// local frame: apply the face's location to place them. Not safe to call on the same
// face from two threads at once.
Handle(Poly_Triangulation) EnsureFaceTriangulation(const TopoDS_Face& face);

} // namespace internal
} // namespace vorna

#endif
