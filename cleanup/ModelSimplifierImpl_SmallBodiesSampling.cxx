// Surface sampling of a body: each triangle is covered by a stratified lattice of
// samples, one per sub-cell in the square-root warping of the unit square onto a
// triangle (the uniform triangle parametrisation of G. Turk, "Generating random points
// in triangles", Graphics Gems, 1990), and the samples are thinned to the mean point of
// each occupied grid cell.
#include "ModelSimplifierImpl_SmallBodiesSampling.hxx"

#include "ModelSimplifierImpl_ReadingMesh.hxx"

#include <Base/Base_Assert.hxx>

#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <boost/functional/hash.hpp>

#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>

namespace vorna {
namespace internal {

namespace {

// A grid cell. Keys are 64-bit so that small cells far from the origin do not overflow.
struct CellKey
{
    std::int64_t I[3];
    bool operator==(const CellKey& o) const { return I[0] == o.I[0] && I[1] == o.I[1] && I[2] == o.I[2]; }
};

struct CellKeyHash
{
    std::size_t operator()(const CellKey& k) const
    {
        std::size_t seed = 0;
        boost::hash_combine(seed, k.I[0]);
        boost::hash_combine(seed, k.I[1]);
        boost::hash_combine(seed, k.I[2]);
        return seed;
    }
};

struct CellSum
{
    gp_XYZ Sum;
    std::size_t Count = 0;
};

// The coordinate divided by the step, truncated toward zero; clamped into the 64-bit
// range, so that no input gives an out-of-range conversion.
std::int64_t CellIndex(double coordinate, double step)
{
    const double q = std::trunc(coordinate / step);
    constexpr double limit = 9.0e18;
    if (!(q > -limit)) {
        return q < 0.0 ? static_cast<std::int64_t>(-limit) : 0;
    }
    if (q > limit) {
        return static_cast<std::int64_t>(limit);
    }
    return static_cast<std::int64_t>(q);
}

bool IsPositiveFinite(double value)
{
    return value > 0.0 && std::isfinite(value);
}

bool IsFinite(const gp_XYZ& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

} // namespace

std::uint64_t CellCount(const gp_XYZ& vector, const gp_XYZ& steps)
{
    double largest = 0.0;
    for (int axis = 1; axis <= 3; ++axis) {
        const double cells = std::ceil(std::abs(vector.Coord(axis) / steps.Coord(axis)));
        if (cells > largest) {
            largest = cells;
        }
    }
    // Not-a-number counts as no cell.
    if (!(largest < static_cast<double>(std::numeric_limits<std::uint32_t>::max()))) {
        return largest > 0.0 ? std::numeric_limits<std::uint32_t>::max() : 0;
    }
    return static_cast<std::uint64_t>(largest);
}

std::vector<gp_XYZ> SampleBodyPoints(const TopoDS_Shape& body, const gp_Trsf& placement, const gp_XYZ& steps)
{
    const ModelSimplifierImpl_ReadingMesh meshes(body);
    return SampleMeshedBodyPoints(body, placement, steps, meshes);
}

std::vector<gp_XYZ> SampleMeshedBodyPoints(const TopoDS_Shape& body, const gp_Trsf& placement, const gp_XYZ& steps,
                                           const ModelSimplifierImpl_ReadingMesh& meshes)
{
    std::vector<gp_XYZ> points;
    // A zero or not-a-number step would ask for an endless lattice: no samples.
    const bool validSteps = IsPositiveFinite(steps.X()) && IsPositiveFinite(steps.Y()) && IsPositiveFinite(steps.Z());
    VORNA_ASSERT(validSteps);
    if (!validSteps) {
        return points;
    }
    std::unordered_map<CellKey, CellSum, CellKeyHash> cells;
    for (TopExp_Explorer ex(body, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        const Handle(Poly_Triangulation) triangulation = meshes.Triangulation(face);
        if (triangulation.IsNull()) {
            continue;
        }
        // World placement of the nodes: the occurrence's, after the face's own location.
        const gp_Trsf toWorld = placement * face.Location().Transformation();
        for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
            int n[3];
            triangulation->Triangle(t).Get(n[0], n[1], n[2]);
            gp_XYZ p[3];
            bool finite = true;
            for (int k = 0; k < 3; ++k) {
                p[k] = triangulation->Node(n[k]).XYZ();
                toWorld.Transforms(p[k]);
                finite = finite && IsFinite(p[k]);
            }
            // A node at infinity or not a number would ask for an endless lattice.
            if (!finite) {
                continue;
            }
            // The edge spanning the most cells, the later one on a tie.
            int m = 0;
            std::uint64_t most = 0;
            for (int k = 0; k < 3; ++k) {
                const std::uint64_t c = CellCount(p[k] - p[(k + 1) % 3], steps);
                if (c >= most) {
                    most = c;
                    m = k;
                }
            }
            const gp_XYZ& a = p[(m + 2) % 3];
            const gp_XYZ& b = p[m];
            const gp_XYZ& c = p[(m + 1) % 3];
            const std::uint64_t rows = CellCount(a - c, steps);
            const std::uint64_t cols = CellCount(a - b, steps);
            for (std::uint64_t i = 0; i < rows; ++i) {
                const double s = std::sqrt((static_cast<double>(i) + 0.5) / static_cast<double>(rows));
                for (std::uint64_t j = 0; j < cols; ++j) {
                    const double w = (static_cast<double>(j) + 0.5) / static_cast<double>(cols);
                    const gp_XYZ sample = a * (1.0 - s) + c * (s * (1.0 - w)) + b * (s * w);
                    const CellKey key = {{CellIndex(sample.X(), steps.X()), CellIndex(sample.Y(), steps.Y()),
                                          CellIndex(sample.Z(), steps.Z())}};
                    CellSum& cell = cells[key];
                    cell.Sum += sample;
                    ++cell.Count;
                }
            }
        }
    }
    points.reserve(cells.size());
    for (const auto& entry : cells) {
        points.push_back(entry.second.Sum / static_cast<double>(entry.second.Count));
    }
    return points;
}

} // namespace internal
} // namespace vorna
