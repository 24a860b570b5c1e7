// The tests that decide whether a solid is split at all.
#ifndef VORNA_ALGOSPLITTER_SPLITGATES_HXX
#define VORNA_ALGOSPLITTER_SPLITGATES_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// True when every face lies on a plane and has at most four edge occurrences, each
// straight (or without a 3D curve). A solid without faces is box-like.
bool IsBoxLikeSolid(const TopoDS_Shape& solid);

// The outer shell of the solid when the solid is to be split: not box-like, with finite
// geometry (AdvancedGeomImpl_HasFiniteGeometry), and an outer shell that is closed and passes OCCT's geometric validity
// check. A null shape otherwise.
TopoDS_Shape SplittableOuterShell(const TopoDS_Shape& solid);

} // namespace internal
} // namespace vorna

#endif
