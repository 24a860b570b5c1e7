// The visual-quality-aware decision of small-bodies removal: a small body is removed
// only when the space it occupies is already occupied by other bodies.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESOCCUPANCY_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESOCCUPANCY_HXX

#include "ModelSimplifierImpl_SmallBodiesBoxTable.hxx"

#include <ModelData/ModelData_Box.hxx>

namespace vorna {
namespace internal {

// Limits of the occupancy octree: the memory its leaves may take over the whole model
// box; the bytes it takes per leaf cell of that grid (measured on full grids, inner
// nodes and partly used blocks of children included: 16 to 22 bytes with 16-byte
// nodes); and a depth that no grid goes beyond, so that the subdivision ends whatever
// the cell size.
constexpr double THE_SMALL_BODIES_OCTREE_BUDGET = 256.0 * 1024.0 * 1024.0;
constexpr double THE_SMALL_BODIES_BYTES_PER_LEAF = 24.0;
constexpr int THE_SMALL_BODIES_MAX_DEPTH = 24;

// The occupancy grid for a model box.
struct ModelSimplifierImpl_SmallBodiesGrid
{
    // The cell size: `visualQualityThreshold` times the box's smallest extent whenever
    // the octree's leaves for it over the whole box fit the budget; beyond that (thin
    // plates, long rods, tiny thresholds), and for a zero, negative or not-a-number
    // threshold or a flat box, the finest leaf edge that fits. Zero for a box of no size.
    double CellSize = 0.0;
    // The depth of the leaves under the root cell (the box's largest extent).
    int Depth = 0;
    // Whether the budget, not the threshold, set the cell size.
    bool IsBounded = false;
};

ModelSimplifierImpl_SmallBodiesGrid SmallBodiesGrid(const ModelData_Box& modelBox, double visualQualityThreshold);

// The number of leaf cells of edge `leaf` that a grid over the box may need, boundary
// cells included: the product over the axes of floor(extent / leaf) + 2.
double SmallBodiesLeafCells(const ModelData_Box& modelBox, double leaf);

// Puts into `keep` every occurrence of `table` (all with finite world boxes) whose
// box diagonal exceeds `threshold` times the model box's diagonal, and every smaller
// one that is not completely covered by the other occurrences still present: each
// occurrence is approximated by covering boxes built from points sampled on its
// faces, the boxes are counted in an occupancy octree, and occurrences are decided
// from the smallest, a covered one being taken out of the octree. Faces without a
// triangulation are meshed and keep it.
void KeepUncoveredBodies(const ModelSimplifierImpl_SmallBodiesBoxTable& table, const ModelData_Box& modelBox,
                         double threshold, double visualQualityThreshold, ModelSimplifierImpl_SmallBodiesKeepSet& keep);

} // namespace internal
} // namespace vorna

#endif
