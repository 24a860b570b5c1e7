#include "AlgoSplitter_SplitEdges.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_Boxes.hxx"
#include "AlgoSplitter_FacePairTests.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "AlgoSplitter_QueryCache.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pln.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// The smallest normal component of the step between the two sample points that counts.
constexpr double THE_CONCAVITY_THRESHOLD = 0.001;
// A u value moving by more than this is not a line of constant u.
constexpr double THE_CONSTANT_U_TOLERANCE = 1e-9;
// An arc at most this long in u is always split on a forward cylinder.
constexpr double THE_SHORT_ARC = 0.1;
// Dihedral angles below this make a forward cylinder's arc a split edge (pi/2 - 1e-4).
constexpr double THE_SPLIT_ANGLE = 1.5706963267948966;
// Tolerance of the parametric-curve box of a cap test.
constexpr double THE_CURVE_BOX_TOLERANCE = 1e-9;

bool IsOnPlane(const TopoDS_Face& face)
{
    const Handle(Geom_Surface) surface = FaceBasisSurface(face);
    return !surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_Plane));
}

// A seam has the same face on both sides and a degenerated edge has no length in space, so neither
// separates two faces.
bool IsSeamOrDegenerated(const TopoDS_Edge& edge, const TopoDS_Face& face)
{
    return BRepTools::IsReallyClosed(edge, face) || BRep_Tool::Degenerated(edge);
}

// The turn of a 2D direction by +90 degrees.
gp_XY Turned(const gp_XY& d)
{
    const double c = std::cos(M_PI / 2.0);
    const double s = std::sin(M_PI / 2.0);
    // Turns (1, 0) into (0, 1) up to rounding, which is to the left of the direction.
    return gp_XY(d.X() * c - d.Y() * s, d.X() * s + d.Y() * c);
}

// A point of the planar face one parameter unit (times the length factor, so that the
// step stays above rounding on huge solids) inside it from the start of the edge, and the
// face's outward normal. False when the edge has no usable parametric curve.
bool SampleInside(const TopoDS_Face& face, const TopoDS_Edge& edge, gp_Pnt& point, gp_Dir& normal)
{
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) pcurve = EdgeBasisPCurve(edge, face, first, last);
    gp_Pln plane;
    if (pcurve.IsNull() || !FacePlane(face, plane)) {
        return false;
    }
    const gp_Pnt2d p0 = pcurve->Value(first);
    const gp_Pnt2d p1 = pcurve->Value(last);
    gp_XY d = p1.XY() - p0.XY();
    const double length = d.Modulus();
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    d *= SplitterLengthFactor() / length;
    if (EdgeOrientationInFace(edge, face) == TopAbs_REVERSED) {
        d.Reverse();
    }
    const gp_XY uv = p0.XY() + Turned(d);
    point = FaceBasisSurface(face)->Value(uv.X(), uv.Y());
    normal = PlaneOutwardNormal(plane.Position(), face.Orientation());
    return true;
}

} // namespace

// Compares the step between a point inside each face with both normals. For a floor with normal +Z
// and a wall with normal +X meeting along Y, the points (1, 0, 0) and (0, 0, 1) give the step
// (-0.71, 0, 0.71): 0.71 along the first normal and -0.71 along the second, so the edge is
// concave. On the outer edge of a box the signs are swapped, and for coplanar faces both products
// are 0.
bool IsConcaveEdge(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge)
{
    gp_Pnt p1, p2;
    gp_Dir n1, n2;
    // An edge that cannot be sampled on either face counts as not concave.
    if (!SampleInside(first, edge, p1, n1) || !SampleInside(second, edge, p2, n2)) {
        return false;
    }
    const gp_Vec step(p1, p2);
    const double length = step.Magnitude();
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    const gp_Vec v = step / length;
    return n1.XYZ().Dot(v.XYZ()) >= THE_CONCAVITY_THRESHOLD && n2.XYZ().Dot(v.XYZ()) <= -THE_CONCAVITY_THRESHOLD;
}

// Runs through a chain of exits in which the order matters: seams first, then smooth transitions,
// then all surfaces other than cylinders, which are split. What remains is a cylinder, treated
// differently as the wall of a hole and as an outer wall.
bool IsSplitEdgeOfCurvedFace(const TopoDS_Edge& edge, const TopoDS_Face& face, const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    if (IsSeamOrDegenerated(edge, face)) {
        return false;
    }
    const Handle(Geom_Surface) surface = FaceBasisSurface(face);
    if (surface.IsNull()) {
        return false;
    }
    const TopoDS_Face other = map.FindSecondIncidentFace(edge, face);
    if (AreFacesTangentAlongEdge(face, other, edge)) {
        // A face that continues smoothly across this edge and across another edge that
        // does not touch it (a fillet between two walls) stays with its neighbours.
        const bool torusByCylinder = surface->IsKind(STANDARD_TYPE(Geom_ToroidalSurface)) &&
                                     FaceBasisSurface(other)->IsKind(STANDARD_TYPE(Geom_CylindricalSurface));
        // A torus tangent to a cylinder skips this search; not being a cylinder itself, it then
        // leaves with true at the next surface test.
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More() && !torusByCylinder; it.Next()) {
            const TopoDS_Edge& e2 = TopoDS::Edge(it.Current());
            TopoDS_Vertex common;
            if (IsSeamOrDegenerated(e2, face) || TopExp::CommonVertex(edge, e2, common)) {
                continue;
            }
            // A second smooth transition away from this edge is enough to keep the face joined.
            if (AreFacesTangentAlongEdge(face, map.FindSecondIncidentFace(e2, face), e2)) {
                return false;
            }
        }
    }
    if (!surface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
        return true;
    }
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) pcurve = EdgeBasisPCurve(edge, face, first, last);
    if (pcurve.IsNull()) {
        return true;
    }
    // On a cylinder u is the angle around the axis, so the tests below measure how far the edge
    // runs round it.
    const double u0 = pcurve->Value(first).X();
    if (IsCylinderWallFacingAxis(face)) {
        // The wall of a hole: its lines of constant u are not split, its arcs are.
        for (int i = 1; i <= 4; ++i) {
            // Samples the quarter points and the end; one that leaves the starting angle shows
            // that the edge is an arc.
            const double u = pcurve->Value(first + (last - first) * i * 0.25).X();
            if (std::abs(u - u0) > THE_CONSTANT_U_TOLERANCE) {
                return true;
            }
        }
        return false;
    }
    // Compares the two ends only. A line of constant u has a difference of 0 and therefore leaves
    // here as a split edge.
    if (std::abs(pcurve->Value(last).X() - u0) <= THE_SHORT_ARC) {
        return true;
    }
    for (double angle : EdgeDihedralAngles(face, other, edge)) {
        // One angle at or above the limit keeps the edge, and so does NaN because of the negation.
        // An angle of 1.2 passes, an exact right angle of about 1.5708 does not; an empty list
        // means the edge is split.
        if (!(angle < THE_SPLIT_ANGLE)) {
            return false;
        }
    }
    return true;
}

// The cap must pass a box comparison with the face, and its other edges must stay within the
// circle that the face has at the shared edge. Any geometry that is missing along the way gives
// false.
bool IsPlanarCapOfElementaryFace(const TopoDS_Face& face, const TopoDS_Face& cap, const TopoDS_Edge& edge)
{
    const Handle(Geom_ElementarySurface) surface = Handle(Geom_ElementarySurface)::DownCast(FaceBasisSurface(face));
    if (surface.IsNull() || FaceBasisSurface(cap).IsNull()) {
        return false;
    }
    const gp_Ax3 frame = surface->Position();
    // Both boxes are taken in the face's own frame, so the comparison follows its axis however the
    // part is placed.
    if (!IsBoxInside(TransformedShapeBox(face, frame), TransformedShapeBox(cap, frame))) {
        return false;
    }
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    if (pcurve.IsNull()) {
        return false;
    }
    Bnd_Box2d uvBox;
    BndLib_Add2dCurve::Add(pcurve, first, last, THE_CURVE_BOX_TOLERANCE, uvBox);
    if (uvBox.IsVoid()) {
        return false;
    }
    double uMin, vMin, uMax, vMax;
    uvBox.Get(uMin, vMin, uMax, vMax);
    // The line of constant v at the edge's lowest v gives the radius there. A plane has a straight
    // line instead and drops out at the null test.
    const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(surface->VIso(vMin));
    if (circle.IsNull()) {
        return false;
    }
    const double radius = circle->Radius();
    const gp_Ax1 axis = surface->Axis();
    const gp_XYZ direction = axis.Direction().XYZ();
    for (TopExp_Explorer it(cap, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& x = TopoDS::Edge(it.Current());
        // The shared edge is left out; the question is whether the rest of the cap reaches beyond
        // it.
        if (x.IsSame(edge)) {
            continue;
        }
        double a = 0.0, b = 0.0;
        const Handle(Geom_Curve) curve = EdgeBasisCurve(x, a, b);
        if (curve.IsNull()) {
            continue;
        }
        const double limit = radius + BRep_Tool::Tolerance(x);
        for (int i = 0; i <= 4; ++i) {
            const gp_Pnt p = curve->Value(a + (b - a) * i * 0.25);
            // The direction has unit length, so the cross product is the distance from the axis.
            // With radius 5 a point 5 away passes and one 6 away rejects the cap.
            if (direction.Crossed(p.XYZ() - axis.Location().XYZ()).Modulus() > limit) {
                return false;
            }
        }
    }
    return true;
}

// Replaces each edge shared with a planar cap by the cap's other edges, so that the cap stays with
// the face. If a cap is bounded by e and f, the set {e} becomes {f}; if e is its whole boundary,
// nothing takes its place.
void MoveSplitToPlanarCaps(AlgoSplitter_ShapeSet& edges, const TopoDS_Face& face,
                           const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    AlgoSplitter_ShapeSet removed;
    AlgoSplitter_ShapeSet added;
    NCollection_DataMap<TopoDS_Shape, bool, TopTools_ShapeMapHasher> isCap;
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& e = TopoDS::Edge(edges(i));
        const TopoDS_Face other = map.FindSecondIncidentFace(e, face);
        if (other.IsNull()) {
            continue;
        }
        // A neighbour met through several edges is tested once, and the verdict for the first edge
        // holds for the others.
        if (const bool* known = isCap.Seek(other)) {
            if (*known) {
                removed.Add(e);
            }
            continue;
        }
        const bool cap = IsOnPlane(other) && IsPlanarCapOfElementaryFace(face, other, e);
        if (cap) {
            removed.Add(e);
            // This includes e itself; it is filtered out below because removed edges take
            // precedence over added ones.
            for (TopExp_Explorer it(other, TopAbs_EDGE); it.More(); it.Next()) {
                added.Add(it.Current());
            }
        }
        isCap.Bind(other, cap);
    }
    if (removed.IsEmpty()) {
        return;
    }
    AlgoSplitter_ShapeSet result;
    for (int i = 1; i <= edges.Extent(); ++i) {
        if (!removed.Contains(edges(i))) {
            result.Add(edges(i));
        }
    }
    for (int i = 1; i <= added.Extent(); ++i) {
        // Also drops an edge that two caps share with the face's removed set, whichever cap added
        // it.
        if (!removed.Contains(added(i))) {
            result.Add(added(i));
        }
    }
    edges = result;
}

// Finds the edges between neighbouring walls of a flat-sided opening, so that those walls are not
// separated from each other. It needs planar walls all round the loop.
void CollectInnerWireKeepEdges(const TopoDS_Wire& wire, const TopoDS_Face& face, AlgoSplitter_ShapeSet& keep,
                               const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    if (!IsOnPlane(face)) {
        return;
    }
    // The walls around the loop, each with the position of its first and last appearance.
    AlgoSplitter_ShapeSet walls;
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> firstAt;
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> lastAt;
    int position = 0;
    for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next(), ++position) {
        const TopoDS_Edge& e = TopoDS::Edge(it.Current());
        const TopoDS_Face wall = map.FindSecondIncidentFace(e, face);
        // One unsuitable wall, or a concave edge as at the foot of a boss, rejects the whole loop.
        // Nothing has been added to keep by then, so no partial result remains.
        if (wall.IsNull() || !IsOnPlane(wall) || IsConcaveEdge(face, wall, e)) {
            return;
        }
        walls.Add(wall);
        // The first position must survive a repeated visit, whereas the last one below is
        // overwritten each time.
        if (!firstAt.IsBound(wall)) {
            firstAt.Bind(wall, position);
        }
        lastAt.Bind(wall, position);
    }
    // An edge of wall j is kept when the face across it is a wall listed before j. The
    // condition only widens with j, so each wall is looked at from its last position.
    for (int w = 1; w <= walls.Extent(); ++w) {
        const TopoDS_Face& wall = TopoDS::Face(walls(w));
        const int j = lastAt.Find(wall);
        for (TopExp_Explorer it(wall, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& x = TopoDS::Edge(it.Current());
            const TopoDS_Face across = map.FindSecondIncidentFace(x, wall);
            const int* i = across.IsNull() ? nullptr : firstAt.Seek(across);
            // With four walls at positions 0 to 3, the edge between walls 0 and 1 is found from
            // wall 1, since 0 < 1, and the one between walls 3 and 0 from wall 3. Edges of the
            // loop itself have the planar face across them, which has no position here, and are
            // not kept.
            if (i != nullptr && *i < j) {
                keep.Add(x);
            }
        }
    }
}

AlgoSplitter_ShapeSet CollectSplitEdges(const TopoDS_Shape& shell, const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    AlgoSplitter_ShapeSet split;
    AlgoSplitter_ShapeSet keep;
    // The shell does not change while its edges are chosen.
    const AlgoSplitter_QueryCache memo;
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        const Handle(Geom_Surface) surface = FaceBasisSurface(face);
        if (surface.IsNull()) {
            continue;
        }
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        const bool planar = surface->IsKind(STANDARD_TYPE(Geom_Plane));
        const bool elementary = surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface));
        for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
            // A face may hold children other than wires, such as internal vertices.
            if (wires.Value().ShapeType() != TopAbs_WIRE) {
                continue;
            }
            const TopoDS_Wire& wire = TopoDS::Wire(wires.Value());
            if (!wire.IsSame(outer)) {
                // Runs for every inner wire, but returns at once when the face is not planar; the
                // wire's edges are marked for splitting either way.
                CollectInnerWireKeepEdges(wire, face, keep, map);
                for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
                    split.Add(it.Current());
                }
            } else if (planar) {
                for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
                    const TopoDS_Edge& e = TopoDS::Edge(it.Value());
                    const TopoDS_Face other = map.FindSecondIncidentFace(e, face);
                    // Such an edge is met again from the other face; the set holds it once.
                    if (IsOnPlane(other) && IsConcaveEdge(face, other, e)) {
                        split.Add(e);
                    }
                }
            } else if (elementary) {
                // A set of its own for this wire, so that moving edges to caps cannot disturb
                // choices made for other faces.
                AlgoSplitter_ShapeSet local;
                for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
                    const TopoDS_Edge& e = TopoDS::Edge(it.Value());
                    if (IsSplitEdgeOfCurvedFace(e, face, map)) {
                        local.Add(e);
                    }
                }
                MoveSplitToPlanarCaps(local, face, map);
                for (int i = 1; i <= local.Extent(); ++i) {
                    split.Add(local(i));
                }
            }
        }
    }
    // Only now are the kept edges complete, since any face of the walk may have added some.
    if (keep.IsEmpty()) {
        return split;
    }
    AlgoSplitter_ShapeSet result;
    for (int i = 1; i <= split.Extent(); ++i) {
        if (!keep.Contains(split(i))) {
            result.Add(split(i));
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
