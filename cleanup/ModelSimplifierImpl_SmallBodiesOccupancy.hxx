// The visual-quality-aware decision of small-bodies removal: a small body is removed
// only when the space it occupies is already occupied by other bodies.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESOCCUPANCY_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESOCCUPANCY_HXX

#include "ModelSimplifierImpl_SmallBodiesBoxTable.hxx"

#include <ModelData/ModelData_Box.hxx>

namespace vorna {
namespace internal {

// Limits of the occupancy octree: the deepest level (leaves no finer than 1/1024 of the
// model box's largest extent), and the most leaf cells that the model box may span at
// the chosen leaf size.
constexpr int THE_SMALL_BODIES_MAX_DEPTH = 10;
constexpr double THE_SMALL_BODIES_MAX_LEAVES = 524288.0; // 2^19

// The occupancy cell size for a model box: `visualQualityThreshold` times the box's
// smallest extent, bounded below by the finest leaf size at most
// THE_SMALL_BODIES_MAX_DEPTH levels under the box's largest extent whose grid over the
// box has at most THE_SMALL_BODIES_MAX_LEAVES cells. A zero, negative or not-a-number
// threshold, and a flat model box, thus get the bound. Zero for a box of no size.
double SmallBodiesCellSize(const ModelData_Box& modelBox, double visualQualityThreshold);

// Puts into `keep` every occurrence of `table` (all with finite world boxes) whose
// box diagonal exceeds `threshold` times the model box's diagonal, and every smaller
// one that is not completely covered by the other occurrences still present: each
// occurrence is approximated by covering boxes built from points sampled on its
// faces, the boxes are counted in an occupancy octree, and occurrences are decided
// from the smallest, a covered one being taken out of the octree. Faces without a
// triangulation are meshed and keep it.
void KeepUncoveredBodies(const ModelSimplifierImpl_SmallBodiesBoxTable& table, const ModelData_Box& modelBox,
                         double threshold, double visualQualityThreshold,
                         ModelSimplifierImpl_SmallBodiesKeepSet& keep);

} // namespace internal
} // namespace vorna

#endif
