#include "AlgoSplitter_MultiPlanarPatch.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_FindPlane.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepFill.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Base/Base_Assert.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeAnalysis_Wire.hxx>
#include <ShapeAnalysis_WireOrder.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_OutOfRange.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// A curved edge is straightened only when it stays this close to its chord, as a share of
// the opening's size: the planar faces then stand off the true interface by no more than
// that, where a strongly curved edge (an arc round a hub) would leave a void between the
// facets and the neighbouring piece.
constexpr double THE_MAX_CHORD_DEVIATION = 1e-3;

// The largest distance of the edge's curve from the line through its end points (seven
// samples).
double DeviationFromChord(const TopoDS_Edge& edge, const gp_Pnt& p1, const gp_Pnt& p2)
{
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    // Without a 3D curve nothing can be measured; the largest real makes the caller's limit refuse
    // the edge.
    if (curve.IsNull()) {
        return RealLast();
    }
    // gp_Dir raises an exception on a zero-length vector, so the two points must be apart; the
    // caller tests their distance first.
    const gp_Lin chord(p1, gp_Dir(gp_Vec(p1, p2)));
    double deviation = 0.0;
    for (int i = 0; i <= 6; ++i) {
        // Both ends are sampled: a range of 0 to 6 is read at 0, 1, 2 and so on up to 6.
        deviation = std::max(deviation, chord.Distance(curve->Value(first + (last - first) * i / 6.0)));
    }
    return deviation;
}

// A degree-1 B-spline from the edge's first to its last point over the edge's range,
// with the edge's vertices, and the ruled face between the two; the edge itself when
// either cannot be made.
TopoDS_Edge ReplaceEdgeByChord(const TopoDS_Edge& edge, TopoDS_Shape& piece, AlgoSplitter_MultiPlanarHole& hole,
                               double maxDeviation)
{
    TopoDS_Vertex v1, v2;
    // The vertices follow the edge's orientation, so the chord runs from v1 to v2 in the direction
    // of the loop even when the edge is reversed.
    TopExp::Vertices(edge, v1, v2, true);
    if (v1.IsNull() || v2.IsNull()) {
        return edge;
    }
    const gp_Pnt p1 = BRep_Tool::Pnt(v1);
    const gp_Pnt p2 = BRep_Tool::Pnt(v2);
    double first = 0.0, last = 0.0;
    BRep_Tool::Range(edge, first, last);
    // The order of the tests matters: coincident end points must be ruled out before
    // DeviationFromChord builds a direction from them.
    if (!(last > first) || p1.Distance(p2) <= gp::Resolution() || DeviationFromChord(edge, p1, p2) > maxDeviation) {
        return edge;
    }
    TColgp_Array1OfPnt poles(1, 2);
    poles(1) = p1;
    poles(2) = p2;
    // The knots keep the edge's range: over 0 to 5 the chord reaches its midpoint at 2.5. Two
    // poles of degree 1 need 2 + 1 + 1 = 4 knots, hence multiplicity 2 at both ends.
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = first;
    knots(2) = last;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 2;
    mults(2) = 2;
    const Handle(Geom_BSplineCurve) line = new Geom_BSplineCurve(poles, knots, mults, 1, false);
    const Handle(Geom_TrimmedCurve) curve = new Geom_TrimmedCurve(line, first, last);
    BRepBuilderAPI_MakeEdge maker(curve, v1, v2, first, last);
    if (!maker.IsDone()) {
        return edge;
    }
    TopoDS_Edge chord = maker.Edge();
    TopoDS_Face ruled;
    // Nothing has been changed up to here, so a failure can still hand back the edge itself, which
    // the caller reads as a refusal.
    try {
        ruled = BRepFill::Face(TopoDS::Edge(edge.Reversed()), TopoDS::Edge(chord.Reversed()));
    } catch (const Standard_ConstructionError&) {
        return edge;
    } catch (const Standard_OutOfRange&) {
        return edge;
    }
    if (ruled.IsNull()) {
        return edge;
    }
    TopoDS_Builder().Add(piece, ruled);
    hole.PatchFaces.push_back(ruled);
    hole.IncidenceMap->Add(ruled);
    return chord;
}

// The hole wire with its curved edges that lie in no plane replaced by straight ones.
TopoDS_Wire ReplaceNonPlanarEdges(const TopoDS_Wire& wire, TopoDS_Shape& piece, AlgoSplitter_MultiPlanarHole& hole,
                                  AlgoSplitter_StraightEdgeSet& straight, bool& success)
{
    success = false;
    Bnd_Box box;
    BRepBndLib::Add(wire, box);
    // The limit scales with the box diagonal: a flat wire of about 30 by 40 has a diagonal of 50
    // and allows a deviation of 0.05.
    const double maxDeviation = box.IsVoid() ? 0.0 : THE_MAX_CHORD_DEVIATION * std::sqrt(box.SquareExtent());
    BRep_Builder builder;
    TopoDS_Wire result;
    builder.MakeWire(result);
    for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
        // A line lies in many planes and so determines none; it is recognised by its curve type
        // before FindPlane is asked about the other edges.
        if ((!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_Line))) ||
            BRepBuilderAPI_FindPlane(edge, -1.0).Found()) {
            builder.Add(result, edge);
            continue;
        }
        const TopoDS_Edge replacement = ReplaceEdgeByChord(edge, piece, hole, maxDeviation);
        // One refused edge ends the attempt: the wire comes back as it was given and success stays
        // false.
        if (replacement.IsSame(edge)) {
            return wire;
        }
        // The chord's curve is a B-spline, not a Geom_Line, so only this set tells later steps
        // that it is straight.
        straight.Add(replacement);
        builder.Add(result, replacement);
    }
    success = true;
    return result;
}

// True for a run of one edge that is neither a line nor a registered chord. The ranking puts such
// runs first, as closing one puts a single edge in the curve's place in the loop. An edge without
// a 3D curve does not qualify.
bool IsSingleCurvedRun(const AlgoSplitter_PlanarRun& run, const AlgoSplitter_StraightEdgeSet& straight)
{
    if (run.Edges.size() != 1) {
        return false;
    }
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = EdgeBasisCurve(run.Edges.front(), first, last);
    return !(curve.IsNull() || curve->IsKind(STANDARD_TYPE(Geom_Line))) && !straight.Contains(run.Edges.front());
}

int CountPlanesThroughChord(const AlgoSplitter_PlanarRun& run, const std::vector<gp_Pln>& planes)
{
    if (run.Edges.empty()) {
        return 0;
    }
    const TopoDS_Vertex v1 = TopExp::FirstVertex(run.Edges.front(), true);
    const TopoDS_Vertex v2 = TopExp::LastVertex(run.Edges.back(), true);
    if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) {
        return 0;
    }
    const gp_Pnt p1 = BRep_Tool::Pnt(v1);
    const gp_Pnt p2 = BRep_Tool::Pnt(v2);
    if (p1.Distance(p2) <= gp::Resolution()) {
        return 0;
    }
    const gp_Dir d(gp_Vec(p1, p2));
    int count = 0;
    for (const gp_Pln& plane : planes) {
        if (plane.Distance(p1) <= SplitterLengthTolerance() &&
            std::abs(M_PI / 2 - plane.Axis().Direction().Angle(d)) <= 1e-6) {
            ++count;
        }
    }
    return count;
}

} // namespace

std::vector<TopoDS_Edge> OrderedWireEdges(const TopoDS_Wire& wire)
{
    ShapeAnalysis_WireOrder order;
    std::vector<TopoDS_Edge> edges;
    for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
        const TopoDS_Vertex a = TopExp::FirstVertex(edge, true);
        const TopoDS_Vertex b = TopExp::LastVertex(edge, true);
        if (a.IsNull() || b.IsNull()) {
            continue;
        }
        order.Add(BRep_Tool::Pnt(a).XYZ(), BRep_Tool::Pnt(b).XYZ());
        edges.push_back(edge);
    }
    if (edges.empty()) {
        return edges;
    }
    order.Perform(true);
    const int n = order.NbEdges();
    if (n != static_cast<int>(edges.size())) {
        return edges;
    }
    std::vector<TopoDS_Edge> result;
    const bool backwards = order.Ordered(1) < 0;
    for (int k = 0; k < n; ++k) {
        const int position = backwards ? n - k : k + 1;
        const int index = std::abs(order.Ordered(position));
        VORNA_ASSERT(index >= 1 && index <= n);
        result.push_back(edges[static_cast<std::size_t>(index - 1)]);
    }
    return result;
}

std::vector<gp_Pln> CandidatePlanes(const std::vector<TopoDS_Edge>& loop, const AlgoSplitter_StraightEdgeSet& straight)
{
    std::vector<gp_Pln> planes;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // The modulo pairs the last edge with the first: of four edges, number 3 meets number 0. A
        // loop of one edge is paired with itself.
        const std::optional<gp_Pln> plane = PlaneOfEdgePair(loop[i], loop[(i + 1) % loop.size()], straight);
        if (!plane) {
            continue;
        }
        const bool known =
            std::any_of(planes.begin(), planes.end(), [&](const gp_Pln& p) { return ArePlanesCoincident(p, *plane); });
        if (!known) {
            planes.push_back(*plane);
        }
    }
    return planes;
}

// Walks the loop once and stays on the current plane as long as the edges fit it. For a skew
// quadrilateral of straight edges a, b, c, d the runs are {a, b}, {b, c} and {c, d}: neighbouring
// runs share a straight edge. An edge that fits no candidate plane joins no run in this walk.
std::vector<AlgoSplitter_PlanarRun> SplitLoopIntoPlanarRuns(const std::vector<TopoDS_Edge>& loop,
                                                            const std::vector<gp_Pln>& planes,
                                                            const AlgoSplitter_StraightEdgeSet& straight)
{
    std::vector<AlgoSplitter_PlanarRun> runs;
    std::size_t i = 0;
    for (; i < loop.size() && runs.empty(); ++i) {
        for (const gp_Pln& plane : planes) {
            if (IsEdgeOnPlane(loop[i], plane)) {
                runs.push_back({plane, {loop[i]}});
                break;
            }
        }
    }
    if (runs.empty()) {
        return runs;
    }
    // The loop above has already stepped past the edge that opened the first run, so that edge is
    // at i - 1.
    TopoDS_Edge previous = loop[i - 1];
    for (; i < loop.size(); ++i) {
        const TopoDS_Edge& e = loop[i];
        if (IsEdgeOnPlane(e, runs.back().Plane)) {
            runs.back().Edges.push_back(e);
            previous = e;
            continue;
        }
        // Between two straight edges the new plane must hold both, and the previous edge is
        // repeated in the new run, since one straight edge alone encloses no area with its chord.
        // If either is curved, the run starts with e only.
        const bool bothStraight = IsStraightEdge(e, straight) && IsStraightEdge(previous, straight);
        for (const gp_Pln& plane : planes) {
            if (IsEdgeOnPlane(e, plane) && (!bothStraight || IsEdgeOnPlane(previous, plane))) {
                AlgoSplitter_PlanarRun run{plane, {}};
                if (bothStraight) {
                    run.Edges.push_back(previous);
                }
                run.Edges.push_back(e);
                runs.push_back(run);
                previous = e;
                break;
            }
        }
    }
    if (runs.size() > 1) {
        AlgoSplitter_PlanarRun& firstRun = runs.front();
        AlgoSplitter_PlanarRun& lastRun = runs.back();
        TopoDS_Vertex common;
        // The loop's start may have cut one run in two. Coplanar end runs that share a vertex are
        // joined, with the last run's edges first so that the order stays connected.
        if (ArePlanesCoincident(firstRun.Plane, lastRun.Plane) &&
            TopExp::CommonVertex(firstRun.Edges.front(), lastRun.Edges.back(), common)) {
            lastRun.Edges.insert(lastRun.Edges.end(), firstRun.Edges.begin(), firstRun.Edges.end());
            runs.erase(runs.begin());
        } else {
            // Otherwise the end runs may each take in the edge across the loop's start, as the
            // walk could not look past it; the IsSame tests keep out an edge that is already
            // there.
            if (IsEdgeOnPlane(loop.back(), firstRun.Plane) && !loop.back().IsSame(firstRun.Edges.front())) {
                firstRun.Edges.insert(firstRun.Edges.begin(), loop.back());
            }
            if (IsEdgeOnPlane(loop.front(), lastRun.Plane) && !loop.front().IsSame(lastRun.Edges.back())) {
                lastRun.Edges.push_back(loop.front());
            }
        }
    }
    return runs;
}

TopoDS_Shape PatchMultiPlanarHole(AlgoSplitter_MultiPlanarHole& hole)
{
    TopoDS_Shape result = hole.Piece;
    result.Free(true);
    AlgoSplitter_StraightEdgeSet straight;
    bool success = false;
    const TopoDS_Wire wire = ReplaceNonPlanarEdges(hole.Wire, result, hole, straight, success);
    if (!success) {
        hole.Status = 0;
        return result;
    }
    const std::vector<TopoDS_Edge> ordered = OrderedWireEdges(wire);
    if (ordered.empty()) {
        return result;
    }
    // Start at the lexicographically greatest vertex point: the same loop start whatever
    // edge the wire began with.
    const auto greater = [](const gp_Pnt& a, const gp_Pnt& b) {
        if (a.X() != b.X()) {
            return a.X() > b.X();
        }
        if (a.Y() != b.Y()) {
            return a.Y() > b.Y();
        }
        return a.Z() > b.Z();
    };
    gp_Pnt top = BRep_Tool::Pnt(TopExp::FirstVertex(ordered.front()));
    for (const TopoDS_Edge& e : ordered) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(e, a, b);
        for (const TopoDS_Vertex& v : {a, b}) {
            if (!v.IsNull() && greater(BRep_Tool::Pnt(v), top)) {
                top = BRep_Tool::Pnt(v);
            }
        }
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const TopoDS_Vertex v = TopExp::FirstVertex(ordered[i], true);
        if (!v.IsNull() && BRep_Tool::Pnt(v).Distance(top) <= SplitterLengthTolerance()) {
            start = i;
            break;
        }
    }
    std::vector<TopoDS_Edge> loop(ordered.begin() + static_cast<std::ptrdiff_t>(start), ordered.end());
    loop.insert(loop.end(), ordered.begin(), ordered.begin() + static_cast<std::ptrdiff_t>(start));

    // Every pass closes one run or stops; a run of one curved edge is replaced by its
    // chord, so passes are bounded by the edges, and the cap guards that bound.
    const std::size_t maxPasses = 4 * loop.size() + 4;
    for (std::size_t pass = 0; pass < maxPasses && !loop.empty(); ++pass) {
        const std::vector<gp_Pln> planes = CandidatePlanes(loop, straight);
        std::vector<AlgoSplitter_PlanarRun> runs = SplitLoopIntoPlanarRuns(loop, planes, straight);
        if (runs.empty()) {
            break;
        }
        const bool single = runs.size() == 1;
        if (!single) {
            std::vector<gp_Pln> runPlanes;
            runPlanes.reserve(runs.size());
            for (const AlgoSplitter_PlanarRun& run : runs) {
                runPlanes.push_back(run.Plane);
            }
            std::stable_sort(runs.begin(), runs.end(),
                             [&](const AlgoSplitter_PlanarRun& a, const AlgoSplitter_PlanarRun& b) {
                                 const bool ca = IsSingleCurvedRun(a, straight);
                                 const bool cb = IsSingleCurvedRun(b, straight);
                                 if (ca != cb) {
                                     return ca;
                                 }
                                 const int na = CountPlanesThroughChord(a, runPlanes);
                                 const int nb = CountPlanesThroughChord(b, runPlanes);
                                 if (na != nb) {
                                     return na > nb;
                                 }
                                 return a.Edges.size() > b.Edges.size();
                             });
        }
        bool accepted = false;
        for (AlgoSplitter_PlanarRun& run : runs) {
            if (run.Edges.empty()) {
                continue;
            }
            const std::pair<TopoDS_Wire, TopoDS_Edge> closed = CloseRunWire(run.Edges, single, straight);
            if (closed.first.IsNull()) {
                continue;
            }
            const TopoDS_Face face = MakeOrientedFace(closed.first);
            if (face.IsNull()) {
                continue;
            }
            double tol = 0.0;
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
                tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
            }
            ShapeAnalysis_Wire analysis(closed.first, face, tol);
            if (HasOpposedCoplanarNeighbour(face, run.Edges, *hole.IncidenceMap) || analysis.CheckSelfIntersection()) {
                continue;
            }
            if (!single && !FindClosingEdgeConflict(closed.second, loop, straight).IsNull()) {
                continue;
            }
            if (single) {
                loop.clear();
            } else {
                const auto firstEdge = std::find_if(loop.begin(), loop.end(),
                                                    [&](const TopoDS_Edge& e) { return e.IsSame(run.Edges.front()); });
                if (firstEdge == loop.end()) {
                    continue;
                }
                *firstEdge = TopoDS::Edge(closed.second.Reversed());
                for (std::size_t k = 1; k < run.Edges.size(); ++k) {
                    const TopoDS_Edge& gone = run.Edges[k];
                    loop.erase(
                        std::remove_if(loop.begin(), loop.end(), [&](const TopoDS_Edge& e) { return e.IsSame(gone); }),
                        loop.end());
                }
            }
            TopoDS_Builder().Add(result, face);
            hole.PatchFaces.push_back(face);
            hole.IncidenceMap->Add(face);
            accepted = true;
            break;
        }
        if (!accepted) {
            break;
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
