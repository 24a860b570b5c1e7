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
// the cell size. Past the budget the same cells are decided by the sparse structure
// (ModelSimplifierImpl_SmallBodiesSparseCells), down to its own depth limit, which keeps
// cell indices exact in 64 bits and in doubles.
constexpr double THE_SMALL_BODIES_OCTREE_BUDGET = 256.0 * 1024.0 * 1024.0;
constexpr double THE_SMALL_BODIES_BYTES_PER_LEAF = 24.0;
constexpr int THE_SMALL_BODIES_MAX_DEPTH = 24;
constexpr int THE_SMALL_BODIES_MAX_SPARSE_DEPTH = 50;

// The occupancy grid for a model box.
struct ModelSimplifierImpl_SmallBodiesGrid
{
    // The cell size: `visualQualityThreshold` times the box's smallest extent. For a
    // zero, negative or not-a-number threshold, a flat box or a threshold finer than the
    // sparse depth limit, which give no cell, the finest leaf edge whose octree fits the
    // budget. Zero for a box of no size.
    double CellSize = 0.0;
    // The depth of the leaves under the root cell (the box's largest extent).
    int Depth = 0;
    // Whether the budget, not the threshold, set the cell size.
    bool IsBounded = false;
    // Whether the threshold's leaves over the whole box exceed the octree's budget, so
    // that the sparse structure decides them.
    bool IsSparse = false;
};

// `octreeBudget` is the memory the octree may take (a parameter for tests only).
ModelSimplifierImpl_SmallBodiesGrid SmallBodiesGrid(const ModelData_Box& modelBox, double visualQualityThreshold,
                                                    double octreeBudget = THE_SMALL_BODIES_OCTREE_BUDGET);

// The number of leaf cells of edge `leaf` that a grid over the box may need, boundary
// cells included: the product over the axes of floor(extent / leaf) + 2.
double SmallBodiesLeafCells(const ModelData_Box& modelBox, double leaf);

// Puts into `keep` every occurrence of `table` (all with finite world boxes) whose
// box diagonal exceeds `threshold` times the model box's diagonal, and every smaller
// one that is not completely covered by the other occurrences still present: each
// occurrence is approximated by covering boxes built from points sampled on its
// faces, the boxes are counted in an occupancy octree, and occurrences are decided
// from the smallest, a covered one being taken out of the octree. The decisions do not
// depend on the octree's budget: past it, the sparse structure decides the same cells.
// A body is sampled once per orientation and scale, in cells anchored at its
// occurrence's translation, and its covering boxes move with the translation. Faces
// are read through meshes of copies. With `allowConcurrency` the bodies are meshed and
// sampled on several threads; the decisions do not depend on it.
void KeepUncoveredBodies(const ModelSimplifierImpl_SmallBodiesBoxTable& table, const ModelData_Box& modelBox,
                         double threshold, double visualQualityThreshold, ModelSimplifierImpl_SmallBodiesKeepSet& keep,
                         double octreeBudget = THE_SMALL_BODIES_OCTREE_BUDGET, bool allowConcurrency = true);

} // namespace internal
} // namespace vorna

#endif
