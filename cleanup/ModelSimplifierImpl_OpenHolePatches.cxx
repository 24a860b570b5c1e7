// Pairing of notch wires and the patches that close them.
#include "ModelSimplifierImpl_OpenHolePatches.hxx"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLib.hxx>
#include <BRepLib_MakeEdge.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomInt_IntSS.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Edge.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vorna {
namespace internal {

namespace {

// Closes a hole that cuts through the edge between two faces by giving each face a patch over its
// notch. BuildOpenHolePatches groups the notch wires by their end vertices, then tests the pairs
// within each group. For a pair that passes, it looks for one bridging edge between the ends:
// first on the intersection of the two surfaces, then as a straight segment in parameter space.
// Both patches are bounded by that same edge, so they meet along it. A failed step is reported by
// a null edge or false, and the pair is then skipped.
constexpr double THE_PRECISION = 1e-7;

bool WireHasEdge(const TopoDS_Shape& edge, const TopoDS_Shape& wire)
{
    for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
        // IsSame ignores orientation, so an edge is found whichever way each wire runs along it.
        if (it.Current().IsSame(edge)) {
            return true;
        }
    }
    return false;
}

// True only if every edge of the wire is on the outer loop; one foreign edge is enough for false.
bool IsWireOnOuterWire(const TopoDS_Wire& wire, const TopoDS_Face& face)
{
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
        if (!WireHasEdge(it.Current(), outer)) {
            return false;
        }
    }
    return true;
}

bool HasVertex(const TopoDS_Edge& edge, const TopoDS_Vertex& vertex)
{
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    return v1.IsSame(vertex) || v2.IsSame(vertex);
}

// Whether both notches interrupt the same common edge from both sides: the outer edges
// of each face that meet the notch's ends are the same two edges.
bool NotchesFlankCommonEdges(const TopoDS_Face& faceI, const TopoDS_Face& faceJ, const TopoDS_Wire& wireI,
                             const TopoDS_Wire& wireJ)
{
    TopoDS_Vertex v1, v2;
    // The ends come from the first notch alone and serve both faces, so the caller must pass
    // notches with the same two end vertices, in either order.
    TopExp::Vertices(wireI, v1, v2);
    TopoDS_Edge e1[2];
    TopoDS_Edge e2[2];
    const TopoDS_Face faces[2] = {faceI, faceJ};
    const TopoDS_Wire notches[2] = {wireI, wireJ};
    for (int k = 0; k < 2; ++k) {
        for (TopExp_Explorer it(BRepTools::OuterWire(faces[k]), TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            // The notch's own edges also touch its ends and would be mistaken for the neighbours.
            if (WireHasEdge(edge, notches[k])) {
                continue;
            }
            // An edge touching both ends fills only the first slot. A loop made of the notch and a
            // single other edge therefore leaves the second one null, and the answer is false.
            if (HasVertex(edge, v1)) {
                e1[k] = edge;
            } else if (HasVertex(edge, v2)) {
                e2[k] = edge;
            }
        }
        if (e1[k].IsNull() || e2[k].IsNull()) {
            return false;
        }
    }
    return e1[0].IsSame(e1[1]) && e2[0].IsSame(e2[1]);
}

// The outer edges of the face that are not in the notch.
TopoDS_Compound RemainingOuterEdges(const TopoDS_Face& face, const TopoDS_Wire& notch)
{
    BRep_Builder builder;
    TopoDS_Compound edges;
    builder.MakeCompound(edges);
    for (TopExp_Explorer it(BRepTools::OuterWire(face), TopAbs_EDGE); it.More(); it.Next()) {
        if (!WireHasEdge(it.Current(), notch)) {
            builder.Add(edges, it.Current());
        }
    }
    return edges;
}

double DistanceTo(const gp_Pnt& point, const TopoDS_Shape& shape)
{
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(point).Vertex(), shape);
    // Zero when no distance can be computed; if that happens for both arcs in
    // MakeIntersectionEdge, the tie goes to the arc from `a` to `b`.
    return distance.IsDone() && distance.NbSolution() > 0 ? distance.Value() : 0.0;
}

// Gives a new edge parametric curves on both faces.
void AddParametricCurves(const TopoDS_Edge& edge, const TopoDS_Face& face1, const TopoDS_Face& face2)
{
    ShapeFix_Edge fix;
    for (const TopoDS_Face& face : {face1, face2}) {
        fix.FixAddPCurve(edge, face, /*isSeam*/ false, THE_PRECISION);
    }
    // Run after both parametric curves exist, because it brings them into line with the 3D curve.
    BRepLib::SameParameter(edge, THE_PRECISION);
}

// A straight segment in the face's parameter space between the notch wire's ends.
TopoDS_Edge MakeStraightEdgeOnSurface(const TopoDS_Face& face, const TopoDS_Wire& wire)
{
    TopoDS_Vertex va, vb;
    TopExp::Vertices(wire, va, vb);
    TopoDS_Edge ea, eb;
    for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        // Two separate tests, not an else: a notch of one edge has both ends on it, and that edge
        // must then fill both variables.
        if (HasVertex(edge, va)) {
            ea = edge;
        }
        if (HasVertex(edge, vb)) {
            eb = edge;
        }
    }
    gp_Pnt2d uvA, uvB;
    if (ea.IsNull() || eb.IsNull() || !VertexUVOnFace(face, ea, va, uvA) || !VertexUVOnFace(face, eb, vb, uvB)) {
        return TopoDS_Edge();
    }
    // Points from B to A, which is why the segment below runs over negative parameters.
    const gp_Vec2d d(uvB, uvA);
    const double length = d.Magnitude();
    // Checked before the direction is built, since gp_Dir2d raises an exception on a zero vector.
    // Written as a negation so that a NaN length is refused too.
    if (!(length > THE_PRECISION)) {
        return TopoDS_Edge();
    }
    // The line starts at A with parameter 0 and reaches B at minus the length. With A at (3, 0)
    // and B at (0, 0) the length is 3, and parameter -3 gives (0, 0).
    const Handle(Geom2d_TrimmedCurve) segment =
        new Geom2d_TrimmedCurve(new Geom2d_Line(uvA, gp_Dir2d(d)), -length, 0.0);
    // The vertices follow increasing parameters, so `vb` comes first.
    BRepLib_MakeEdge make(segment, BRep_Tool::Surface(face), vb, va);
    if (!make.IsDone()) {
        return TopoDS_Edge();
    }
    TopoDS_Edge edge = make.Edge();
    // The edge has only a parametric curve so far; EdgeMidpoint reads the 3D one.
    ShapeFix_Edge().FixAddCurve3d(edge);
    return edge;
}

// The middle is taken by parameter, not by arc length.
gp_Pnt EdgeMidpoint(const TopoDS_Edge& edge)
{
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    return curve.IsNull() ? gp_Pnt() : curve->Value((first + last) * 0.5);
}

// The patch: the face's own surface and location (a new face on them) bounded by the
// notch edges and the bridging edge.
TopoDS_Face MakePatchFace(const TopoDS_Face& face, const TopoDS_Wire& notch, const TopoDS_Edge& bridge)
{
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (TopExp_Explorer it(notch, TopAbs_EDGE); it.More(); it.Next()) {
        // The patch lies on the other side of the notch edges from the face, so it uses them
        // reversed. Reversed returns a copy, and the notch wire is untouched.
        builder.Add(wire, it.Current().Reversed());
    }
    builder.Add(wire, bridge);
    // An empty copy keeps the surface, location and orientation but none of the face's wires.
    TopoDS_Face patch = TopoDS::Face(face.EmptyCopied());
    builder.Add(patch, wire);
    return patch;
}

// Edges are added as they come, those of `a` first, with no check that they connect; the result
// holds both notches but not the bridge.
TopoDS_Wire CombineWires(const TopoDS_Wire& a, const TopoDS_Wire& b)
{
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const TopoDS_Wire& part : {a, b}) {
        for (TopExp_Explorer it(part, TopAbs_EDGE); it.More(); it.Next()) {
            builder.Add(wire, it.Current());
        }
    }
    return wire;
}

// The curve itself, or, for a closed one, a periodic form of it (the basis of a trimmed
// periodic curve, a periodic copy of a closed B-spline), so that either arc between two
// points can be taken.
Handle(Geom_Curve) PeriodicIfClosed(const Handle(Geom_Curve)& curve)
{
    if (curve.IsNull() || curve->IsPeriodic()) {
        return curve;
    }
    // A trimmed curve never reports itself as periodic, so its basis is asked instead. The basis
    // is returned untrimmed and may extend beyond the curve given.
    if (const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) {
        if (trimmed->BasisCurve()->IsPeriodic()) {
            return trimmed->BasisCurve();
        }
    }
    if (curve->IsClosed()) {
        // SetPeriodic changes the spline in place, so it works on a copy. If it raises, the
        // original curve is returned.
        if (const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(curve->Copy())) {
            try {
                spline->SetPeriodic();
                return Handle(Geom_Curve)(spline);
            } catch (const Standard_Failure&) {
                return curve;
            }
        }
    }
    return curve;
}

// All notches between the same two end vertices. A and B keep the order of the first wire entered;
// later wires may run the other way.
struct PairEntry
{
    TopoDS_Vertex A;
    TopoDS_Vertex B;
    std::vector<std::pair<TopoDS_Face, TopoDS_Wire>> Notches;
};

} // namespace

// Tries the two ends of the edge's parametric curve and accepts the first whose surface point lies
// within the vertex tolerance. `uv` is written only on success, so callers must check the result.
bool VertexUVOnFace(const TopoDS_Face& face, const TopoDS_Edge& edge, const TopoDS_Vertex& vertex, gp_Pnt2d& uv)
{
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (curve.IsNull() || surface.IsNull()) {
        return false;
    }
    const gp_Pnt point = BRep_Tool::Pnt(vertex);
    // Both ends are judged by the vertex's own tolerance.
    const double tolerance = BRep_Tool::Tolerance(vertex);
    for (double t : {first, last}) {
        const gp_Pnt2d candidate = curve->Value(t);
        if (surface->Value(candidate.X(), candidate.Y()).Distance(point) <= tolerance) {
            uv = candidate;
            return true;
        }
    }
    return false;
}

// Takes the first intersection line that passes near both vertices and can be cut into an edge
// between them. A null edge means that no line qualified, and the caller then tries straight
// segments.
TopoDS_Edge MakeIntersectionEdge(const TopoDS_Face& face1, const TopoDS_Face& face2, const TopoDS_Vertex& a,
                                 const TopoDS_Vertex& b, const TopoDS_Wire& notch)
{
    const gp_Pnt pa = BRep_Tool::Pnt(a);
    const gp_Pnt pb = BRep_Tool::Pnt(b);
    GeomInt_IntSS intersection;
    // The intersection lines are approximated, but their curves on the two surfaces are not
    // requested; AddParametricCurves supplies those for the chosen edge.
    intersection.Perform(BRep_Tool::Surface(face1), BRep_Tool::Surface(face2), THE_PRECISION, Standard_True,
                         Standard_False, Standard_False);
    if (!intersection.IsDone()) {
        return TopoDS_Edge();
    }
    // Ten times the largest tolerance: vertices of 1e-7 and 1e-5 give 1e-4, and the floor is 1e-6.
    const double reach = 10.0 * std::max({BRep_Tool::Tolerance(a), BRep_Tool::Tolerance(b), THE_PRECISION});
    for (int i = 1; i <= intersection.NbLines(); ++i) {
        const Handle(Geom_Curve) curve = PeriodicIfClosed(intersection.Line(i));
        GeomAPI_ProjectPointOnCurve projectA(pa, curve);
        GeomAPI_ProjectPointOnCurve projectB(pb, curve);
        // The nearest projection: the first one found can be the far extremum.
        if (projectA.NbPoints() == 0 || projectB.NbPoints() == 0 || projectA.LowerDistance() > reach ||
            projectB.LowerDistance() > reach) {
            continue;
        }
        double ta = projectA.LowerDistanceParameter();
        double tb = projectB.LowerDistanceParameter();
        TopoDS_Vertex v1 = a;
        TopoDS_Vertex v2 = b;
        if (curve->IsPeriodic()) {
            // Two arcs join the vertices; take the one that the face's remaining outer
            // edges do not already run along.
            const double period = curve->Period();
            // Moves `to` by whole periods into the range above `from`, up to and including one
            // period more. With a period of 10, going from 8 to 2 gives 12, and from 2 to 8 leaves
            // 8. Equal values give a full turn.
            const auto forward = [period](double from, double to) {
                double t = to;
                while (t <= from) {
                    t += period;
                }
                while (t > from + period) {
                    t -= period;
                }
                return t;
            };
            const double tbForward = forward(ta, tb);
            const double taForward = forward(tb, ta);
            const TopoDS_Compound remaining = RemainingOuterEdges(face1, notch);
            // Each arc is judged by its middle point: the one farther from the remaining outer
            // edges is taken. With parameters 8 and 2 and a period of 10, the middles lie at 10
            // and 5.
            const double gapAB = DistanceTo(curve->Value((ta + tbForward) * 0.5), remaining);
            const double gapBA = DistanceTo(curve->Value((tb + taForward) * 0.5), remaining);
            if (gapAB >= gapBA) {
                tb = tbForward;
            } else {
                // The arc from `b` to `a` is wanted, so the vertices swap along with the
                // parameters. `start` saves the old `tb` before it is overwritten: 8 and 2 become
                // 2 and 8.
                std::swap(v1, v2);
                const double start = tb;
                tb = taForward;
                ta = start;
            }
        } else if (tb < ta) {
            // An edge needs increasing parameters, and each vertex must stay with its own one.
            std::swap(v1, v2);
            std::swap(ta, tb);
        }
        BRepLib_MakeEdge make(curve, v1, v2, ta, tb);
        // If the edge cannot be built, the loop goes on to the next intersection line.
        if (make.IsDone()) {
            TopoDS_Edge edge = make.Edge();
            AddParametricCurves(edge, face1, face2);
            return edge;
        }
    }
    return TopoDS_Edge();
}

// Works in two passes: the first fills `pairs`, with `pairIndex` serving only for lookup, and the
// second compares the notches inside each entry. Results follow the order of `pairs`, so they do
// not depend on the hash order.
std::vector<ModelSimplifierImpl_OpenHolePatch> BuildOpenHolePatches(const ModelSimplifierImpl_NotchMap& notches)
{
    // Notch wires by their unordered pair of end vertices, in the order entered.
    std::vector<PairEntry> pairs;
    std::unordered_multimap<std::size_t, std::size_t> pairIndex;
    for (int f = 1; f <= notches.Extent(); ++f) {
        const TopoDS_Face& face = TopoDS::Face(notches.FindKey(f));
        for (const TopoDS_Wire& wire : notches.FindFromIndex(f)) {
            TopoDS_Vertex va, vb;
            TopExp::Vertices(wire, va, vb);
            if (va.IsNull() || vb.IsNull()) {
                continue;
            }
            // XOR gives the same value for either order of the vertices, as 5 ^ 3 and 3 ^ 5 are
            // both 6. Different pairs can collide, so the vertices themselves are compared below.
            const std::size_t hash = static_cast<std::size_t>(va.HashCode(2147483647) ^ vb.HashCode(2147483647));
            // The size stands for "not found" and is also the index that the new entry will get.
            std::size_t found = pairs.size();
            const auto range = pairIndex.equal_range(hash);
            for (auto it = range.first; it != range.second; ++it) {
                const PairEntry& entry = pairs[it->second];
                if ((entry.A.IsSame(va) && entry.B.IsSame(vb)) || (entry.A.IsSame(vb) && entry.B.IsSame(va))) {
                    found = it->second;
                    break;
                }
            }
            if (found == pairs.size()) {
                pairs.push_back({va, vb, {}});
                pairIndex.emplace(hash, found);
            }
            pairs[found].Notches.emplace_back(face, wire);
        }
    }

    std::vector<ModelSimplifierImpl_OpenHolePatch> result;
    for (const PairEntry& entry : pairs) {
        for (std::size_t i = 0; i < entry.Notches.size(); ++i) {
            const TopoDS_Face& faceI = entry.Notches[i].first;
            const TopoDS_Wire& wireI = entry.Notches[i].second;
            // Read again from this wire, because A and B of the entry may be in the opposite
            // order.
            TopoDS_Vertex va, vb;
            TopExp::Vertices(wireI, va, vb);
            if (va.IsSame(vb)) {
                continue; // a closed notch wire
            }
            // Each pair is tried once: three notches give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < entry.Notches.size(); ++j) {
                const TopoDS_Face& faceJ = entry.Notches[j].first;
                const TopoDS_Wire& wireJ = entry.Notches[j].second;
                // A notch lying wholly on the other face's outer loop is already a boundary
                // between the two faces, not one side of a hole through their common edge.
                if (faceI.IsSame(faceJ) || IsWireOnOuterWire(wireI, faceJ) || IsWireOnOuterWire(wireJ, faceI)) {
                    continue;
                }
                if (!NotchesFlankCommonEdges(faceI, faceJ, wireI, wireJ)) {
                    continue;
                }
                TopoDS_Edge bridge = MakeIntersectionEdge(faceI, faceJ, va, vb, wireI);
                if (bridge.IsNull()) {
                    const TopoDS_Edge onI = MakeStraightEdgeOnSurface(faceI, wireI);
                    const TopoDS_Edge onJ = MakeStraightEdgeOnSurface(faceJ, wireJ);
                    // Each segment was built on its own face, so they can serve as one bridge only
                    // if they coincide; this is judged by their middles, within 1e-7.
                    if (onI.IsNull() || onJ.IsNull() || EdgeMidpoint(onI).Distance(EdgeMidpoint(onJ)) > THE_PRECISION) {
                        continue;
                    }
                    bridge = onI;
                    // The segment was built on the first face only, and the second patch needs a
                    // parametric curve as well.
                    AddParametricCurves(bridge, faceI, faceJ);
                }
                const TopoDS_Wire loop = CombineWires(wireI, wireJ);
                const TopoDS_Face patchI = MakePatchFace(faceI, wireI, bridge);
                const TopoDS_Face patchJ = MakePatchFace(faceJ, wireJ, bridge);
                // One entry per side, with the same loop; each lists the patch of its own face
                // first.
                result.push_back({loop, wireI, faceI, {patchI, patchJ}});
                result.push_back({loop, wireJ, faceJ, {patchJ, patchI}});
            }
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
