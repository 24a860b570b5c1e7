#include "ModelProjectorImpl_PolyCurveSplitter.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_PolyBoxTree.hxx"

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// A crossing this fraction of the model size past a segment's end still cuts it (a
// T-junction whose computed crossing falls just short of the end); relative, so that
// the same drawing comes out in any unit.
constexpr double THE_RELATIVE_SEGMENT_WIDENING = 1e-6;
// Cuts closer than this fraction of the model size to an end or to each other are one
// (0.001 for a model of 1000 units); relative, so that short segments of a fine mesh
// in large units are still cut.
constexpr double THE_RELATIVE_SPLIT_PROXIMITY = 1e-6;
// Segments whose cross product is below this fraction of the squared model size are
// parallel or too short to tell; relative, so that the unit does not matter.
constexpr double THE_RELATIVE_DET_TOLERANCE = 1e-12;

void AddSplitPoint(const gp_Pnt2d& p, double proximity, std::vector<gp_Pnt2d>& list)
{
    for (const gp_Pnt2d& q : list) {
        if (q.Distance(p) <= proximity) {
            return;
        }
    }
    list.push_back(p);
}

bool StrictlyInside(double x, double y, const gp_Pnt2d& a, const gp_Pnt2d& b, double widening)
{
    return std::min(a.X(), b.X()) - widening < x && x < std::max(a.X(), b.X()) + widening &&
           std::min(a.Y(), b.Y()) - widening < y && y < std::max(a.Y(), b.Y()) + widening;
}

BVH_Box<double, 2> CurveBox(const ModelProjectorImpl_PolyCurve& c)
{
    BVH_Box<double, 2> box;
    box.Add(BVH_Vec2d(c.Start2d.X(), c.Start2d.Y()));
    box.Add(BVH_Vec2d(c.End2d.X(), c.End2d.Y()));
    return box;
}

} // namespace

bool ModelProjectorImpl_IntersectSegments2d(const ModelProjectorImpl_PolyCurve& c,
                                            const ModelProjectorImpl_PolyCurve& d, double detTolerance, double widening,
                                            gp_Pnt2d& point)
{
    const gp_Pnt2d& p1 = c.Start2d;
    const gp_Pnt2d& p2 = c.End2d;
    const gp_Pnt2d& q1 = d.Start2d;
    const gp_Pnt2d& q2 = d.End2d;
    const double det = (q1.Y() - q2.Y()) * (p1.X() - p2.X()) - (p1.Y() - p2.Y()) * (q1.X() - q2.X());
    if (!(std::fabs(det) >= detTolerance) || det == 0.0) {
        return false;
    }
    // The crossing of the two lines, measured from P1 (rather than from the origin) so
    // that segments far from the origin keep their precision.
    const gp_XY r = p1.XY() - p2.XY();
    const gp_XY w = q1.XY() - p1.XY();
    const double f = ((q1.Y() - q2.Y()) * w.X() - (q1.X() - q2.X()) * w.Y()) / det;
    const double x = p1.X() + f * r.X();
    const double y = p1.Y() + f * r.Y();
    if (!StrictlyInside(x, y, p1, p2, widening) || !StrictlyInside(x, y, q1, q2, widening)) {
        return false;
    }
    point.SetCoord(x, y);
    return true;
}

ModelData_Point ModelProjectorImpl_LiftToSegment3d(const gp_Pnt2d& p, const ModelProjectorImpl_PolyCurve& curve)
{
    const double length = curve.Start2d.Distance(curve.End2d);
    const double f = length > 0.0 ? p.Distance(curve.Start2d) / length : 0.0;
    const gp_XYZ a = curve.Start.ToOCC().XYZ();
    const gp_XYZ b = curve.End.ToOCC().XYZ();
    return ModelData_Point(gp_Pnt(a + f * (b - a)));
}

std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_SplitCurvesAtCrossings(const std::vector<ModelProjectorImpl_PolyCurveGroup>& groups,
                                          double modelSize, bool allowConcurrency)
{
    // Every curve by one global index, groups one after the other.
    std::vector<const ModelProjectorImpl_PolyCurve*> curves;
    for (const ModelProjectorImpl_PolyCurveGroup& group : groups) {
        for (const ModelProjectorImpl_PolyCurveHandle& c : group) {
            curves.push_back(c.get());
        }
    }
    const std::size_t n = curves.size();
    std::vector<BVH_Box<double, 2>> boxes(n);
    AdvancedGeomImpl_ParallelForChunks(allowConcurrency, n, 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            boxes[i] = CurveBox(*curves[i]);
        }
    });
    ModelProjectorImpl_PolyBoxForest<2> tree;
    tree.Build(boxes, allowConcurrency);
    const double detTolerance = THE_RELATIVE_DET_TOLERANCE * modelSize * modelSize;
    const double proximity = THE_RELATIVE_SPLIT_PROXIMITY * modelSize;
    const double widening = THE_RELATIVE_SEGMENT_WIDENING * modelSize;

    // Each curve's own cuts, from its crossings with every other curve in index
    // order; the pair is always intersected in index order, so both curves of a pair
    // get the same point.
    std::vector<std::vector<ModelProjectorImpl_PolyCurveHandle>> pieces(n);
    AdvancedGeomImpl_ParallelForChunks(allowConcurrency, n, 256, [&](std::size_t begin, std::size_t end) {
        std::vector<int> partners;
        std::vector<gp_Pnt2d> points;
        for (std::size_t i = begin; i < end; ++i) {
            const ModelProjectorImpl_PolyCurve& c = *curves[i];
            points.clear();
            AddSplitPoint(c.Start2d, proximity, points);
            AddSplitPoint(c.End2d, proximity, points);
            partners.clear();
            tree.Query(CurveBox(c), [&](int j) {
                if (static_cast<std::size_t>(j) != i) {
                    partners.push_back(j);
                }
            });
            std::sort(partners.begin(), partners.end());
            for (const int j : partners) {
                const std::size_t k = static_cast<std::size_t>(j);
                gp_Pnt2d p;
                const bool found =
                    k < i ? ModelProjectorImpl_IntersectSegments2d(*curves[k], c, detTolerance, widening, p)
                          : ModelProjectorImpl_IntersectSegments2d(c, *curves[k], detTolerance, widening, p);
                if (found) {
                    AddSplitPoint(p, proximity, points);
                }
            }
            if (points.size() < 3) {
                continue;
            }
            std::stable_sort(points.begin(), points.end(), [&c](const gp_Pnt2d& a, const gp_Pnt2d& b) {
                return a.SquareDistance(c.Start2d) < b.SquareDistance(c.Start2d);
            });
            std::vector<ModelProjectorImpl_PolyCurveHandle>& out = pieces[i];
            out.reserve(points.size() - 1);
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                ModelProjectorImpl_PolyCurveHandle piece = new ModelProjectorImpl_PolyCurve(
                    ModelProjectorImpl_LiftToSegment3d(points[k], c),
                    ModelProjectorImpl_LiftToSegment3d(points[k + 1], c), c.Kind, c.BodyIndex);
                piece->Start2d = points[k];
                piece->End2d = points[k + 1];
                piece->Hidden = c.Hidden;
                out.push_back(piece);
            }
        }
    });

    std::vector<ModelProjectorImpl_PolyCurveGroup> result(groups.size());
    std::size_t index = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        ModelProjectorImpl_PolyCurveGroup& out = result[g];
        out.reserve(groups[g].size());
        for (const ModelProjectorImpl_PolyCurveHandle& c : groups[g]) {
            if (pieces[index].empty()) {
                out.push_back(c);
            } else {
                out.insert(out.end(), pieces[index].begin(), pieces[index].end());
            }
            ++index;
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
