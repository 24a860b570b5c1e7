// The check a split must pass before its pieces are returned: every piece valid and
// closed, and the pieces' volumes adding up to the solid's within what the cut may add.
#ifndef VORNA_ALGOSPLITTER_PIECECHECK_HXX
#define VORNA_ALGOSPLITTER_PIECECHECK_HXX

#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The share of the solid's volume that the pieces may add beyond it: caps that cut
// across a convex neighbour (about 1 %) and the angular widening of rebuilt primitives.
constexpr double THE_PIECE_VOLUME_GAIN = 0.015;
// The share the pieces may lose: the error of the volume integration.
constexpr double THE_PIECE_VOLUME_LOSS = 1e-4;
// The widening of rebuilt primitives along their axis, in model units for solids of usual
// size (times SplitterLengthFactor for very small and very large ones).
constexpr double THE_PIECE_WIDENING = 0.001;

// True when the pieces can stand for the outer shell they were split from: each piece
// passes OCCT's geometric validity check; when closedPieces is true, each is a closed
// solid (every shell closed) of positive volume, and their volumes add up to the volume
// the outer shell encloses (its voids filled), losing at most THE_PIECE_VOLUME_LOSS of
// it and gaining at most THE_PIECE_VOLUME_GAIN of it, plus, on both sides, the shell's
// area times the largest edge tolerance (a cap stands off the boundary by that much),
// and on the gaining side the area times THE_PIECE_WIDENING.
bool ArePiecesSound(const TopoDS_Shape& outerShell, const std::vector<TopoDS_Shape>& pieces, bool closedPieces);

// True when the shape is a closed shell, or a solid whose every shell is closed: only
// then does the sign of its volume tell inside from outside.
bool IsClosedVolume(const TopoDS_Shape& shape);

// The volume the shape encloses, negative when it is inside-out (OCCT's Gauss rule on
// its faces, without triangulation).
double SignedVolume(const TopoDS_Shape& shape);

// The area of the shape's faces.
double SurfaceArea(const TopoDS_Shape& shape);

} // namespace internal
} // namespace vorna

#endif
