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

thread_local const AlgoSplitter_LengthScale* theCurrentScale = nullptr;

double ScaledTolerance(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    if (!shape.IsNull()) {
        BRepBndLib::Add(shape, box, false);
    }
    if (box.IsVoid() || box.IsOpen()) {
        return THE_SPLITTER_LENGTH_TOLERANCE;
    }
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double size = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    return std::isfinite(size) ? std::max(THE_SPLITTER_LENGTH_TOLERANCE, THE_RELATIVE_LENGTH_TOLERANCE * size)
                               : THE_SPLITTER_LENGTH_TOLERANCE;
}

} // namespace

AlgoSplitter_LengthScale::AlgoSplitter_LengthScale(const TopoDS_Shape& shape)
    : myPrevious(theCurrentScale), myTolerance(ScaledTolerance(shape))
{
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
    return SplitterLengthTolerance() / THE_SPLITTER_LENGTH_TOLERANCE;
}

} // namespace internal
} // namespace vorna
