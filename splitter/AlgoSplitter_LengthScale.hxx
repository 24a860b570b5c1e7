// The splitter's length tolerance, relative to the size of the solid being split.
//
// Coordinates of a solid 1e14 across carry rounding errors far above a fixed 1e-7, so two
// coincident planes or a point on a line would no longer be recognised as such. While an
// object of this class lives, SplitterLengthTolerance on the same thread is a share of the
// solid's size, never below the fixed tolerance that matches OCCT's own precision (the
// floor keeps small solids, whose edges carry OCCT's absolute tolerances, judged as
// before). The fixed steps and widenings of the splitter (the 0.001 widening of rebuilt
// primitives, sample steps, box gaps) are set for solids of usual size and scale by the
// scope's factor: up with the tolerance for solids over 1e5 across, down with the size for
// solids under 0.05 across, so that the same solid at 1e-6 or at 1e9 splits into the same
// pieces, scaled. Scopes nest; each thread has its own; outside any scope the floor and a
// factor of 1 are used.
#ifndef VORNA_ALGOSPLITTER_LENGTHSCALE_HXX
#define VORNA_ALGOSPLITTER_LENGTHSCALE_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

class AlgoSplitter_LengthScale
{
public:
    // The scope for the shape: its size is twice the largest distance of a vertex from the
    // vertices' centroid (the diagonal, for a box), which does not change as it moves.
    explicit AlgoSplitter_LengthScale(const TopoDS_Shape& shape);
    ~AlgoSplitter_LengthScale();
    AlgoSplitter_LengthScale(const AlgoSplitter_LengthScale&) = delete;
    AlgoSplitter_LengthScale& operator=(const AlgoSplitter_LengthScale&) = delete;

    // The tolerance of this scope.
    double Tolerance() const { return myTolerance; }

    // The factor of this scope's fixed steps and widenings.
    double Factor() const { return myFactor; }

private:
    const AlgoSplitter_LengthScale* myPrevious;
    double myTolerance;
    double myFactor;
};

// The length tolerance of the innermost live scope of this thread, or the fixed floor.
double SplitterLengthTolerance();

// The factor of the innermost live scope of this thread, or 1: the solid's size over 0.05
// below that size, 1 up to 1e5 across, SplitterLengthTolerance over the fixed floor above.
// Fixed steps and widenings scale by it.
double SplitterLengthFactor();

} // namespace internal
} // namespace vorna

#endif
