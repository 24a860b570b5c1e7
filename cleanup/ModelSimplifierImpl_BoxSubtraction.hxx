// Subtraction of axis-aligned boxes: one box minus another as at most six disjoint boxes,
// and the pieces of a list of boxes that lie outside every box of another list.
#ifndef VORNA_MODELSIMPLIFIERIMPL_BOXSUBTRACTION_HXX
#define VORNA_MODELSIMPLIFIERIMPL_BOXSUBTRACTION_HXX

#include <Bnd_Box.hxx>

#include <array>
#include <vector>

namespace vorna {
namespace internal {

// A closed interval, Low <= High.
struct ModelSimplifierImpl_Interval
{
    double Low = 0.0;
    double High = 0.0;
};

// One interval per axis (x, y, z): an axis-aligned box.
using ModelSimplifierImpl_IntervalTriple = std::array<ModelSimplifierImpl_Interval, 3>;

// The outside triples (together covering A minus B, never overlapping each other or B)
// and the inside triples (A intersected with B, at most one) of a subtraction.
struct ModelSimplifierImpl_BoxPair
{
    std::vector<ModelSimplifierImpl_IntervalTriple> Outside;
    std::vector<ModelSimplifierImpl_IntervalTriple> Inside;
};

// The box's intervals, its gap included. Throws std::invalid_argument for a void box.
ModelSimplifierImpl_IntervalTriple BoxIntervals(const Bnd_Box& box);

// A minus B. When A and B do not overlap on some axis (touching, or B thinner than 1e-7
// there), the outside is A alone and the inside empty.
ModelSimplifierImpl_BoxPair SubtractBoxCore(const ModelSimplifierImpl_IntervalTriple& a,
                                            const ModelSimplifierImpl_IntervalTriple& b);

// A minus B as boxes without gap: pieces outside B along z first, then y, then x.
std::vector<Bnd_Box> SubtractBox(const Bnd_Box& a, const Bnd_Box& b);

// For each box of `boxes`, in order, its pieces outside every box of `holes`.
std::vector<Bnd_Box> SubtractBoxLists(const std::vector<Bnd_Box>& boxes, const std::vector<Bnd_Box>& holes);

} // namespace internal
} // namespace vorna

#endif
