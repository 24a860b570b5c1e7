#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_SameSurface.hxx"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Share of the solid's size taken as the length tolerance: far above the rounding of its
// coordinates (about 2e-16 of its size), and under the fixed floor for solids up to 1e5
// across, so that every model of usual size is judged with the fixed tolerances.
constexpr double THE_RELATIVE_LENGTH_TOLERANCE = 1e-12;

// Size under which the fixed steps and widenings shrink with the solid. The smallest
// solids the fixed 0.001 widening still serves are about 0.05 across (a boss ten times
// as tall as the widening); below that it would swallow the features it widens.
constexpr double THE_SMALL_SOLID_SIZE = 0.05;

struct Scale
{
    double Tolerance;
    double Factor;
};

const Scale THE_FIXED_SCALE = {THE_SPLITTER_LENGTH_TOLERANCE, 1.0};

thread_local const AlgoSplitter_LengthScale* theCurrentScale = nullptr;

// The tolerance and the step factor for the shape's size (the diagonal of its box).
Scale ScaleOf(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    if (!shape.IsNull()) {
        BRepBndLib::Add(shape, box, false);
    }
    if (box.IsVoid() || box.IsOpen()) {
        return THE_FIXED_SCALE;
    }
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double size = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    if (!std::isfinite(size) || !(size > 0.0)) {
        return THE_FIXED_SCALE;
    }
    const double tolerance = std::max(THE_SPLITTER_LENGTH_TOLERANCE, THE_RELATIVE_LENGTH_TOLERANCE * size);
    const double factor =
        size < THE_SMALL_SOLID_SIZE ? size / THE_SMALL_SOLID_SIZE : tolerance / THE_SPLITTER_LENGTH_TOLERANCE;
    return {tolerance, factor};
}

} // namespace

AlgoSplitter_LengthScale::AlgoSplitter_LengthScale(const TopoDS_Shape& shape)
    : myPrevious(theCurrentScale), myTolerance(THE_SPLITTER_LENGTH_TOLERANCE), myFactor(1.0)
{
    const Scale scale = ScaleOf(shape);
    myTolerance = scale.Tolerance;
    myFactor = scale.Factor;
    theCurrentScale = this;
}

AlgoSplitter_LengthScale::~AlgoSplitter_LengthScale()
{
    theCurrentScale = myPrevious;
}

double SplitterLengthTolerance()
{
    return theCurrentScale != nullptr ? theCurrentScale->Tolerance() : THE_SPLITTER_LENGTH_TOLERANCE;
}

double SplitterLengthFactor()
{
    return theCurrentScale != nullptr ? theCurrentScale->Factor() : 1.0;
}

} // namespace internal
} // namespace vorna
