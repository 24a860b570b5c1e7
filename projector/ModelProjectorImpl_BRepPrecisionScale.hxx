// The scale of the exact B-rep hidden-line threshold, from the model's size and the
// mean tolerance of its edges.
#ifndef VORNA_MODELPROJECTORIMPL_BREPPRECISIONSCALE_HXX
#define VORNA_MODELPROJECTORIMPL_BREPPRECISIONSCALE_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

// From L = ln(diagonal): f = L for L >= 2.5, L / 2.5 for 0 <= L < 2.5 and
// 1 / (2 max(1, |L|)) for L < 0; with e = 5 - trunc(f / 4) and g = ln(10^e * mean
// tolerance), the scale is f when g < 0 and f * max(1, g) otherwise (never below f,
// so a model whose tolerances sit near 10^-e keeps a threshold above rounding noise).
// A diagonal of 0 gives 0.
double ModelProjectorImpl_PrecisionScale(double diagonal, double meanEdgeTolerance);

// The scale of a shape: its diagonal is that of its bounding box (gaps included, 0
// when void), its mean tolerance the mean of BRep_Tool::Tolerance over the edges a
// TopExp_Explorer visits (an edge met in two faces counts twice; 0 without edges).
double ModelProjectorImpl_PrecisionScale(const TopoDS_Shape& shape);

} // namespace internal
} // namespace vorna

#endif
