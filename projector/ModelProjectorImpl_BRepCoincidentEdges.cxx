#include "ModelProjectorImpl_BRepCoincidentEdges.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <Base/Base_Assert.hxx>

#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_UBTree.hxx>
#include <NCollection_UBTreeFiller.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace vorna {
namespace internal {

namespace {

// Interior samples of each edge that must lie on the other edge of a pair.
constexpr int THE_SAMPLES = 7;

struct EdgeRecord
{
    TopoDS_Edge Edge;
    Handle(Geom_Curve) Curve;
    double First = 0.0;
    double Last = 0.0;
    gp_Pnt Start;
    gp_Pnt End;
};

// The parameter of the point of `curve` over [first, last] nearest to `point`, searched
// from `guess` first (the whole range is searched when the local search ends farther
// than `tolerance`); returns the distance.
double Project(const Handle(Geom_Curve)& curve, double first, double last, const gp_Pnt& point, double guess,
               double tolerance, double& parameter)
{
    const ShapeAnalysis_Curve analysis;
    gp_Pnt projection;
    parameter = guess;
    try {
        double distance =
            analysis.NextProject(guess, curve, point, tolerance, projection, parameter, first, last, Standard_False);
        if (!(distance <= tolerance)) {
            // A local search may stop at a far point of a winding curve: search the
            // whole range.
            double global = guess;
            const double other =
                analysis.Project(curve, point, tolerance, projection, global, first, last, Standard_False);
            if (other < distance || !std::isfinite(distance)) {
                distance = other;
                parameter = global;
            }
        }
        parameter = std::min(last, std::max(first, parameter));
        return std::isfinite(distance) ? distance : Precision::Infinite();
    } catch (const Standard_Failure&) {
        parameter = std::min(last, std::max(first, guess));
        return Precision::Infinite();
    }
}

// The parameter of `b` that corresponds to `t` of `a` when their parameters are taken
// as proportional (a first guess for the nearest point).
double LinearGuess(double t, double aFirst, double aLast, double bFirst, double bLast, bool reversed)
{
    const double s = (t - aFirst) / (aLast - aFirst);
    return reversed ? bLast - s * (bLast - bFirst) : bFirst + s * (bLast - bFirst);
}

// Whether every interior sample of `a` lies on `b` within the tolerance.
bool LiesOn(const EdgeRecord& a, const EdgeRecord& b, bool reversed, double tolerance)
{
    for (int i = 1; i <= THE_SAMPLES; ++i) {
        const double t = a.First + (a.Last - a.First) * i / (THE_SAMPLES + 1);
        double parameter = 0.0;
        const double guess = LinearGuess(t, a.First, a.Last, b.First, b.Last, reversed);
        if (!(Project(b.Curve, b.First, b.Last, a.Curve->Value(t), guess, tolerance, parameter) <= tolerance)) {
            return false;
        }
    }
    return true;
}

// Whether the twin runs against the representative: the order in which two interior
// points of the representative fall on the twin (the ends do not tell it for closed
// edges).
bool RunsAgainst(const EdgeRecord& representative, const EdgeRecord& twin, double tolerance)
{
    const double span = representative.Last - representative.First;
    double p1 = 0.0, p2 = 0.0;
    Project(twin.Curve, twin.First, twin.Last, representative.Curve->Value(representative.First + 0.25 * span),
            LinearGuess(representative.First + 0.25 * span, representative.First, representative.Last, twin.First,
                        twin.Last, false),
            tolerance, p1);
    Project(twin.Curve, twin.First, twin.Last, representative.Curve->Value(representative.First + 0.75 * span),
            LinearGuess(representative.First + 0.75 * span, representative.First, representative.Last, twin.First,
                        twin.Last, false),
            tolerance, p2);
    if (p1 != p2) {
        return p2 < p1;
    }
    return representative.Start.SquareDistance(twin.End) < representative.Start.SquareDistance(twin.Start);
}

// The edges whose end boxes a query box meets.
class EndSelector : public NCollection_UBTree<int, Bnd_Box>::Selector
{
public:
    explicit EndSelector(const Bnd_Box& box) : myBox(box) {}
    Standard_Boolean Reject(const Bnd_Box& box) const override { return myBox.IsOut(box); }
    Standard_Boolean Accept(const int& index) override
    {
        myHits.push_back(index);
        return Standard_True;
    }
    std::vector<int>& Hits() { return myHits; }

private:
    Bnd_Box myBox;
    std::vector<int> myHits;
};

Bnd_Box PointBox(const gp_Pnt& point, double gap)
{
    Bnd_Box box;
    box.Add(point);
    box.Enlarge(gap);
    return box;
}

int Root(std::vector<int>& parents, int i)
{
    while (parents[static_cast<std::size_t>(i)] != i) {
        const int up = parents[static_cast<std::size_t>(parents[static_cast<std::size_t>(i)])];
        parents[static_cast<std::size_t>(i)] = up;
        i = up;
    }
    return i;
}

} // namespace

ModelProjectorImpl_BRepCoincidentEdges
ModelProjectorImpl_BRepCoincidentEdges::Find(const TopTools_IndexedMapOfShape& edges, double tolerance, bool parallel)
{
    VORNA_ASSERT(tolerance > 0.0);
    ModelProjectorImpl_BRepCoincidentEdges result;
    std::vector<EdgeRecord> records;
    for (int k = 1; k <= edges.Extent(); ++k) {
        EdgeRecord record;
        record.Edge = TopoDS::Edge(edges(k));
        if (BRep_Tool::Degenerated(record.Edge)) {
            continue;
        }
        record.Curve = BRep_Tool::Curve(record.Edge, record.First, record.Last);
        if (record.Curve.IsNull() || !ModelProjectorImpl_IsFiniteRange(record.First, record.Last) ||
            !(record.Last > record.First)) {
            continue;
        }
        record.Start = record.Curve->Value(record.First);
        record.End = record.Curve->Value(record.Last);
        if (!std::isfinite(record.Start.X() + record.Start.Y() + record.Start.Z() + record.End.X() + record.End.Y() +
                           record.End.Z())) {
            continue;
        }
        records.push_back(std::move(record));
    }

    // Candidate pairs: edges whose ends meet pairwise, found through a box tree of the
    // end points (entry 2r is record r's start, 2r + 1 its end).
    NCollection_UBTree<int, Bnd_Box> tree;
    {
        NCollection_UBTreeFiller<int, Bnd_Box> filler(tree);
        for (std::size_t r = 0; r < records.size(); ++r) {
            filler.Add(static_cast<int>(2 * r), PointBox(records[r].Start, 0.5 * tolerance));
            filler.Add(static_cast<int>(2 * r + 1), PointBox(records[r].End, 0.5 * tolerance));
        }
        filler.Fill();
    }
    struct Pair
    {
        int A;
        int B;
        bool Reversed;
    };
    std::vector<Pair> pairs;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const EdgeRecord& a = records[r];
        EndSelector selector(PointBox(a.Start, 0.5 * tolerance));
        tree.Select(selector);
        std::sort(selector.Hits().begin(), selector.Hits().end());
        for (const int hit : selector.Hits()) {
            const std::size_t s = static_cast<std::size_t>(hit / 2);
            if (s <= r) {
                continue;
            }
            const EdgeRecord& b = records[s];
            // The start of a meets b's start (same sense) or b's end (opposite sense).
            const bool reversed = (hit % 2) == 1;
            const gp_Pnt& bStart = reversed ? b.End : b.Start;
            const gp_Pnt& bEnd = reversed ? b.Start : b.End;
            if (a.Start.Distance(bStart) <= tolerance && a.End.Distance(bEnd) <= tolerance) {
                pairs.push_back({static_cast<int>(r), static_cast<int>(s), reversed});
            }
        }
    }

    // Each candidate compared on its own slot; the groups are then formed in order.
    std::vector<char> coincident(pairs.size(), 0);
    AdvancedGeomImpl_ParallelFor(parallel, pairs.size(), [&](std::size_t p) {
        const EdgeRecord& a = records[static_cast<std::size_t>(pairs[p].A)];
        const EdgeRecord& b = records[static_cast<std::size_t>(pairs[p].B)];
        coincident[p] = LiesOn(a, b, pairs[p].Reversed, tolerance) && LiesOn(b, a, pairs[p].Reversed, tolerance);
    });
    std::vector<int> parents(records.size());
    std::iota(parents.begin(), parents.end(), 0);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!coincident[p]) {
            continue;
        }
        const int a = Root(parents, pairs[p].A);
        const int b = Root(parents, pairs[p].B);
        // The smaller index stays the root: the representative is the group's first
        // edge in the shape's edge order.
        parents[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
    std::vector<int> groupOf(records.size(), -1);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const int root = Root(parents, static_cast<int>(r));
        if (root == static_cast<int>(r)) {
            continue;
        }
        const std::size_t rootIndex = static_cast<std::size_t>(root);
        if (groupOf[rootIndex] < 0) {
            groupOf[rootIndex] = static_cast<int>(result.myGroups.size());
            Group group;
            group.Representative = records[rootIndex].Edge;
            group.Curve = records[rootIndex].Curve;
            group.First = records[rootIndex].First;
            group.Last = records[rootIndex].Last;
            group.Tolerance = tolerance;
            result.myGroupIndex.Bind(group.Representative, result.myGroups.size());
            result.myGroups.push_back(std::move(group));
        }
        Twin twin;
        twin.Edge = records[r].Edge;
        twin.Curve = records[r].Curve;
        twin.First = records[r].First;
        twin.Last = records[r].Last;
        twin.Reversed = RunsAgainst(records[rootIndex], records[r], tolerance);
        result.myTwins.Add(twin.Edge);
        result.myGroups[static_cast<std::size_t>(groupOf[rootIndex])].Twins.push_back(std::move(twin));
    }
    return result;
}

std::size_t ModelProjectorImpl_BRepCoincidentEdges::NbTwins() const
{
    return static_cast<std::size_t>(myTwins.Extent());
}

const ModelProjectorImpl_BRepCoincidentEdges::Group*
ModelProjectorImpl_BRepCoincidentEdges::GroupOf(const TopoDS_Edge& edge) const
{
    const std::size_t* index = myGroupIndex.Seek(edge);
    return index ? &myGroups[*index] : nullptr;
}

std::vector<double> ModelProjectorImpl_BRepCoincidentEdges::MapOntoTwin(const Group& group, const Twin& twin,
                                                                        const std::vector<double>& values)
{
    VORNA_ASSERT(std::is_sorted(values.begin(), values.end()));
    const double endTolerance = 1e-12 * std::max(1.0, std::abs(group.First) + std::abs(group.Last));
    std::vector<double> mapped;
    mapped.reserve(values.size());
    for (const double value : values) {
        double parameter = 0.0;
        if (value - group.First <= endTolerance) {
            parameter = twin.Reversed ? twin.Last : twin.First;
        } else if (group.Last - value <= endTolerance) {
            parameter = twin.Reversed ? twin.First : twin.Last;
        } else {
            const double guess = LinearGuess(value, group.First, group.Last, twin.First, twin.Last, twin.Reversed);
            Project(twin.Curve, twin.First, twin.Last, group.Curve->Value(value), guess, group.Tolerance, parameter);
        }
        // Monotone along the twin, whatever a projection near a closed edge's join gave.
        if (!mapped.empty()) {
            parameter = twin.Reversed ? std::min(parameter, mapped.back()) : std::max(parameter, mapped.back());
        }
        mapped.push_back(parameter);
    }
    return mapped;
}

double ModelProjectorImpl_BRepCoincidentEdges::MapOntoRepresentative(const Group& group, const Twin& twin, double value)
{
    double parameter = 0.0;
    const double guess = LinearGuess(value, twin.First, twin.Last, group.First, group.Last, twin.Reversed);
    Project(group.Curve, group.First, group.Last, twin.Curve->Value(value), guess, group.Tolerance, parameter);
    return parameter;
}

} // namespace internal
} // namespace vorna
