// Covering boxes of a point set: a few axis-aligned boxes that follow the shape of a
// body sampled as points.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOXCOVER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOXCOVER_HXX

#include "ModelSimplifierImpl_SmallBodiesBox.hxx"

#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Splits `points` (reordered in place) at the middle of `bounds` along the axis after
// `axis` (x after z), `depth` times, and appends to `boxes` one box per leaf of the
// split: the bounding box of the leaf's points, reaching exactly to the split planes on
// the axes that were split. Each coordinate of `preset` that is set (not
// ModelSimplifierImpl_SmallBodiesBox::THE_UNSET) replaces that coordinate of `bounds`
// first. A leaf whose box is flat (IsFlat) or that has no
// point yields nothing; splitting stops early at fewer than 4 points. Depth 6 gives at
// most 64 boxes.
void BuildBoxCover(std::vector<gp_XYZ>& points, const ModelSimplifierImpl_SmallBodiesBox& bounds,
                   std::vector<ModelSimplifierImpl_SmallBodiesBox>& boxes,
                   const ModelSimplifierImpl_SmallBodiesBox& preset, int depth, int axis);

} // namespace internal
} // namespace vorna

#endif
