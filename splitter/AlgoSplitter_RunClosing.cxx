#include "AlgoSplitter_RunClosing.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "AlgoSplitter_SameSurface.hxx"

#include <BRepBuilderAPI_FindPlane.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Curves closer than this share of the length tolerance touch.
constexpr double THE_TOUCH_SHARE = 0.01;

// Compares identity, not position: IsSame ignores orientation, so the same vertex seen from two
// edges matches, while two distinct vertices at one point do not. A null vertex matches nothing.
bool SameVertex(const TopoDS_Vertex& a, const TopoDS_Vertex& b)
{
    return !a.IsNull() && !b.IsNull() && a.IsSame(b);
}

// The flag takes the edge's orientation into account, so for a reversed edge this is the vertex at
// the end of its curve. The run logic depends on that walking order.
TopoDS_Vertex FirstVertex(const TopoDS_Edge& e)
{
    return TopExp::FirstVertex(e, true);
}

TopoDS_Vertex LastVertex(const TopoDS_Edge& e)
{
    return TopExp::LastVertex(e, true);
}

std::optional<gp_Pln> PlaneOfEdge(const TopoDS_Edge& edge)
{
    // A negative tolerance makes the finder work with the tolerance stored in the edge.
    BRepBuilderAPI_FindPlane finder(edge, -1.0);
    if (!finder.Found()) {
        return std::nullopt;
    }
    return finder.Plane()->Pln();
}

// The straight chord from v1 to v0; null when the kernel cannot make it (coincident
// points of distinct vertices).
TopoDS_Edge MakeChord(const TopoDS_Vertex& from, const TopoDS_Vertex& to)
{
    // gp::Resolution is close to the smallest positive double, so this catches points that
    // practically coincide; for larger gaps the maker's own status decides.
    if (BRep_Tool::Pnt(from).Distance(BRep_Tool::Pnt(to)) <= gp::Resolution()) {
        return TopoDS_Edge();
    }
    BRepBuilderAPI_MakeEdge maker(from, to);
    return maker.IsDone() ? maker.Edge() : TopoDS_Edge();
}

} // namespace

Handle(Geom_Curve) EdgeLineOrCurve(const TopoDS_Edge& edge, const AlgoSplitter_StraightEdgeSet& straight, double& start)
{
    double first = 0.0, last = 0.0;
    Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
    start = first;
    // A missing curve is returned as null for the caller to test; an edge outside the set keeps
    // its own curve and first parameter.
    if (curve.IsNull() || !straight.Contains(edge)) {
        return curve;
    }
    const gp_Pnt p0 = curve->Value(first);
    const gp_Pnt p1 = curve->Value(last);
    // A direction cannot be built from a zero vector, so a replacement edge with coincident ends
    // falls back on its curve, with start still at the curve's first parameter.
    if (p0.Distance(p1) <= gp::Resolution()) {
        return curve;
    }
    start = 0.0;
    return new Geom_Line(p0, gp_Dir(gp_Vec(p0, p1)));
}

bool IsStraightEdge(const TopoDS_Edge& edge, const AlgoSplitter_StraightEdgeSet& straight)
{
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
    // Membership in the set is enough, even when the edge has no curve at all.
    return (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_Line))) || straight.Contains(edge);
}

// A line is tested exactly by direction and distance; any other curve is judged by seven evenly
// spaced points, for a range of 0 to 3 at 0, 0.5, 1 and so on up to 3. An edge without a curve is
// not on the plane.
bool IsEdgeOnPlane(const TopoDS_Edge& edge, const gp_Pln& plane)
{
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
    if (curve.IsNull()) {
        return false;
    }
    const double tol = BRep_Tool::Tolerance(edge);
    const gp_Dir n = plane.Axis().Direction();
    const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
    if (line.IsNull()) {
        for (int i = 0; i <= 6; ++i) {
            const gp_Pnt p = curve->Value(first + (last - first) * i / 6.0);
            // The normal has unit length, so the dot product is the signed distance of the point
            // from the plane.
            if (std::abs(gp_Vec(plane.Location(), p).Dot(gp_Vec(n))) > tol) {
                return false;
            }
        }
        return true;
    }
    // The direction has to be tested too, since the distance of a line that crosses the plane is
    // 0.
    return std::abs(line->Lin().Direction().Dot(n)) < 1e-6 && plane.Distance(line->Lin()) < tol;
}

// The order of the edges matters. A first edge that is not a line gives its own plane and the
// second is not compared with it; a curved second edge is used only after a straight first one.
// Both edges need a curve in every case.
std::optional<gp_Pln> PlaneOfEdgePair(const TopoDS_Edge& first, const TopoDS_Edge& second,
                                      const AlgoSplitter_StraightEdgeSet& straight)
{
    double t1 = 0.0, t2 = 0.0;
    const Handle(Geom_Curve) c1 = EdgeLineOrCurve(first, straight, t1);
    const Handle(Geom_Curve) c2 = EdgeLineOrCurve(second, straight, t2);
    if (c1.IsNull() || c2.IsNull()) {
        return std::nullopt;
    }
    const Handle(Geom_Line) l1 = Handle(Geom_Line)::DownCast(c1);
    const Handle(Geom_Line) l2 = Handle(Geom_Line)::DownCast(c2);
    if (l1.IsNull()) {
        return PlaneOfEdge(first);
    }
    if (!l2.IsNull()) {
        const gp_Dir d1 = l1->Lin().Direction();
        const gp_Dir d2 = l2->Lin().Direction();
        const double angle = d1.Angle(d2);
        // Parallel and opposite lines have no usable cross product, so they give no plane. Lines
        // along X and Y give the normal Z; swapping the edges flips it.
        if (angle > 1e-12 && angle < M_PI - 1e-12) {
            return gp_Pln(c1->Value(t1), d1.Crossed(d2));
        }
        return std::nullopt;
    }
    return PlaneOfEdge(second);
}

void TrimChainEndsOnChord(std::vector<TopoDS_Edge>& run, TopoDS_Vertex& v0, TopoDS_Vertex& v1)
{
    if (run.empty()) {
        return;
    }
    const gp_Pnt p0 = BRep_Tool::Pnt(v0);
    const gp_Pnt p1 = BRep_Tool::Pnt(v1);
    // Guards the direction below, which cannot be made from coincident ends.
    if (p0.Distance(p1) <= gp::Resolution()) {
        return;
    }
    // The direction is computed once and stays valid, because the ends only move along this chord.
    const gp_Dir c(gp_Vec(p0, p1));
    gp_Pnt b0 = p0, b1 = p1;
    // Holds the end edges still to be tested. Dropping one pushes the edge that becomes the new
    // end; an edge that stays pushes nothing, so work on that end stops. With one edge in the run
    // both entries are the same edge, and the test for an empty run ends the loop.
    std::vector<TopoDS_Edge> stack{run.front(), run.back()};
    while (!stack.empty() && !run.empty()) {
        const TopoDS_Edge e = stack.back();
        stack.pop_back();
        // The last remaining edge is both front and back and is treated as the start.
        const bool atStart = e.IsSame(run.front());
        const TopoDS_Vertex v = atStart ? LastVertex(e) : FirstVertex(e);
        if (v.IsNull()) {
            continue;
        }
        const gp_Pnt q = BRep_Tool::Pnt(v);
        // Progress from the current end towards the other one, positive when the edge leads
        // inwards. With a chord from x = 0 to x = 10 and a last edge from 7 to 10, q is at 7 and s
        // is 3, so v1 may move to 7.
        const double s = atStart ? gp_Vec(b0, q).Dot(gp_Vec(c)) : -gp_Vec(b1, q).Dot(gp_Vec(c));
        double first = 0.0, last = 0.0;
        // The straight set is not consulted here: an edge carrying any other curve stays in the
        // run.
        const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(EdgeBasisCurve(e, first, last));
        bool onChord = false;
        if (!line.IsNull()) {
            // The line may run against the chord, so angles near 0 and near pi both count. As c
            // has unit length, the cross product below is the distance of q from the chord's line.
            const double angle = line->Lin().Direction().Angle(c);
            onChord = (angle <= 1e-12 || M_PI - angle <= 1e-12) &&
                      gp_Vec(p0, q).Crossed(gp_Vec(c)).Magnitude() <= BRep_Tool::Tolerance(e) && s > 0.0;
        }
        if (!onChord) {
            continue;
        }
        if (atStart) {
            // The vertex ended the dropped edge but now starts the remaining run, so its
            // orientation is flipped.
            v0 = TopoDS::Vertex(v.Reversed());
            b0 = q;
            run.erase(run.begin());
            if (!run.empty()) {
                stack.push_back(run.front());
            }
        } else {
            v1 = TopoDS::Vertex(v.Reversed());
            b1 = q;
            run.pop_back();
            if (!run.empty()) {
                stack.push_back(run.back());
            }
        }
    }
}

std::pair<TopoDS_Wire, TopoDS_Edge> CloseRunWire(std::vector<TopoDS_Edge>& run, bool single,
                                                 const AlgoSplitter_StraightEdgeSet& straight)
{
    std::pair<TopoDS_Wire, TopoDS_Edge> none;
    if (run.empty()) {
        return none;
    }
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    // The run is taken as a complete outline; the null edge beside the wire shows that no chord
    // was added.
    if (single) {
        for (const TopoDS_Edge& e : run) {
            builder.Add(wire, e);
        }
        return {wire, TopoDS_Edge()};
    }
    TopoDS_Vertex v0 = FirstVertex(run.front());
    TopoDS_Vertex v1 = LastVertex(run.back());
    // A run that already ends where it starts leaves no room for a chord.
    if (v0.IsNull() || v1.IsNull() || SameVertex(v0, v1)) {
        return none;
    }
    TrimChainEndsOnChord(run, v0, v1);
    if (run.empty() || SameVertex(v0, v1)) {
        return none;
    }
    // Runs from the end back to the start, so that it continues the head-to-tail order of the run.
    TopoDS_Edge chord = MakeChord(v1, v0);
    if (chord.IsNull()) {
        return none;
    }
    const TopoDS_Edge conflict = FindClosingEdgeConflict(chord, run, straight);
    if (!conflict.IsNull()) {
        std::size_t i = 0;
        // Walks up to the conflicting edge, leaving v1 at the end of the last edge kept. For a run
        // A, B, C, D with conflict C, the run becomes A, B and the new chord starts at the end of
        // B. A conflict on A leaves nothing, and the run is not closed.
        for (; i < run.size() && !run[i].IsSame(conflict); ++i) {
            v1 = LastVertex(run[i]);
        }
        run.erase(run.begin() + static_cast<std::ptrdiff_t>(i), run.end());
        if (run.empty() || SameVertex(v0, v1)) {
            return none;
        }
        chord = MakeChord(v1, v0);
        if (chord.IsNull()) {
            return none;
        }
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve =
            run.size() == 1 ? EdgeBasisCurve(run.front(), first, last) : Handle(Geom_Curve)();
        // One straight edge and its chord would enclose no area; a single curved edge, such as an
        // arc, still can.
        if (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_Line))) {
            return none;
        }
    }
    for (const TopoDS_Edge& e : run) {
        builder.Add(wire, e);
    }
    builder.Add(wire, chord);
    return {wire, chord};
}

TopoDS_Edge FindClosingEdgeConflict(const TopoDS_Edge& chord, const std::vector<TopoDS_Edge>& edges,
                                    const AlgoSplitter_StraightEdgeSet& straight)
{
    double c0 = 0.0, c1 = 0.0;
    const Handle(Geom_Line) l = Handle(Geom_Line)::DownCast(EdgeBasisCurve(chord, c0, c1));
    if (l.IsNull()) {
        return TopoDS_Edge();
    }
    const gp_Pnt a = BRep_Tool::Pnt(FirstVertex(chord));
    const gp_Pnt b = BRep_Tool::Pnt(LastVertex(chord));
    for (const TopoDS_Edge& e : edges) {
        double e0 = 0.0, e1 = 0.0;
        Handle(Geom_Curve) c = EdgeBasisCurve(e, e0, e1);
        if (c.IsNull()) {
            continue;
        }
        if (!c->IsKind(STANDARD_TYPE(Geom_Line))) {
            if (!straight.Contains(e)) {
                continue;
            }
            const gp_Pnt p = BRep_Tool::Pnt(FirstVertex(e));
            const gp_Pnt q = BRep_Tool::Pnt(LastVertex(e));
            if (p.Distance(q) <= gp::Resolution()) {
                continue;
            }
            c = new Geom_Line(p, gp_Dir(gp_Vec(p, q)));
            e0 = 0.0;
            e1 = p.Distance(q);
        }
        const gp_Lin line = Handle(Geom_Line)::DownCast(c)->Lin();
        const double angle = line.Direction().Angle(l->Lin().Direction());
        const bool collinear =
            !(angle > 1e-6 && angle < M_PI - 1e-6) && line.Distance(l->Lin().Location()) <= SplitterLengthTolerance();
        bool conflict = false;
        if (!collinear) {
            TopoDS_Vertex common;
            conflict = !TopExp::CommonVertex(e, chord, common) && CurvesTouch(c, l, e0, e1, c0, c1);
        } else {
            const double ta = gp_Vec(line.Location(), a).Dot(gp_Vec(line.Direction()));
            const double tb = gp_Vec(line.Location(), b).Dot(gp_Vec(line.Direction()));
            conflict =
                std::max(ta, tb) > e0 + SplitterLengthTolerance() && std::min(ta, tb) < e1 - SplitterLengthTolerance();
        }
        if (conflict) {
            return e;
        }
    }
    return TopoDS_Edge();
}

bool CurvesTouch(const Handle(Geom_Curve)& first, const Handle(Geom_Curve)& second, double a0, double a1, double b0,
                 double b1)
{
    GeomAPI_ExtremaCurveCurve extrema(first, second, a0, a1, b0, b1);
    return extrema.NbExtrema() > 0 && extrema.LowerDistance() < THE_TOUCH_SHARE * SplitterLengthTolerance();
}

bool HasOpposedCoplanarNeighbour(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& run,
                                 const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    // Outward normals from the surface parametrisation and the orientation, so that a
    // mirrored neighbour (on a left-handed plane) is judged as its original.
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BasisSurface(BRep_Tool::Surface(face)));
    if (plane.IsNull()) {
        return false;
    }
    const gp_Dir n = PlanarFaceOutwardNormal(face);
    for (const TopoDS_Edge& e : run) {
        const TopTools_ListOfShape& faces = map.Faces(e);
        if (faces.IsEmpty()) {
            continue;
        }
        const TopoDS_Face& other = TopoDS::Face(faces.First());
        const Handle(Geom_Plane) op = Handle(Geom_Plane)::DownCast(FaceBasisSurface(other));
        if (op.IsNull()) {
            continue;
        }
        const gp_Dir m = PlanarFaceOutwardNormal(other);
        // Angles lie between 0 and pi, so only nearly opposite normals pass. Normals +Z and -Z on
        // one plane count as folded; two +Z normals just continue the plane.
        if (ArePlanesCoincident(plane->Pln(), op->Pln()) && M_PI - n.Angle(m) <= 1e-6) {
            return true;
        }
    }
    return false;
}

} // namespace internal
} // namespace vorna
