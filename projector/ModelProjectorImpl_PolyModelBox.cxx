#include "ModelProjectorImpl_PolyModelBox.hxx"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_STRAY_FACTOR = 1000.0;

bool IsFinite(const ModelData_Point& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

double Median(std::vector<double>& values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

ModelProjectorImpl_PolyModelBox ModelProjectorImpl_RobustModelBox(const std::vector<ModelData_IndexedTriangleSet>& sets)
{
    // The corners of the finite faces (with repeats: a vertex counts once per face) and
    // the lengths of their sides.
    std::vector<gp_XYZ> corners;
    std::vector<double> sides;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        if (set.IsNull()) {
            continue;
        }
        const std::vector<ModelData_Point>& points = set.Coordinates();
        const std::vector<int>& indices = set.CoordinateIndices();
        for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
            const ModelData_Point* p[3];
            bool finite = true;
            for (std::size_t c = 0; c < 3; ++c) {
                p[c] = &points[static_cast<std::size_t>(indices[f + c])];
                finite = finite && IsFinite(*p[c]);
            }
            if (!finite) {
                continue;
            }
            for (std::size_t c = 0; c < 3; ++c) {
                corners.push_back(p[c]->ToOCC().XYZ());
                const double side = (p[(c + 1) % 3]->ToOCC().XYZ() - p[c]->ToOCC().XYZ()).Modulus();
                if (std::isfinite(side)) {
                    sides.push_back(side);
                }
            }
        }
    }
    ModelProjectorImpl_PolyModelBox box;
    if (corners.empty()) {
        return box;
    }
    double limit = std::numeric_limits<double>::infinity();
    if (!sides.empty()) {
        const double side = Median(sides);
        if (side > 0.0) {
            limit = THE_STRAY_FACTOR * side * std::sqrt(static_cast<double>(corners.size()) / 3.0);
        }
    }
    std::array<double, 3> median{};
    std::vector<double> values(corners.size());
    for (int k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            values[i] = corners[i].Coord(k + 1);
        }
        median[k] = Median(values);
    }
    const double big = std::numeric_limits<double>::max();
    double lo[3] = {big, big, big}, hi[3] = {-big, -big, -big};
    for (const gp_XYZ& p : corners) {
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            inside = inside && std::fabs(p.Coord(k + 1) - median[k]) <= limit;
        }
        if (!inside) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p.Coord(k + 1));
            hi[k] = std::max(hi[k], p.Coord(k + 1));
        }
    }
    // The median corner is always inside, so the box is never empty.
    box.Size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    if (!std::isfinite(box.Size)) {
        box.Size = big;
    }
    box.Centre.SetCoord(0.5 * lo[0] + 0.5 * hi[0], 0.5 * lo[1] + 0.5 * hi[1], 0.5 * lo[2] + 0.5 * hi[2]);
    return box;
}

} // namespace internal
} // namespace vorna
