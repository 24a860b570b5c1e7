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
    static constexpr double Unset = std::numeric_limits<double>::max();
    // At or below this extent a box is flat on that axis.
    static constexpr double FlatExtent = 1e-7;

    double Min[3];
    double Max[3];

    // A preset with every coordinate unset.
    static ModelSimplifierImpl_SmallBodiesBox UnsetPreset() { return {{Unset, Unset, Unset}, {Unset, Unset, Unset}}; }

    double Extent(int axis) const { return std::abs(Max[axis] - Min[axis]); }
    double Volume() const { return Extent(0) * Extent(1) * Extent(2); }
    bool IsFlat() const { return !(Extent(0) > FlatExtent && Extent(1) > FlatExtent && Extent(2) > FlatExtent); }
};

} // namespace internal
} // namespace vorna

#endif
