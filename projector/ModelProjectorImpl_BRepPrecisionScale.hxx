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

// The scale of a shape: its diagonal is ModelProjectorImpl_ModelDiagonal with gaps, its mean
// tolerance the mean of BRep_Tool::Tolerance over the edges a TopExp_Explorer visits
// (an edge met in two faces counts twice; 0 without edges).
double ModelProjectorImpl_PrecisionScale(const TopoDS_Shape& shape);

// The diagonal of the shape's bounding box (0 when void), with the gaps of the
// shapes' tolerances or without them (the geometry's own extent). A shape
// with unbounded parts (an infinite line, a half-space) is measured by its edges of
// finite range and its finite faces alone; a non-finite box measures 0.
double ModelProjectorImpl_ModelDiagonal(const TopoDS_Shape& shape, bool withGaps);

// The factor by which the projection's absolute lengths (2D split tolerance, shortest
// drawn curve, box gaps, hiding thresholds) follow the model's size, so that a scaled
// model draws the scaled drawing: the diagonal itself below 1, 1 for diagonals from
// 1 to 1e6 (where the lengths were chosen), diagonal / 1e6 above; 1 for a diagonal
// of 0.
double ModelProjectorImpl_LengthScale(double diagonal);

} // namespace internal
} // namespace vorna

#endif
