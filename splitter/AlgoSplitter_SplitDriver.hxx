// The driver of one split: pieces, hole graph and grouping, one shell or solid per
// group, and the resolution of pieces that came out inside-out.
#ifndef VORNA_ALGOSPLITTER_SPLITDRIVER_HXX
#define VORNA_ALGOSPLITTER_SPLITDRIVER_HXX

#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Splits a copy of a closed, valid solid that is not box-like. The result is the copy
// alone when its outer shell yields fewer than two pieces, or when, with sewAndCut, they
// are one solid and inside-out pieces only; otherwise one shape per group: solids, and
// with sewComplexHoles but without sewAndCut also open shells.
std::vector<TopoDS_Shape> SplitSolidCore(const TopoDS_Shape& solid, bool performInterferenceCheck, bool sewComplexHoles,
                                         bool sewAndCut);

// Drops the pieces of negative volume or, with Boolean operations, cuts each of them
// (turned right side out) from the positive pieces whose boxes it meets; only closed
// pieces are judged by the sign of their volume. With Boolean operations the result
// holds only solids, and is empty when the cuts did not take out the tools' volume
// (within their widening).
void ResolveSplitOverlaps(std::vector<TopoDS_Shape>& result, bool useBooleans);

// The solid turned inside-out on a new TShape; any other shape as a plain copy.
TopoDS_Shape ReversedSolid(const TopoDS_Shape& shape);

// Cuts the tools from the shape, with the fuzzy value when it is positive; a failed cut,
// or an empty result, leaves it unchanged.
void CutByTools(TopoDS_Shape& shape, const std::vector<TopoDS_Shape>& tools, double fuzzyValue = 0.0);

} // namespace internal
} // namespace vorna

#endif
