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
// drawn curve, box gaps, hiding thresholds, intersector tolerances) follow the
// model's size, so that a model scaled by s draws the drawing scaled by s: the
// diagonal over the reference diagonal 100 (where the lengths were chosen); 1 for a
// diagonal of 0 or one that is not finite.
double ModelProjectorImpl_LengthScale(double diagonal);

// The precision scale that multiplies the hidden-line thresholds: that of the shape
// brought to a diagonal of 30 (its diagonal and mean edge tolerance scaled alike), so
// that it does not change when the model is scaled (the plain precision scale grows
// with the logarithm of the size). The edges count with their placed tolerances,
// trusted up to the model's size (ModelProjectorImpl_TrustedTolerance): OCCT keeps
// the tolerances of a tiny model at its confusion tolerance, far above the geometry.
// A length scale that is not positive and finite gives the plain precision scale.
double ModelProjectorImpl_HidingScale(const TopoDS_Shape& shape, double lengthScale);

} // namespace internal
} // namespace vorna

#endif
