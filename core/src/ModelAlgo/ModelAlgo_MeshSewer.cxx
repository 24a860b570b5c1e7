#include <ModelAlgo/ModelAlgo_MeshSewer.hxx>

#include <Base/Base_Assert.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace vorna {

namespace {

bool IsFinite(const ModelData_Point& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

// Cell of a uniform grid of cell size `cell`, as a hashable key.
struct CellKey
{
    std::int64_t X, Y, Z;
    bool operator==(const CellKey& o) const { return X == o.X && Y == o.Y && Z == o.Z; }
};

// The casts to unsigned make the products wrap in a defined way for negative cells too. Each axis
// is mixed with the hash so far, so that swapping coordinates normally gives another value; a
// collision costs only time, as operator== decides.
struct CellKeyHash
{
    std::size_t operator()(const CellKey& k) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(k.X) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<std::uint64_t>(k.Y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(k.Z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// Width of a weld grid cell, in tolerances.
constexpr double THE_CELL_TOLERANCES = 8.0;

// The weld's contract, which the corner renumbering below and the decimator (which takes
// the sewn mesh as welded) rely on: one entry per vertex; the kept vertices in index
// order, each standing for itself; every other vertex joined to an earlier kept one within
// the tolerance (never a non-finite one).
[[maybe_unused]] bool IsWeldMap(const std::vector<ModelData_Point>& points, double tolerance,
                                const std::vector<int>& weld, const std::vector<int>& kept)
{
    if (weld.size() != points.size() || !std::is_sorted(kept.begin(), kept.end()) ||
        std::adjacent_find(kept.begin(), kept.end()) != kept.end()) {
        return false;
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (weld[static_cast<std::size_t>(kept[k])] != static_cast<int>(k)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int w = weld[i];
        if (w < 0 || static_cast<std::size_t>(w) >= kept.size()) {
            return false;
        }
        const std::size_t to = static_cast<std::size_t>(kept[static_cast<std::size_t>(w)]);
        if (to == i) {
            continue;
        }
        const ModelData_Point& p = points[i];
        const ModelData_Point& q = points[to];
        if (to > i || !IsFinite(p) || !IsFinite(q) ||
            std::hypot(p.X() - q.X(), p.Y() - q.Y(), p.Z() - q.Z()) > tolerance * (1.0 + 1e-12)) {
            return false;
        }
    }
    return true;
}

// For every vertex, the position of the kept vertex it becomes; kept vertices are
// numbered in order.
std::vector<int> WeldWithin(const std::vector<ModelData_Point>& points, double tolerance, std::vector<int>& kept)
{
    // Entries are positions in `kept`, not in `points`. A vertex is compared with kept vertices
    // only, so joins do not chain: with tolerance 1 and x at 0, 0.8 and 1.6, the second joins the
    // first, but the third is 1.6 from it and is kept, giving weld {0, 0, 1} and kept {0, 2}.
    std::vector<int> weld(points.size(), -1);
    const double squared = tolerance * tolerance;
    if (tolerance > 0.0) {
        // A grid of cells at least the tolerance wide: a vertex within the tolerance
        // of another lies in its cell or in one of the 26 around it.
        // Cells several tolerances wide, so that most vertices lie farther than the
        // tolerance from every cell side and only their own cell is looked at. Each
        // cell holds the head of a list of kept vertices (through `next`): one map
        // entry per occupied cell and no list allocations.
        std::unordered_map<CellKey, int, CellKeyHash> grid;
        grid.reserve(points.size());
        // Runs parallel to `kept`: each push to one needs a push to the other, or the lists would
        // link the wrong vertices.
        std::vector<int> next;
        next.reserve(points.size());
        const double inverse = 1.0 / (THE_CELL_TOLERANCES * tolerance);
        // Converting a double outside the range of int64 is undefined, so larger cell numbers are
        // turned away before the cast. The margin also leaves room for the neighbours at own - 1
        // and own + 1.
        const double limit = 0.25 * static_cast<double>(std::numeric_limits<std::int64_t>::max());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ModelData_Point& p = points[i];
            const double cx = std::floor(p.X() * inverse), cy = std::floor(p.Y() * inverse),
                         cz = std::floor(p.Z() * inverse);
            // Such a vertex is kept by itself and not entered in the grid, so no later vertex
            // joins it. It still takes a number and an end-of-list entry in `next`.
            if (!IsFinite(p) || std::fabs(cx) > limit || std::fabs(cy) > limit || std::fabs(cz) > limit) {
                weld[i] = static_cast<int>(kept.size());
                kept.push_back(static_cast<int>(i));
                next.push_back(-1);
                continue;
            }
            const CellKey key{static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy),
                              static_cast<std::int64_t>(cz)};
            // The cells that points within the tolerance can lie in, per axis.
            std::int64_t lo[3], hi[3];
            // With tolerance 0.01 a cell is 0.08 wide. For v = 0.085 the own cell is 1; v - 0.01
            // falls in cell 0 and v + 0.01 in cell 1, so cells 0 and 1 are searched on this axis.
            // For v = 0.12 both ends stay in cell 1 and one cell is enough.
            for (int c = 0; c < 3; ++c) {
                const double v = p.Coord(c);
                const std::int64_t own = c == 0 ? key.X : (c == 1 ? key.Y : key.Z);
                lo[c] = std::floor((v - tolerance) * inverse) < static_cast<double>(own) ? own - 1 : own;
                hi[c] = std::floor((v + tolerance) * inverse) > static_cast<double>(own) ? own + 1 : own;
            }
            int best = -1;
            for (std::int64_t x = lo[0]; x <= hi[0]; ++x) {
                for (std::int64_t y = lo[1]; y <= hi[1]; ++y) {
                    for (std::int64_t z = lo[2]; z <= hi[2]; ++z) {
                        const auto cellIt = grid.find(CellKey{x, y, z});
                        if (cellIt == grid.end()) {
                            continue;
                        }
                        // The earliest kept vertex within reach, whatever cell it is in.
                        for (int k = cellIt->second; k >= 0; k = next[static_cast<std::size_t>(k)]) {
                            const ModelData_Point& q =
                                points[static_cast<std::size_t>(kept[static_cast<std::size_t>(k)])];
                            const double ex = p.X() - q.X(), ey = p.Y() - q.Y(), ez = p.Z() - q.Z();
                            // Squared lengths avoid a root, and a distance equal to the tolerance
                            // still joins. Lists run from newest to oldest and several cells are
                            // visited, so the lowest k has to be sought; stopping at the first hit
                            // would make the result depend on the cell layout.
                            if (ex * ex + ey * ey + ez * ez <= squared && (best < 0 || k < best)) {
                                best = k;
                            }
                        }
                    }
                }
            }
            if (best >= 0) {
                weld[i] = best;
            } else {
                const int k = static_cast<int>(kept.size());
                weld[i] = k;
                kept.push_back(static_cast<int>(i));
                // emplace leaves an occupied cell unchanged and returns its entry, so the old head
                // can be read before it is replaced. If the cell's head is 2 and the new vertex is
                // 5, next[5] becomes 2 and the head becomes 5.
                const auto inserted = grid.emplace(key, k);
                next.push_back(inserted.second ? -1 : inserted.first->second);
                inserted.first->second = k;
            }
        }
        return weld;
    }
    // Equal positions only (+0 and -0 compare equal).
    struct PointHash
    {
        std::size_t operator()(const ModelData_Point& p) const
        {
            const auto h = [](double v) { return std::hash<double>()(v == 0.0 ? 0.0 : v); };
            return h(p.X()) ^ (h(p.Y()) * 31u) ^ (h(p.Z()) * 1315423911u);
        }
    };
    std::unordered_map<ModelData_Point, int, PointHash> seen;
    seen.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ModelData_Point& p = points[i];
        // Vertices with a not-a-number or infinite coordinate skip the lookup and are each kept
        // separately.
        if (IsFinite(p)) {
            const auto it = seen.find(p);
            if (it != seen.end()) {
                weld[i] = it->second;
                continue;
            }
            seen.emplace(p, static_cast<int>(kept.size()));
        }
        weld[i] = static_cast<int>(kept.size());
        kept.push_back(static_cast<int>(i));
    }
    return weld;
}

} // namespace

// A negative tolerance is accepted and asks EffectiveTolerance to derive one from the mesh; zero
// joins equal positions only.
void ModelAlgo_MeshSewer::SetTolerance(double tolerance)
{
    if (!std::isfinite(tolerance)) {
        throw std::invalid_argument("ModelAlgo_MeshSewer::SetTolerance: non-finite tolerance");
    }
    myTolerance = tolerance;
}

// A tolerance of zero or more is used as set. Otherwise it is THE_RELATIVE_TOLERANCE times the
// diagonal of the box around the finite vertices: a 3 by 4 by 12 mesh has diagonal 13. Zero,
// meaning exact matching, is returned for a null set, for no finite vertex and for a diagonal that
// overflows.
double ModelAlgo_MeshSewer::EffectiveTolerance(const ModelData_IndexedTriangleSet& set) const
{
    if (myTolerance >= 0.0 || set.IsNull()) {
        return std::max(myTolerance, 0.0);
    }
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    bool any = false;
    for (const ModelData_Point& p : set.Coordinates()) {
        if (!IsFinite(p)) {
            continue;
        }
        any = true;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p.Coord(c));
            hi[c] = std::max(hi[c], p.Coord(c));
        }
    }
    if (!any) {
        return 0.0;
    }
    const double diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    return std::isfinite(diagonal) ? THE_RELATIVE_TOLERANCE * diagonal : 0.0;
}

ModelData_IndexedTriangleSet ModelAlgo_MeshSewer::Perform(const ModelData_IndexedTriangleSet& set) const
{
    if (set.IsNull()) {
        return ModelData_IndexedTriangleSet(nullptr);
    }
    const std::vector<ModelData_Point>& points = set.Coordinates();
    std::vector<int> kept;
    const double tolerance = EffectiveTolerance(set);
    const std::vector<int> weld = WeldWithin(points, tolerance, kept);
    VORNA_ASSERT(IsWeldMap(points, tolerance, weld, kept));

    std::vector<ModelData_Point> newPoints;
    newPoints.reserve(kept.size());
    for (const int k : kept) {
        newPoints.push_back(points[static_cast<std::size_t>(k)]);
    }
    const std::vector<int>& corners = set.CoordinateIndices();
    const std::size_t faceCount = corners.size() / 3;
    std::vector<std::size_t> faces;
    std::vector<int> newCorners;
    faces.reserve(faceCount);
    newCorners.reserve(corners.size());
    for (std::size_t f = 0; f < faceCount; ++f) {
        const int v0 = weld[static_cast<std::size_t>(corners[3 * f])];
        const int v1 = weld[static_cast<std::size_t>(corners[3 * f + 1])];
        const int v2 = weld[static_cast<std::size_t>(corners[3 * f + 2])];
        if (v0 == v1 || v1 == v2 || v2 == v0) {
            continue;
        }
        faces.push_back(f);
        newCorners.insert(newCorners.end(), {v0, v1, v2});
    }

    // Every corner of a kept face lies on a kept vertex (the renumbering is complete).
    VORNA_ASSERT(std::all_of(newCorners.begin(), newCorners.end(),
                             [&newPoints](int v) { return v >= 0 && static_cast<std::size_t>(v) < newPoints.size(); }));
    ModelData_IndexedTriangleSet sewn;
    sewn.AddCoordinates(newPoints.data(), newPoints.size(), newCorners.data(), newCorners.size());
    // The per-corner attributes of the faces kept, in their order.
    const auto keptCorners = [&faces](const std::vector<int>& indices) {
        std::vector<int> out;
        out.reserve(3 * faces.size());
        for (const std::size_t f : faces) {
            out.insert(out.end(), indices.begin() + static_cast<std::ptrdiff_t>(3 * f),
                       indices.begin() + static_cast<std::ptrdiff_t>(3 * f + 3));
        }
        return out;
    };
    if (set.HasNormals()) {
        const std::vector<int> indices = keptCorners(set.NormalIndices());
        sewn.AddNormals(set.Normals().data(), set.Normals().size(), indices.data(), indices.size());
    }
    if (set.HasUVCoordinates()) {
        const std::vector<int> indices = keptCorners(set.UVCoordinateIndices());
        sewn.AddUVCoordinates(set.UVCoordinates().data(), set.UVCoordinates().size(), indices.data(), indices.size());
    }
    if (set.HasColors()) {
        const std::vector<int> indices = keptCorners(set.ColorIndices());
        sewn.AddColors(set.Colors().data(), set.Colors().size(), indices.data(), indices.size());
    }
    sewn.SetAppearance(set.Appearance());
    return sewn;
}

} // namespace vorna
