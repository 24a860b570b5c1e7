// Covering boxes by recursive midpoint splits of a point set along the axes in turn, as
// in the k-d tree of J. L. Bentley, "Multidimensional binary search trees used for
// associative searching", Communications of the ACM 18(9), 1975; each leaf of the split
// gives the box of its points, so that the boxes follow the sampled body and leave its
// empty regions (the inside corner of an L, a hole) uncovered.
#include "ModelSimplifierImpl_SmallBodiesBoxCover.hxx"

#include <algorithm>

namespace vorna {
namespace internal {

namespace {

using Box = ModelSimplifierImpl_SmallBodiesBox;

constexpr int THE_MIN_SPLIT_POINTS = 4;

Box PointBounds(const gp_XYZ* first, const gp_XYZ* last)
{
    Box box = {{Box::THE_UNSET, Box::THE_UNSET, Box::THE_UNSET}, {-Box::THE_UNSET, -Box::THE_UNSET, -Box::THE_UNSET}};
    for (const gp_XYZ* p = first; p != last; ++p) {
        for (int axis = 0; axis < 3; ++axis) {
            box.Min[axis] = std::min(box.Min[axis], p->Coord(axis + 1));
            box.Max[axis] = std::max(box.Max[axis], p->Coord(axis + 1));
        }
    }
    return box;
}

void Cover(gp_XYZ* first, gp_XYZ* last, Box bounds, std::vector<Box>& boxes, const Box& preset, int depth, int axis)
{
    for (int a = 0; a < 3; ++a) {
        if (Box::IsSet(preset.Min[a])) {
            bounds.Min[a] = preset.Min[a];
        }
        if (Box::IsSet(preset.Max[a])) {
            bounds.Max[a] = preset.Max[a];
        }
    }
    const std::ptrdiff_t count = last - first;
    if (depth <= 0 || count < THE_MIN_SPLIT_POINTS) {
        if (count > 0 && !bounds.IsFlat()) {
            boxes.push_back(bounds);
        }
        return;
    }
    const int splitAxis = (axis + 1) % 3;
    const double split = 0.5 * (bounds.Min[splitAxis] + bounds.Max[splitAxis]);
    gp_XYZ* middle = std::partition(first, last, [&](const gp_XYZ& p) { return p.Coord(splitAxis + 1) < split; });

    Box leftPreset = preset;
    leftPreset.Max[splitAxis] = split;
    Cover(first, middle, PointBounds(first, middle), boxes, leftPreset, depth - 1, splitAxis);

    Box rightPreset = preset;
    rightPreset.Min[splitAxis] = split;
    Cover(middle, last, PointBounds(middle, last), boxes, rightPreset, depth - 1, splitAxis);
}

} // namespace

void BuildBoxCover(std::vector<gp_XYZ>& points, const ModelSimplifierImpl_SmallBodiesBox& bounds,
                   std::vector<ModelSimplifierImpl_SmallBodiesBox>& boxes,
                   const ModelSimplifierImpl_SmallBodiesBox& preset, int depth, int axis)
{
    gp_XYZ* first = points.data();
    Cover(first, first + points.size(), bounds, boxes, preset, depth, axis);
}

} // namespace internal
} // namespace vorna
