// Voxelisation of a triangle mesh with integer rasterisation and a parity fill.
#include "AdvancedGeomImpl_MeshVoxelizer.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <Base/Base_Assert.hxx>
#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_ShapeFactory.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vorna {
namespace internal {

namespace {

using Quantised = std::array<std::int32_t, 3>;

// Share of the grid the mesh spans on its longest axis; the rest is an equal margin.
constexpr double THE_FILL = 0.95;
// Barycentric weights in units of 1 / 1024.
constexpr std::int64_t THE_WEIGHT_ONE = 1024;
// Vertices quantised per task.
constexpr std::size_t THE_QUANTISE_GRAIN = 4096;

// False for a triangle that its projection on (a, b) shows edge-on or with two equal corners.
bool IsProjectedTriangleValid(std::int64_t aa, std::int64_t ab, std::int64_t ba, std::int64_t bb, std::int64_t ca,
                              std::int64_t cb)
{
    // Corners that differ in space can coincide here, for example when they differ in depth alone.
    if ((aa == ba && ab == bb) || (ca == ba && cb == bb) || (aa == ca && ab == cb)) {
        return false;
    }
    // Compares the two halves of the cross product of the edges C-A and A-B; equal halves mean
    // zero area. Corners (0,0), (2,2), (4,4) give -8 on both sides, so the triangle is rejected.
    return (aa - ca) * (bb - ab) != (ab - cb) * (ba - aa);
}

// Whether the column through (pa, pb) meets the projected triangle (edges count as
// inside), and the depth there by 10-bit barycentric interpolation.
bool ColumnHitsTriangle(std::int64_t pa, std::int64_t pb, const std::int64_t a[3], const std::int64_t b[3],
                        const std::int64_t c[3], std::int64_t& depth)
{
    // Each value is twice the signed area spanned by the point and one edge, and serves as the
    // weight of the opposite corner: eC belongs to edge A-B, eA to B-C, eB to C-A. The arithmetic
    // is 64-bit because products of quantised coordinates exceed 32 bits.
    const std::int64_t eC = (pa - a[0]) * (b[1] - a[1]) - (pb - a[1]) * (b[0] - a[0]);
    const std::int64_t eA = (c[1] - b[1]) * (pa - b[0]) - (pb - b[1]) * (c[0] - b[0]);
    const std::int64_t eB = (a[1] - c[1]) * (pa - c[0]) - (a[0] - c[0]) * (pb - c[1]);
    // Both windings are accepted: a counter-clockwise triangle gives non-positive values inside, a
    // clockwise one non-negative values. A zero, meaning a point on an edge's line, passes either
    // test.
    const bool allNonPositive = eA <= 0 && eB <= 0 && eC <= 0;
    const bool allNonNegative = eA >= 0 && eB >= 0 && eC >= 0;
    if (!allNonPositive && !allNonNegative) {
        return false;
    }
    const std::int64_t sum = eA + eB + eC;
    // With equal signs a zero sum means that all three areas are zero, and the divisions below
    // would fail.
    if (sum == 0) {
        return false;
    }
    const std::int64_t wA = (eA * THE_WEIGHT_ONE) / sum;
    const std::int64_t wB = (eB * THE_WEIGHT_ONE) / sum;
    // The third weight is the remainder, so the weights add up to exactly 1024 although the
    // divisions truncate. Three equal areas give 341, 341 and 342, and a triangle of constant
    // depth keeps that depth exactly.
    depth = (a[2] * wA + b[2] * wB + c[2] * (THE_WEIGHT_ONE - wA - wB)) >> 10;
    return true;
}

} // namespace

AdvancedGeomImpl_MeshVoxelizer::AdvancedGeomImpl_MeshVoxelizer(const TopoDS_Shape& shell,
                                                               const MeshVoxelizerParameters& parameters)
    : myResolution(parameters.Resolution)
{
    if (myResolution == 0) {
        throw std::invalid_argument("AdvancedGeomImpl_MeshVoxelizer: resolution 0");
    }
    const ModelAlgo_BRepMesher mesher(ModelAlgo_BRepMesherParameters(parameters.Granularity, true));
    const ModelData_PolyShapeList list = mesher.Compute(ModelData_Body::Create(ModelData_ShapeFactory::Create(shell)));
    std::vector<ModelData_IndexedTriangleSet> sets;
    for (const ModelData_PolyVertexSet& shape : list) {
        // The mesher's list may hold other kinds of vertex sets; these are left out of the grid.
        if (shape.TypeId() == ModelData_IndexedTriangleSet::GetTypeId()) {
            sets.push_back(ModelData_IndexedTriangleSet::Cast(shape));
        }
    }
    Voxelize(sets, true);
}

AdvancedGeomImpl_MeshVoxelizer::AdvancedGeomImpl_MeshVoxelizer(const std::vector<ModelData_IndexedTriangleSet>& sets,
                                                               unsigned int resolution, bool allowConcurrency)
    : myResolution(resolution)
{
    if (myResolution == 0) {
        throw std::invalid_argument("AdvancedGeomImpl_MeshVoxelizer: resolution 0");
    }
    Voxelize(sets, allowConcurrency);
}

bool AdvancedGeomImpl_MeshVoxelizer::IsOccupied(const gp_Pnt& point) const
{
    std::size_t index[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The quantisation of the vertices: halves rounded away from zero, then the cell
        // index rounded down, so that a point just below the grid falls in cell -1 (a
        // truncation toward zero would make cell 0 twice as deep).
        const double q = std::round((point.Coord(axis + 1) - myOrigin[axis]) * myScale + myMargin[axis]);
        if (!(std::abs(q) < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
            return false;
        }
        const std::int64_t cell = static_cast<std::int64_t>(std::floor(q / static_cast<double>(THE_SUBSTEPS)));
        if (cell < 0 || cell >= static_cast<std::int64_t>(myGrid.shape()[axis])) {
            return false;
        }
        index[axis] = static_cast<std::size_t>(cell);
    }
    return myGrid[index[0]][index[1]][index[2]] != 0;
}

void AdvancedGeomImpl_MeshVoxelizer::Voxelize(const std::vector<ModelData_IndexedTriangleSet>& sets,
                                              bool allowConcurrency)
{
    // One mapping for every set: the box of every triangle corner of every set.
    double boxMin[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::max()};
    double boxMax[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                        -std::numeric_limits<double>::max()};
    std::size_t triangles = 0;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        const std::vector<ModelData_Point>& points = set.Coordinates();
        for (int index : set.CoordinateIndices()) {
            const ModelData_Point& p = points[static_cast<std::size_t>(index)];
            for (int axis = 0; axis < 3; ++axis) {
                const double c = p.Coord(axis);
                if (!std::isfinite(c)) {
                    throw std::invalid_argument("AdvancedGeomImpl_MeshVoxelizer: non-finite vertex coordinate");
                }
                boxMin[axis] = std::min(boxMin[axis], c);
                boxMax[axis] = std::max(boxMax[axis], c);
            }
        }
        triangles += set.NumberOfFaces();
    }
    if (triangles == 0) {
        return; // an empty grid: every probe misses
    }
    double extent[3];
    double longest = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        extent[axis] = std::abs(boxMax[axis] - boxMin[axis]);
        longest = std::max(longest, extent[axis]);
    }
    const double maxQuantised = static_cast<double>(myResolution) * THE_SUBSTEPS - 1.0;
    if (!(longest > 0.0) || !std::isfinite(longest)) {
        return; // every corner at one point: nothing has a size to voxelise
    }
    const double scale = THE_FILL * myResolution * THE_SUBSTEPS / longest;
    if (!std::isfinite(scale)) {
        return;
    }
    myScale = scale;
    double margin[3];
    for (int axis = 0; axis < 3; ++axis) {
        margin[axis] = extent[axis] * (1.0 - THE_FILL) * 0.5 * scale;
        myOffset[axis] = margin[axis] - boxMin[axis] * scale;
        myOrigin[axis] = boxMin[axis];
        myMargin[axis] = margin[axis];
    }
    myCellSize = THE_SUBSTEPS / scale;
    // The prism fitting walks the grid in steps of this size: it must be a length.
    VORNA_ASSERT(myCellSize > 0.0 && std::isfinite(myCellSize));

    // Quantise every vertex of every set (in parallel; each iteration writes its own slot).
    // Coordinates are measured from the box corner, which keeps precision far from the origin.
    std::vector<std::vector<Quantised>> quantised(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::vector<ModelData_Point>& points = sets[s].Coordinates();
        std::vector<Quantised>& out = quantised[s];
        out.resize(points.size());
        // In chunks: a small mesh (a box has a few dozen vertices) costs less on this thread
        // than the tasks would.
        AdvancedGeomImpl_ParallelForChunks(
            allowConcurrency, points.size(), THE_QUANTISE_GRAIN, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    for (int axis = 0; axis < 3; ++axis) {
                        double q = std::round((points[i].Coord(axis) - boxMin[axis]) * scale + margin[axis]);
                        q = std::min(std::max(q, 0.0), maxQuantised);
                        out[i][axis] = static_cast<std::int32_t>(q);
                    }
                }
            });
    }

    // Grid size from the largest quantised corner coordinate.
    std::int32_t largest[3] = {0, 0, 0};
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (int index : sets[s].CoordinateIndices()) {
            const Quantised& q = quantised[s][static_cast<std::size_t>(index)];
            for (int axis = 0; axis < 3; ++axis) {
                largest[axis] = std::max(largest[axis], q[axis]);
            }
        }
    }
    myGrid.resize(boost::extents[(largest[0] >> 16) + 1][(largest[1] >> 16) + 1][(largest[2] >> 16) + 1]);
    std::fill_n(myGrid.data(), myGrid.num_elements(), static_cast<unsigned short>(0));
    const std::int64_t size[3] = {static_cast<std::int64_t>(myGrid.shape()[0]),
                                  static_cast<std::int64_t>(myGrid.shape()[1]),
                                  static_cast<std::int64_t>(myGrid.shape()[2])};

    // Rasterise each triangle along z (on x, y), along x (on y, z) and along y (on z, x).
    struct Projection
    {
        int A, B, D;
        unsigned short Entry, Exit;
    };
    const Projection projections[3] = {
        {0, 1, 2, THE_Z_ENTRY, THE_Z_EXIT}, {1, 2, 0, THE_X_ENTRY, THE_X_EXIT}, {2, 0, 1, THE_Y_ENTRY, THE_Y_EXIT}};
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const ModelData_IndexedTriangleSet& set = sets[s];
        for (std::size_t face = 0; face < set.NumberOfFaces(); ++face) {
            const Quantised& qa = quantised[s][static_cast<std::size_t>(set.CoordinateIndex(face, 0))];
            const Quantised& qb = quantised[s][static_cast<std::size_t>(set.CoordinateIndex(face, 1))];
            const Quantised& qc = quantised[s][static_cast<std::size_t>(set.CoordinateIndex(face, 2))];
            const ModelData_Vectorf normal = set.FaceNormal(face);
            for (const Projection& p : projections) {
                const std::int64_t a[3] = {qa[p.A], qa[p.B], qa[p.D]};
                const std::int64_t b[3] = {qb[p.A], qb[p.B], qb[p.D]};
                const std::int64_t c[3] = {qc[p.A], qc[p.B], qc[p.D]};
                if (!IsProjectedTriangleValid(a[0], a[1], b[0], b[1], c[0], c[1])) {
                    continue;
                }
                const float component = p.D == 0 ? normal.X() : (p.D == 1 ? normal.Y() : normal.Z());
                const unsigned short flag = component > 0.0f ? p.Exit : p.Entry;
                const std::int64_t aLow = std::min({a[0], b[0], c[0]}) >> 16,
                                   aHigh = std::max({a[0], b[0], c[0]}) >> 16;
                const std::int64_t bLow = std::min({a[1], b[1], c[1]}) >> 16,
                                   bHigh = std::max({a[1], b[1], c[1]}) >> 16;
                for (std::int64_t ib = bLow; ib <= bHigh; ++ib) {
                    for (std::int64_t ia = aLow; ia <= aHigh; ++ia) {
                        std::int64_t depth = 0;
                        if (!ColumnHitsTriangle((ia << 16) | 32768, (ib << 16) | 32768, a, b, c, depth)) {
                            continue;
                        }
                        std::int64_t cell[3];
                        cell[p.A] = ia;
                        cell[p.B] = ib;
                        cell[p.D] = depth >> 16;
                        VORNA_ASSERT(cell[0] >= 0 && cell[1] >= 0 && cell[2] >= 0);
                        if (cell[0] >= size[0] || cell[1] >= size[1] || cell[2] >= size[2] || cell[p.D] < 0) {
                            continue;
                        }
                        myGrid[cell[0]][cell[1]][cell[2]] |= flag;
                    }
                }
            }
        }
    }

    // Parity fill along x: from an entry flag up to and including the next exit flag. The
    // grid is stored x-major, so the (y, z) columns are swept together, one x slab at a
    // time, each with its own inside state: the same fill as column by column, in memory order.
    // Without branches: the entry and exit bits are shifted onto the inside bit.
    static_assert(THE_X_ENTRY << 14 == THE_INSIDE && THE_X_EXIT << 11 == THE_INSIDE, "flag layout");
    const std::size_t slab = static_cast<std::size_t>(size[1] * size[2]);
    std::vector<unsigned short> inside(slab, 0);
    unsigned short* voxels = myGrid.data();
    for (std::int64_t x = 0; x < size[0]; ++x, voxels += slab) {
        for (std::size_t yz = 0; yz < slab; ++yz) {
            const unsigned short voxel = voxels[yz];
            const unsigned short state = static_cast<unsigned short>(inside[yz] | ((voxel & THE_X_ENTRY) << 14));
            voxels[yz] = static_cast<unsigned short>(voxel | state);
            inside[yz] = static_cast<unsigned short>(state & ~((voxel & THE_X_EXIT) << 11));
        }
    }
}

// Trades accuracy for speed with a coarse mesh; at resolution 128 a cell is 1 / 121.6 of the
// shell's longest extent, about 0.8 percent.
std::unique_ptr<AdvancedGeomImpl_MeshVoxelizer> BuildVoxelGrid(const TopoDS_Shape& shell)
{
    MeshVoxelizerParameters parameters;
    parameters.Granularity = ModelAlgo_BRepMesherParameters::Coarse;
    parameters.Resolution = 128;
    return std::unique_ptr<AdvancedGeomImpl_MeshVoxelizer>(new AdvancedGeomImpl_MeshVoxelizer(shell, parameters));
}

} // namespace internal
} // namespace vorna
