// Finding the openings of a split piece and classifying each into one of the nine hole
// kinds, by a fixed decision table over the piece and the opening's wire.
#ifndef VORNA_ALGOSPLITTER_HOLERECOGNITION_HXX
#define VORNA_ALGOSPLITTER_HOLERECOGNITION_HXX

#include "AlgoSplitter_Holes.hxx"

#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

// One hole per closed free-boundary wire of the piece (a shell), in the order the wires
// are found; open free chains are ignored. `piece` must outlive the holes.
std::vector<AlgoSplitter_HolePtr> FindHoles(const TopoDS_Shape& piece);

} // namespace internal
} // namespace vorna

#endif
