// The splitter's length tolerance, relative to the size of the solid being split.
//
// Coordinates of a solid 1e14 across carry rounding errors far above a fixed 1e-7, so two
// coincident planes or a point on a line would no longer be recognised as such. While an
// object of this class lives, SplitterLengthTolerance on the same thread is a share of the
// solid's size, never below the fixed tolerance that matches OCCT's own precision (the
// floor keeps small solids, whose edges carry OCCT's absolute tolerances, judged as
// before). Scopes nest; each thread has its own; outside any scope the floor is used.
#ifndef VORNA_ALGOSPLITTER_LENGTHSCALE_HXX
#define VORNA_ALGOSPLITTER_LENGTHSCALE_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

class AlgoSplitter_LengthScale
{
public:
    // The scope for the shape: its size is the diagonal of its bounding box.
    explicit AlgoSplitter_LengthScale(const TopoDS_Shape& shape);
    ~AlgoSplitter_LengthScale();
    AlgoSplitter_LengthScale(const AlgoSplitter_LengthScale&) = delete;
    AlgoSplitter_LengthScale& operator=(const AlgoSplitter_LengthScale&) = delete;

    // The tolerance of this scope.
    double Tolerance() const { return myTolerance; }

private:
    const AlgoSplitter_LengthScale* myPrevious;
    double myTolerance;
};

// The length tolerance of the innermost live scope of this thread, or the fixed floor.
double SplitterLengthTolerance();

// SplitterLengthTolerance over the fixed floor: 1 for solids up to 1e5 across, the factor
// by which larger ones exceed that size. Fixed steps and widenings scale by it.
double SplitterLengthFactor();

} // namespace internal
} // namespace vorna

#endif
