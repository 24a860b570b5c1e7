#include "AlgoSplitter_HoleRecognition.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <Base/Base_Allocator.hxx>
#include <Base/Base_Assert.hxx>

#include <BRepBuilderAPI_FindPlane.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <NCollection_DataMap.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>
#include <functional>
#include <iterator>

namespace vorna {
namespace internal {

namespace {

// For the faces of one piece: each face's inner wires (children other than the outer
// wire, in order), indexed by their edges. A face with thousands of holes is scanned
// once instead of once per hole.
class InnerWireIndex
{
public:
    // The inner wires of the face that hold the edge, in the face's order.
    const std::vector<TopoDS_Shape>& WiresWith(const TopoDS_Face& face, const TopoDS_Shape& edge)
    {
        // The method returns a reference, so a miss needs an empty list that outlives the call.
        static const std::vector<TopoDS_Shape> theNone;
        EdgeWires* wires = myFaces.ChangeSeek(face);
        if (wires == nullptr) {
            // The entry is bound before the scan, so a face without inner wires is remembered as
            // well and not scanned again. The map compares shapes by IsSame, which ignores
            // orientation, so a face and its reversed copy share one entry.
            wires = myFaces.Bound(face, EdgeWires());
            const TopoDS_Wire outer = BRepTools::OuterWire(face);
            for (TopoDS_Iterator it(face); it.More(); it.Next()) {
                // A face with a single wire has only its outer wire, so it adds nothing to the
                // index.
                if (it.Value().ShapeType() != TopAbs_WIRE || it.Value().IsSame(outer)) {
                    continue;
                }
                for (TopExp_Explorer e(it.Value(), TopAbs_EDGE); e.More(); e.Next()) {
                    std::vector<TopoDS_Shape>* list = wires->ChangeSeek(e.Current());
                    if (list == nullptr) {
                        list = wires->Bound(e.Current(), std::vector<TopoDS_Shape>());
                    }
                    // An edge can occur twice in one wire, as a seam does. Wires are scanned one
                    // after another, so a repeat from the same wire can only be the last entry,
                    // and comparing with back() is enough to keep the list free of duplicates.
                    if (list->empty() || !list->back().IsSame(it.Value())) {
                        list->push_back(it.Value());
                    }
                }
            }
        }
        const std::vector<TopoDS_Shape>* found = wires->Seek(edge);
        return found == nullptr ? theNone : *found;
    }

private:
    using EdgeWires = NCollection_DataMap<TopoDS_Shape, std::vector<TopoDS_Shape>, TopTools_ShapeMapHasher>;
    NCollection_DataMap<TopoDS_Shape, EdgeWires, TopTools_ShapeMapHasher> myFaces;
};

// The per-wire state of the decision table; the adjacent faces and surfaces are found
// on first request, in the order of the wire's edges.
class HoleRecognitionContext
{
public:
    // Wire, piece and index are held by reference, so the context must not outlive the loop pass
    // that creates it.
    HoleRecognitionContext(AlgoSplitter_IncidenceMapHandle map, const TopoDS_Wire& wire, const TopoDS_Shape& piece,
                           InnerWireIndex& innerWires)
        : Map(std::move(map)), Wire(wire), Piece(piece), InnerWires(innerWires)
    {
    }

    // Takes the first face recorded for each edge of the wire. The indexed map drops repeats and
    // counts from 1, so a round hole made of two arcs in one face gives an extent of 1, which is
    // what IsInnerWireOfFace tests for.
    const TopTools_IndexedMapOfShape& AdjacentFaces()
    {
        if (!myFacesDone) {
            // The flag, not the content, marks the work as done, so an empty result is not
            // computed again.
            myFacesDone = true;
            for (TopExp_Explorer it(Wire, TopAbs_EDGE); it.More(); it.Next()) {
                const TopTools_ListOfShape& faces = Map->Faces(TopoDS::Edge(it.Current()));
                if (!faces.IsEmpty()) {
                    myFaces.Add(faces.First());
                }
            }
        }
        return myFaces;
    }

    // Distinct surface objects of the adjacent faces, in order.
    const std::vector<Handle(Geom_Surface)>& AdjacentSurfaces()
    {
        if (!mySurfacesDone) {
            mySurfacesDone = true;
            const TopTools_IndexedMapOfShape& faces = AdjacentFaces();
            for (int i = 1; i <= faces.Extent(); ++i) {
                const Handle(Geom_Surface) s = BasisSurface(BRep_Tool::Surface(TopoDS::Face(faces(i))));
                if (s.IsNull()) {
                    continue;
                }
                // Handles are compared, so this tests for the same object, not equal geometry. Two
                // coplanar faces with separate plane objects give two entries; IsOpenPlanarBox
                // merges those itself.
                bool known = false;
                for (const Handle(Geom_Surface)& k : mySurfaces) {
                    known = known || k == s;
                }
                if (!known) {
                    mySurfaces.push_back(s);
                }
            }
        }
        return mySurfaces;
    }

    AlgoSplitter_IncidenceMapHandle Map;
    AlgoSplitter_HolePtr Result;
    const TopoDS_Wire& Wire;
    const TopoDS_Shape& Piece;
    InnerWireIndex& InnerWires;
    // The inner wire that IsInnerWireOfFace matched.
    TopoDS_Shape MatchedLoop;

private:
    bool myFacesDone = false;
    bool mySurfacesDone = false;
    TopTools_IndexedMapOfShape myFaces;
    std::vector<Handle(Geom_Surface)> mySurfaces;
};

// gp_Dir::Angle lies between 0 and pi, so opposite directions show up near pi. Both ends count,
// because a plane's normal or an axis may point either way.
bool IsParallelOrAntiparallel(const gp_Dir& a, const gp_Dir& b)
{
    const double angle = a.Angle(b);
    return angle <= THE_SPLITTER_AXIS_ANGLE_TOLERANCE || angle >= M_PI - THE_SPLITTER_AXIS_ANGLE_TOLERANCE;
}

// State 0 has to answer true: its false branch leads back to state 0 and would loop forever.
bool AlwaysTrue(HoleRecognitionContext&)
{
    return true;
}

// Recognises a five-faced planar shell with one side open: the four walls touch the opening and
// the floor does not, hence four distinct planes next to the wire but five faces in all. A single
// non-planar face anywhere in the piece rules it out.
bool IsOpenPlanarBox(HoleRecognitionContext& context)
{
    const std::vector<Handle(Geom_Surface)>& surfaces = context.AdjacentSurfaces();
    for (TopExp_Explorer it(context.Piece, TopAbs_FACE); it.More(); it.Next()) {
        const Handle(Geom_Surface) s = FaceBasisSurface(TopoDS::Face(it.Current()));
        if (s.IsNull() || !s->IsKind(STANDARD_TYPE(Geom_Plane))) {
            return false;
        }
    }
    std::vector<gp_Pln> planes;
    for (const Handle(Geom_Surface)& s : surfaces) {
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(s);
        if (plane.IsNull()) {
            continue;
        }
        // Coplanar neighbours must count as one wall, or a wall made of two surface objects would
        // raise the total to five.
        bool known = false;
        for (const gp_Pln& p : planes) {
            known = known || ArePlanesCoincident(plane->Pln(), p);
        }
        if (!known) {
            planes.push_back(plane->Pln());
        }
    }
    int faces = 0;
    for (TopoDS_Iterator it(context.Piece); it.More(); it.Next()) {
        ++faces;
    }
    return planes.size() == 4 && faces == 5;
}

// Reached only after IsOpenPlanarBox, and counts parallel pairs among the adjacent plane normals.
// Walls facing x, -x, y and -y give two pairs out of six, so the next state is 10, the box. If two
// of the walls are not parallel, only one pair is left and the state becomes 11, the wedge.
bool IsBoxNotWedge(HoleRecognitionContext& context)
{
    std::vector<gp_Dir> normals;
    for (const Handle(Geom_Surface)& s : context.AdjacentSurfaces()) {
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(s);
        if (!plane.IsNull()) {
            normals.push_back(plane->Pln().Axis().Direction());
        }
    }
    int parallelPairs = 0;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        for (std::size_t j = i + 1; j < normals.size(); ++j) {
            parallelPairs += IsParallelOrAntiparallel(normals[i], normals[j]) ? 1 : 0;
        }
    }
    return parallelPairs == 2;
}

// Whether every face of the piece lies on the reference surface (by `same`) or on a
// plane across its axis whose edges stay within the radius that `radiusOk` allows.
template <typename Surface>
bool IsRevolutionPiece(HoleRecognitionContext& context,
                       const std::function<bool(const Handle(Surface)&, const Handle(Surface)&)>& same,
                       const std::function<bool(const Handle(Surface)&, const gp_Pnt&, double)>& sampleOk)
{
    Handle(Surface) reference;
    for (const Handle(Geom_Surface)& s : context.AdjacentSurfaces()) {
        reference = Handle(Surface)::DownCast(s);
        if (!reference.IsNull()) {
            break;
        }
    }
    if (reference.IsNull()) {
        return false;
    }
    const gp_Dir axis = reference->Axis().Direction();
    for (TopExp_Explorer it(context.Piece, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        const Handle(Geom_Surface) s = FaceBasisSurface(face);
        if (s.IsNull()) {
            return false;
        }
        const Handle(Surface) revolution = Handle(Surface)::DownCast(s);
        if (!revolution.IsNull()) {
            if (!same(reference, revolution)) {
                return false;
            }
            continue;
        }
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(s);
        if (plane.IsNull() || !IsParallelOrAntiparallel(plane->Pln().Axis().Direction(), axis)) {
            return false;
        }
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) {
                continue;
            }
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) curve = EdgeBasisCurve(edge, first, last);
            if (curve.IsNull()) {
                continue;
            }
            const double tol = std::max(BRep_Tool::Tolerance(edge), SplitterLengthTolerance());
            for (int i = 0; i <= 4; ++i) {
                if (!sampleOk(reference, curve->Value(first + (last - first) * i * 0.25), tol)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Distance of p from the axis and its height along it.
void AxisCoordinates(const gp_Ax1& axis, const gp_Pnt& p, double& distance, double& height)
{
    const gp_XYZ d = p.XYZ() - axis.Location().XYZ();
    // The axis direction has unit length, so the cross product's length is the distance from the
    // axis and the dot product is the signed height above its location. For the z axis at the
    // origin, the point (3, 4, 7) gives distance 5 and height 7.
    distance = d.Crossed(axis.Direction().XYZ()).Modulus();
    height = d.Dot(axis.Direction().XYZ());
}

bool IsCylinderPiece(HoleRecognitionContext& context)
{
    return IsRevolutionPiece<Geom_CylindricalSurface>(
        context, [](const auto& a, const auto& b) { return IsSameCylinder(a, b); },
        [](const Handle(Geom_CylindricalSurface)& c, const gp_Pnt& p, double tol) {
            double distance, height;
            AxisCoordinates(c->Axis(), p, distance, height);
            return distance <= c->Radius() + tol;
        });
}

bool IsConePiece(HoleRecognitionContext& context)
{
    return IsRevolutionPiece<Geom_ConicalSurface>(
        context, [](const auto& a, const auto& b) { return IsSameCone(a, b); },
        [](const Handle(Geom_ConicalSurface)& c, const gp_Pnt& p, double tol) {
            double distance, height;
            AxisCoordinates(c->Axis(), p, distance, height);
            // The radius changes linearly with height, and beyond the apex the expression turns
            // negative, hence the absolute value. With reference radius 2, half-angle 45 degrees
            // and height -3 it is 2 - 3 = -1, so the limit is 1.
            return distance <= std::abs(c->RefRadius() + std::tan(c->SemiAngle()) * height) + tol;
        });
}

bool IsTorusPiece(HoleRecognitionContext& context)
{
    return IsRevolutionPiece<Geom_ToroidalSurface>(
        context, [](const auto& a, const auto& b) { return IsSameTorus(a, b); },
        [](const Handle(Geom_ToroidalSurface)& t, const gp_Pnt& p, double tol) {
            double distance, height;
            AxisCoordinates(t->Axis(), p, distance, height);
            const double r = t->MinorRadius();
            // Heights at or beyond the tube's reach leave before the square root, whose argument
            // therefore cannot be negative below.
            if (std::abs(height) + tol > r) {
                return true;
            }
            // The tube's half-width at this height bounds the distance on both sides. With major
            // radius 10, minor radius 3 and height 0, distances from 7 to 13 pass, plus the
            // tolerance.
            return std::abs(distance - t->MajorRadius()) <= std::sqrt(r * r - height * height) + tol;
        });
}

// Matches an opening cut wholly inside one face: all its edges lead to that face, and its wire has
// the same edges as one of the face's inner wires.
bool IsInnerWireOfFace(HoleRecognitionContext& context)
{
    const TopTools_IndexedMapOfShape& faces = context.AdjacentFaces();
    if (faces.Extent() != 1) {
        return false;
    }
    const TopoDS_Face& face = TopoDS::Face(faces(1));
    // A wire with the same children holds the hole wire's first edge.
    TopExp_Explorer first(context.Wire, TopAbs_EDGE);
    if (!first.More()) {
        return false;
    }
    for (const TopoDS_Shape& loop : context.InnerWires.WiresWith(face, first.Current())) {
        if (HaveSameChildren(loop, context.Wire)) {
            // Kept so that the factory can hand the loop to the hole and the sewer need not search
            // for it again.
            context.MatchedLoop = loop;
            return true;
        }
    }
    return false;
}

bool IsPlanarWire(HoleRecognitionContext& context)
{
    // A negative tolerance makes the search use the tolerances of the wire's own edges.
    return BRepBuilderAPI_FindPlane(context.Wire, -1.0).Found();
}

// One edge without a curve, or with a curve of another type, sends the wire on to the multi-planar
// kind, which takes whatever no other test accepted.
bool IsBSplineWire(HoleRecognitionContext& context)
{
    for (TopoDS_Iterator it(context.Wire); it.More(); it.Next()) {
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = EdgeBasisCurve(TopoDS::Edge(it.Value()), first, last);
        if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_BSplineCurve))) {
            return false;
        }
    }
    return true;
}

using Predicate = bool (*)(HoleRecognitionContext&);
using Factory = void (*)(HoleRecognitionContext&);

template <typename Hole>
void Make(HoleRecognitionContext& c)
{
    c.Result = std::make_unique<Hole>(c.Piece, c.Wire);
}
template <typename Hole>
void MakeWithMap(HoleRecognitionContext& c)
{
    c.Result = std::make_unique<Hole>(c.Piece, c.Wire, c.Map);
}
// Reached only through state 15, so IsInnerWireOfFace has returned true: exactly one adjacent face
// exists and MatchedLoop is set.
void MakeInnerWireBounded(HoleRecognitionContext& c)
{
    c.Result = std::make_unique<AlgoSplitter_InnerWireBoundedHole>(c.Piece, c.Wire, TopoDS::Face(c.AdjacentFaces()(1)),
                                                                   c.MatchedLoop);
}

// The decision table: state -> predicate and next states on false and on true. States
// 10 to 18 are terminal: box, wedge, cylinder, cone, torus, inner-wire-bounded, planar,
// B-spline-bounded, multi-planar.
constexpr int THE_FIRST_TERMINAL_STATE = 10;
const Predicate THE_PREDICATES[9] = {AlwaysTrue,   IsOpenPlanarBox,   IsBoxNotWedge, IsCylinderPiece, IsConePiece,
                                     IsTorusPiece, IsInnerWireOfFace, IsPlanarWire,  IsBSplineWire};
// Row is the current state, column 0 the next state on false and column 1 on true. Apart from the
// false entry of state 0, each target is greater than its row, so the walk always ends. A flat
// opening that fits nothing earlier goes 0, 1, 3, 4, 5, 6, 7, 16.
const int THE_NEXT_STATES[9][2] = {{0, 1}, {3, 2}, {11, 10}, {4, 12}, {5, 13}, {6, 14}, {7, 15}, {8, 16}, {18, 17}};
// Indexed by state minus 10, so the order must follow the terminal states: 16 gives entry 6, the
// planar hole.
const Factory THE_FACTORIES[9] = {Make<AlgoSplitter_BoxHole>,
                                  Make<AlgoSplitter_WedgeHole>,
                                  MakeWithMap<AlgoSplitter_CylinderHole>,
                                  MakeWithMap<AlgoSplitter_ConeHole>,
                                  MakeWithMap<AlgoSplitter_TorusHole>,
                                  MakeInnerWireBounded,
                                  Make<AlgoSplitter_PlanarHole>,
                                  Make<AlgoSplitter_BSplineBoundedHole>,
                                  MakeWithMap<AlgoSplitter_MultiPlanarHole>};

} // namespace

std::vector<AlgoSplitter_HolePtr> FindHoles(const TopoDS_Shape& piece)
{
    std::vector<AlgoSplitter_HolePtr> holes;
    if (piece.IsNull()) {
        return holes;
    }
    const AlgoSplitter_IncidenceMapHandle map =
        std::allocate_shared<AlgoTopo_EdgeFaceIncidenceMap>(Base_Allocator<AlgoTopo_EdgeFaceIncidenceMap>(), piece);
    ShapeAnalysis_FreeBounds bounds(piece, false, true, false);
    const TopoDS_Compound& wires = bounds.GetClosedWires();
    InnerWireIndex innerWires;
    for (TopExp_Explorer it(wires, TopAbs_WIRE); it.More(); it.Next()) {
        const TopoDS_Wire& wire = TopoDS::Wire(it.Current());
        HoleRecognitionContext context(map, wire, piece, innerWires);
        int state = 0;
        while (state < THE_FIRST_TERMINAL_STATE) {
            VORNA_ASSERT(state >= 0 && state < static_cast<int>(std::size(THE_PREDICATES)));
            state = THE_NEXT_STATES[state][THE_PREDICATES[state](context) ? 1 : 0];
        }
        // The recognizer's table ends every path in a terminal state with a factory.
        VORNA_ASSERT(state - THE_FIRST_TERMINAL_STATE < static_cast<int>(std::size(THE_FACTORIES)));
        THE_FACTORIES[state - THE_FIRST_TERMINAL_STATE](context);
        if (context.Result) {
            holes.push_back(std::move(context.Result));
        }
    }
    return holes;
}

} // namespace internal
} // namespace vorna
