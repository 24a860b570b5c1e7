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

// At most about this many faces, evenly strided, give the medians: they only place the
// stray limit, whose factor leaves room for any estimate of them.
constexpr std::size_t THE_MEDIAN_SAMPLES = 512;

double Median(std::vector<double>& values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Calls `visit(p0, p1, p2)` with the corners of every face whose three corners are
// finite, every `stride`-th face of each set.
template <typename Visit>
void ForEachFiniteFace(const std::vector<ModelData_IndexedTriangleSet>& sets, std::size_t stride, Visit visit)
{
    for (const ModelData_IndexedTriangleSet& set : sets) {
        if (set.IsNull()) {
            continue;
        }
        const std::vector<ModelData_Point>& points = set.Coordinates();
        const std::vector<int>& indices = set.CoordinateIndices();
        for (std::size_t f = 0; f + 2 < indices.size(); f += 3 * stride) {
            const ModelData_Point& p0 = points[static_cast<std::size_t>(indices[f])];
            const ModelData_Point& p1 = points[static_cast<std::size_t>(indices[f + 1])];
            const ModelData_Point& p2 = points[static_cast<std::size_t>(indices[f + 2])];
            if (IsFinite(p0) && IsFinite(p1) && IsFinite(p2)) {
                visit(p0, p1, p2);
            }
        }
    }
}

} // namespace

ModelProjectorImpl_PolyModelBox ModelProjectorImpl_RobustModelBox(const std::vector<ModelData_IndexedTriangleSet>& sets)
{
    std::size_t faces = 0;
    for (const ModelData_IndexedTriangleSet& set : sets) {
        faces += set.IsNull() ? 0 : set.CoordinateIndices().size() / 3;
    }
    // The medians of the side lengths and of each coordinate of the corners, over the
    // sampled faces.
    const std::size_t stride = std::max<std::size_t>(1, faces / THE_MEDIAN_SAMPLES);
    std::vector<double> sides;
    std::array<std::vector<double>, 3> coordinates;
    std::size_t finiteFaces = 0;
    ForEachFiniteFace(sets, stride,
                      [&](const ModelData_Point& p0, const ModelData_Point& p1, const ModelData_Point& p2) {
                          const ModelData_Point* p[3] = {&p0, &p1, &p2};
                          for (int c = 0; c < 3; ++c) {
                              const double dx = p[(c + 1) % 3]->X() - p[c]->X(), dy = p[(c + 1) % 3]->Y() - p[c]->Y(),
                                           dz = p[(c + 1) % 3]->Z() - p[c]->Z();
                              const double side = std::sqrt(dx * dx + dy * dy + dz * dz);
                              if (std::isfinite(side)) {
                                  sides.push_back(side);
                              }
                              for (int k = 0; k < 3; ++k) {
                                  coordinates[k].push_back(p[c]->Coord(k));
                              }
                          }
                          ++finiteFaces;
                      });
    ModelProjectorImpl_PolyModelBox box;
    if (finiteFaces == 0) {
        return box;
    }
    double limit = std::numeric_limits<double>::infinity();
    if (!sides.empty()) {
        const double side = Median(sides);
        if (side > 0.0) {
            limit = THE_STRAY_FACTOR * side * std::sqrt(static_cast<double>(faces));
        }
    }
    std::array<double, 3> median{};
    for (int k = 0; k < 3; ++k) {
        median[k] = Median(coordinates[k]);
    }
    const double big = std::numeric_limits<double>::max();
    double lo[3] = {big, big, big}, hi[3] = {-big, -big, -big};
    bool any = false;
    ForEachFiniteFace(sets, 1, [&](const ModelData_Point& p0, const ModelData_Point& p1, const ModelData_Point& p2) {
        for (const ModelData_Point* p : {&p0, &p1, &p2}) {
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                inside = inside && std::fabs(p->Coord(k) - median[k]) <= limit;
            }
            if (!inside) {
                continue;
            }
            any = true;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p->Coord(k));
                hi[k] = std::max(hi[k], p->Coord(k));
            }
        }
    });
    if (!any) {
        // A sampled median off every corner (sets of very different extents): the box
        // of all finite corners.
        ForEachFiniteFace(sets, 1,
                          [&](const ModelData_Point& p0, const ModelData_Point& p1, const ModelData_Point& p2) {
                              for (const ModelData_Point* p : {&p0, &p1, &p2}) {
                                  for (int k = 0; k < 3; ++k) {
                                      lo[k] = std::min(lo[k], p->Coord(k));
                                      hi[k] = std::max(hi[k], p->Coord(k));
                                  }
                              }
                          });
    }
    box.Size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    if (!std::isfinite(box.Size)) {
        box.Size = big;
    }
    box.Centre.SetCoord(0.5 * lo[0] + 0.5 * hi[0], 0.5 * lo[1] + 0.5 * hi[1], 0.5 * lo[2] + 0.5 * hi[2]);
    return box;
}

} // namespace internal
} // namespace vorna
