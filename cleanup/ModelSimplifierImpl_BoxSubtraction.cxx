// Box subtraction axis by axis: A's interval on each axis is split by B's into the parts
// below, inside and above B; the pieces of A outside B are the products of those parts
// that lie outside B on at least one axis, built so that no two pieces overlap.
#include "ModelSimplifierImpl_BoxSubtraction.hxx"

#include <gp_Pnt.hxx>

#include <algorithm>
#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

// B thinner than this along an axis does not overlap A there.
constexpr double THE_THIN_BOX = 1e-7;

using Interval = ModelSimplifierImpl_Interval;
using Triple = ModelSimplifierImpl_IntervalTriple;

// (lo, v) and (v, hi) when v lies strictly inside, else the interval alone.
std::vector<Interval> ClipInterval(const Interval& interval, double value)
{
    if (interval.Low < value && value < interval.High) {
        return {{interval.Low, value}, {value, interval.High}};
    }
    return {interval};
}

bool Overlaps(const Interval& a, const Interval& b)
{
    return !(a.Low >= b.High || b.Low >= a.High || b.High - b.Low < THE_THIN_BOX);
}

// The outside intervals (at most two) and the inside interval of A's axis by B's.
void SplitInterval(const Interval& a, const Interval& b, std::vector<Interval>& outside, std::vector<Interval>& inside)
{
    const std::vector<Interval> first = ClipInterval(a, b.Low);
    const std::vector<Interval> second = ClipInterval(first.back(), b.High);
    if (first.size() == 2) {
        outside.push_back(first.front());
    }
    inside.push_back(second.front());
    if (second.size() == 2) {
        outside.push_back(second.back());
    }
}

// Each triple combined with each interval on `axis`, intervals outermost.
void ExtendBoxesAlongAxis(const std::vector<Interval>& intervals, const std::vector<Triple>& triples, int axis,
                          std::vector<Triple>& output)
{
    for (const Interval& interval : intervals) {
        for (Triple triple : triples) {
            triple[axis] = interval;
            output.push_back(triple);
        }
    }
}

} // namespace

ModelSimplifierImpl_IntervalTriple BoxIntervals(const Bnd_Box& box)
{
    if (box.IsVoid()) {
        throw std::invalid_argument("BoxIntervals: void box");
    }
    const gp_Pnt lo = box.CornerMin();
    const gp_Pnt hi = box.CornerMax();
    Triple triple;
    for (int k = 0; k < 3; ++k) {
        triple[k] = {std::min(lo.Coord(k + 1), hi.Coord(k + 1)), std::max(lo.Coord(k + 1), hi.Coord(k + 1))};
    }
    return triple;
}

ModelSimplifierImpl_BoxPair SubtractBoxCore(const Triple& a, const Triple& b)
{
    ModelSimplifierImpl_BoxPair result;
    // Missing B along any one axis leaves A whole: splitting A into slabs along the
    // other axes would cover the same space with needless pieces.
    for (int k = 0; k < 3; ++k) {
        if (!Overlaps(a[k], b[k])) {
            result.Outside.push_back(a);
            return result;
        }
    }
    std::vector<Interval> outside[3];
    std::vector<Interval> inside[3];
    for (int k = 0; k < 3; ++k) {
        SplitInterval(a[k], b[k], outside[k], inside[k]);
    }
    const Interval zero{0.0, 0.0};
    for (const Interval& interval : outside[0]) {
        result.Outside.push_back({interval, zero, zero});
    }
    for (const Interval& interval : inside[0]) {
        result.Inside.push_back({interval, zero, zero});
    }
    for (int k = 1; k < 3; ++k) {
        std::vector<Triple> newInside;
        ExtendBoxesAlongAxis(inside[k], result.Inside, k, newInside);
        std::vector<Triple> newOutside;
        ExtendBoxesAlongAxis(outside[k], result.Inside, k, newOutside);
        for (Triple triple : result.Outside) {
            triple[k] = a[k];
            newOutside.push_back(triple);
        }
        result.Inside.swap(newInside);
        result.Outside.swap(newOutside);
    }
    return result;
}

std::vector<Bnd_Box> SubtractBox(const Bnd_Box& a, const Bnd_Box& b)
{
    const ModelSimplifierImpl_BoxPair pair = SubtractBoxCore(BoxIntervals(a), BoxIntervals(b));
    std::vector<Bnd_Box> pieces;
    pieces.reserve(pair.Outside.size());
    for (const Triple& triple : pair.Outside) {
        pieces.emplace_back(gp_Pnt(triple[0].Low, triple[1].Low, triple[2].Low),
                            gp_Pnt(triple[0].High, triple[1].High, triple[2].High));
    }
    return pieces;
}

std::vector<Bnd_Box> SubtractBoxLists(const std::vector<Bnd_Box>& boxes, const std::vector<Bnd_Box>& holes)
{
    std::vector<Bnd_Box> result;
    for (const Bnd_Box& box : boxes) {
        std::vector<Bnd_Box> current{box};
        for (const Bnd_Box& hole : holes) {
            std::vector<Bnd_Box> next;
            for (const Bnd_Box& piece : current) {
                const std::vector<Bnd_Box> parts = SubtractBox(piece, hole);
                next.insert(next.end(), parts.begin(), parts.end());
            }
            current.swap(next);
        }
        result.insert(result.end(), current.begin(), current.end());
    }
    return result;
}

} // namespace internal
} // namespace vorna
