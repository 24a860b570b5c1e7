// An axis-aligned box of the small-bodies occupancy test: six doubles.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOX_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOX_HXX

#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

struct ModelSimplifierImpl_SmallBodiesBox
{
    // Marks a coordinate of a preset as not set.
    static constexpr double THE_UNSET = std::numeric_limits<double>::max();
    // At or below this extent a box is flat on that axis.
    static constexpr double THE_FLAT_EXTENT = 1e-7;

    double Min[3];
    double Max[3];

    // Whether a preset coordinate holds a value.
    static bool IsSet(double coordinate) { return coordinate != THE_UNSET; }
    // A preset with every coordinate unset.
    static ModelSimplifierImpl_SmallBodiesBox UnsetPreset()
    {
        return {{THE_UNSET, THE_UNSET, THE_UNSET}, {THE_UNSET, THE_UNSET, THE_UNSET}};
    }

    double Extent(int axis) const { return std::abs(Max[axis] - Min[axis]); }
    double Volume() const { return Extent(0) * Extent(1) * Extent(2); }
    bool IsFlat() const
    {
        return !(Extent(0) > THE_FLAT_EXTENT && Extent(1) > THE_FLAT_EXTENT && Extent(2) > THE_FLAT_EXTENT);
    }
};

} // namespace internal
} // namespace vorna

#endif
