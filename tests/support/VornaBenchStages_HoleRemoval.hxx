// The hole remover's per-shell step as the hole-removal benchmark uses it, behind OCCT
// types: which faces the tool drops, for the defeaturing peer to remove.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_HOLEREMOVAL_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_HOLEREMOVAL_HXX

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>

namespace vorna {
namespace bench {

// The faces the per-shell remover drops from the shells of `shape` (the removed regions
// of each shell whose rebuild is used, thresholds as the tool's defaults: diagonal 0.05,
// volume 0.005, extent 0.02, with the interference check), and in `regions` how many
// regions those are.
TopTools_ListOfShape DroppedHoleFaces(const TopoDS_Shape& shape, std::size_t& regions);

} // namespace bench
} // namespace vorna

#endif
