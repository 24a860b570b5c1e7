#include "ModelProjectorImpl_PolyStrokeMerger.hxx"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vorna {
namespace internal {

namespace {

// Curves this close to one line (a fraction of the model size, and radians) are on it.
constexpr double THE_RELATIVE_LINE_TOLERANCE = 1e-9;
constexpr double THE_ANGLE_TOLERANCE = 1e-9;

struct Stroke
{
    const ModelProjectorImpl_PolyCurve* Curve;
    std::size_t Group;
    std::size_t Index; // in its group
    double Angle;      // of the line's direction, in [0, pi)
    double Offset;     // signed distance of the line from the plane's origin
    gp_XY Direction;   // of the line, at Angle
    double Lo, Hi;     // the curve's extent along the line
    bool Reversed;     // the curve runs from Hi to Lo
};

// The curve's 3D point at the line parameter t (within its extent).
gp_XYZ PointAt(const Stroke& s, double t)
{
    const double f = s.Hi > s.Lo ? (t - s.Lo) / (s.Hi - s.Lo) : 0.0;
    const gp_XYZ a = s.Curve->Start.ToOCC().XYZ(), b = s.Curve->End.ToOCC().XYZ();
    return s.Reversed ? b + f * (a - b) : a + f * (b - a);
}

} // namespace

std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_MergeOverlappingStrokes(const std::vector<ModelProjectorImpl_PolyCurveGroup>& groups,
                                           const gp_XYZ& eye, double modelSize)
{
    const double tolerance = THE_RELATIVE_LINE_TOLERANCE * modelSize;
    std::vector<Stroke> strokes;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i = 0; i < groups[g].size(); ++i) {
            const ModelProjectorImpl_PolyCurve& c = *groups[g][i];
            const gp_XY d = c.End2d.XY() - c.Start2d.XY();
            const double length = d.Modulus();
            if (!c.IsDrawn() || !(length > tolerance) || !std::isfinite(length)) {
                continue;
            }
            // The line's direction with an angle in [-tolerance, pi - tolerance), so that
            // nearly opposite directions of one line compare equal.
            gp_XY u = d / length;
            bool reversed = u.Y() < 0.0 || (u.Y() == 0.0 && u.X() < 0.0);
            if (reversed) {
                u.Reverse();
            }
            double angle = std::atan2(u.Y(), u.X());
            if (angle >= M_PI - THE_ANGLE_TOLERANCE) {
                u.Reverse();
                reversed = !reversed;
                angle -= M_PI;
            }
            const double a = c.Start2d.XY().Dot(u), b = c.End2d.XY().Dot(u);
            strokes.push_back(
                Stroke{&c, g, i, angle, c.Start2d.XY().Crossed(u), u, std::min(a, b), std::max(a, b), reversed});
        }
    }
    // Lines by body, angle and offset; runs of strokes within the tolerances are one line.
    std::sort(strokes.begin(), strokes.end(), [](const Stroke& x, const Stroke& y) {
        return std::make_tuple(x.Curve->BodyIndex, x.Angle, x.Offset, x.Lo, x.Group, x.Index) <
               std::make_tuple(y.Curve->BodyIndex, y.Angle, y.Offset, y.Lo, y.Group, y.Index);
    });
    std::vector<std::vector<bool>> replaced(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        replaced[g].assign(groups[g].size(), false);
    }
    ModelProjectorImpl_PolyCurveGroup pieces;
    std::vector<Stroke> line;
    std::vector<double> cuts;
    const auto mergeLine = [&]() {
        // The overlapping runs of the line, in order along it.
        std::sort(line.begin(), line.end(), [](const Stroke& x, const Stroke& y) {
            return std::make_tuple(x.Lo, x.Hi, x.Group, x.Index) < std::make_tuple(y.Lo, y.Hi, y.Group, y.Index);
        });
        std::size_t begin = 0;
        while (begin < line.size()) {
            std::size_t end = begin + 1;
            double reach = line[begin].Hi;
            while (end < line.size() && line[end].Lo < reach - tolerance) {
                reach = std::max(reach, line[end].Hi);
                ++end;
            }
            if (end - begin > 1) {
                cuts.clear();
                for (std::size_t k = begin; k < end; ++k) {
                    cuts.push_back(line[k].Lo);
                    cuts.push_back(line[k].Hi);
                }
                std::sort(cuts.begin(), cuts.end());
                cuts.erase(std::unique(cuts.begin(), cuts.end(),
                                       [tolerance](double x, double y) { return y - x <= tolerance; }),
                           cuts.end());
                const Stroke* current = nullptr;
                double from = 0.0;
                const auto emit = [&](double to) {
                    if (current == nullptr || !(to - from > tolerance)) {
                        return;
                    }
                    const ModelProjectorImpl_PolyCurve& c = *current->Curve;
                    ModelProjectorImpl_PolyCurveHandle piece = new ModelProjectorImpl_PolyCurve(
                        ModelData_Point(gp_Pnt(PointAt(*current, from))),
                        ModelData_Point(gp_Pnt(PointAt(*current, to))), c.Kind, c.BodyIndex);
                    // The 2D ends on the curve's own line, at the cut parameters.
                    const gp_XY& along = current->Direction;
                    const gp_XY base = c.Start2d.XY() - (c.Start2d.XY().Dot(along)) * along;
                    piece->Start2d.SetXY(base + from * along);
                    piece->End2d.SetXY(base + to * along);
                    piece->Hidden = c.Hidden;
                    pieces.push_back(piece);
                };
                for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                    const double t = 0.5 * (cuts[k] + cuts[k + 1]);
                    const Stroke* nearest = nullptr;
                    double depth = 0.0;
                    for (std::size_t m = begin; m < end; ++m) {
                        if (line[m].Lo <= t && t <= line[m].Hi) {
                            const double z = PointAt(line[m], t).Dot(eye);
                            if (nearest == nullptr || z > depth) {
                                nearest = &line[m];
                                depth = z;
                            }
                        }
                    }
                    if (nearest != current) {
                        emit(cuts[k]);
                        current = nearest;
                        from = cuts[k];
                    }
                }
                emit(cuts.back());
                for (std::size_t k = begin; k < end; ++k) {
                    replaced[line[k].Group][line[k].Index] = true;
                }
            }
            begin = end;
        }
    };
    std::size_t first = 0;
    while (first < strokes.size()) {
        std::size_t last = first + 1;
        while (last < strokes.size() && strokes[last].Curve->BodyIndex == strokes[first].Curve->BodyIndex &&
               strokes[last].Angle - strokes[last - 1].Angle <= THE_ANGLE_TOLERANCE) {
            ++last;
        }
        // One direction: the lines by offset.
        std::vector<Stroke> direction(strokes.begin() + static_cast<std::ptrdiff_t>(first),
                                      strokes.begin() + static_cast<std::ptrdiff_t>(last));
        std::stable_sort(direction.begin(), direction.end(),
                         [](const Stroke& x, const Stroke& y) { return x.Offset < y.Offset; });
        std::size_t a = 0;
        while (a < direction.size()) {
            std::size_t b = a + 1;
            while (b < direction.size() && direction[b].Offset - direction[b - 1].Offset <= tolerance) {
                ++b;
            }
            if (b - a > 1) {
                line.assign(direction.begin() + static_cast<std::ptrdiff_t>(a),
                            direction.begin() + static_cast<std::ptrdiff_t>(b));
                mergeLine();
            }
            a = b;
        }
        first = last;
    }
    if (pieces.empty()) {
        return groups;
    }
    std::vector<ModelProjectorImpl_PolyCurveGroup> result(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i = 0; i < groups[g].size(); ++i) {
            if (!replaced[g][i]) {
                result[g].push_back(groups[g][i]);
            }
        }
    }
    result.push_back(std::move(pieces));
    return result;
}

} // namespace internal
} // namespace vorna
