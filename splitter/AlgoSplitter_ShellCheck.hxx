// The validity check of a solid's outer shell before it is split, at a cost near-linear in
// the number of wires of its faces.
#ifndef VORNA_ALGOSPLITTER_SHELLCHECK_HXX
#define VORNA_ALGOSPLITTER_SHELLCHECK_HXX

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// True when OCCT's geometric validity check passes on the face. A face with few wires is
// checked whole. On a face with many inner wires (a plate's top with its holes), the check
// of all pairs of wires grows quadratically, so the face is checked as the small faces that
// hold the outer wire and one inner wire each, and then, for each pair of inner wires whose
// parameter boxes meet, the wires' mutual intersection and nesting on the small face that
// holds the outer wire and the pair. Pairs whose boxes are apart cannot cross or nest.
bool IsValidFace(const TopoDS_Face& face);

// True when the shell (or any shape holding faces) passes OCCT's geometric validity check:
// IsValidFace on each of its faces plus, on each shell, the checks OCCT makes on the shell
// of a solid: connexity, closedness, and faces oriented alike across their shared edges.
bool IsValidShell(const TopoDS_Shape& shell);

} // namespace internal
} // namespace vorna

#endif
