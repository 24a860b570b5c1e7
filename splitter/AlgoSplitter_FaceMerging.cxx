/*
 * Fuses neighbouring faces of a shell that lie on the same surface, editing the shell in place.
 * Each pass maps edges to faces afresh, looks for the first edge whose two faces can be fused,
 * swaps them for one face and starts over; a pass without a fusion ends the work. Each fusion
 * leaves one face fewer, so the passes come to an end. The new face takes surface and orientation
 * from the first face, so edges and wires of the second have to be turned to fit it.
 */
#include "AlgoSplitter_FaceMerging.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

namespace vorna {
namespace internal {

namespace {

// The first wire of the face (its own orientation inside the face) that holds the edge.
TopoDS_Shape WireHolding(const TopoDS_Face& face, const TopoDS_Edge& edge)
{
    // The iterator arguments leave the face's orientation out and apply its location, so the wire
    // comes back placed in space but oriented as it is inside the face.
    for (TopoDS_Iterator it(face, false, true); it.More(); it.Next()) {
        if (it.Value().ShapeType() == TopAbs_WIRE && HasSubshape(it.Value(), edge)) {
            return it.Value();
        }
    }
    return TopoDS_Shape();
}

// True when the edges of the wire form one connected set (through shared vertices).
bool IsOneConnectedLoop(const TopoDS_Shape& wire)
{
    // A flood fill from edge 1 across shared vertices; the wire is connected when the fill reaches
    // as many edges as the map holds. Two separate circles of two arcs each give four edges, but
    // the fill stops at two, so the answer is false.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(wire, TopAbs_EDGE, edges);
    if (edges.Extent() <= 1) {
        return true;
    }
    TopTools_IndexedDataMapOfShapeListOfShape edgesOfVertex;
    TopExp::MapShapesAndAncestors(wire, TopAbs_VERTEX, TopAbs_EDGE, edgesOfVertex);
    // Indexed maps count from 1, so slot 0 is unused and one more element is needed.
    std::vector<bool> reached(edges.Extent() + 1, false);
    std::vector<int> stack{1};
    reached[1] = true;
    int count = 1;
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        for (TopExp_Explorer v(edges(e), TopAbs_VERTEX); v.More(); v.Next()) {
            const TopTools_ListOfShape* neighbours = edgesOfVertex.Seek(v.Current());
            if (neighbours == nullptr) {
                continue;
            }
            for (TopTools_ListOfShape::Iterator n(*neighbours); n.More(); n.Next()) {
                const int index = edges.FindIndex(n.Value());
                if (index > 0 && !reached[index]) {
                    reached[index] = true;
                    ++count;
                    stack.push_back(index);
                }
            }
        }
    }
    return count == edges.Extent();
}

// One shared surface object is enough for any kind of surface. Distinct objects are compared by
// geometry only when both are planes, so two separate but equal cylinders are not merged.
bool AreMergeable(const TopoDS_Face& first, const TopoDS_Face& second)
{
    const Handle(Geom_Surface) s1 = FaceBasisSurface(first);
    const Handle(Geom_Surface) s2 = FaceBasisSurface(second);
    if (s1.IsNull() || s2.IsNull()) {
        return false;
    }
    if (s1 == s2) {
        return true;
    }
    const Handle(Geom_Plane) p1 = Handle(Geom_Plane)::DownCast(s1);
    const Handle(Geom_Plane) p2 = Handle(Geom_Plane)::DownCast(s2);
    return !p1.IsNull() && !p2.IsNull() && ArePlanesCoincident(p1->Pln(), p2->Pln());
}

} // namespace

TopoDS_Face MergeFacesAlongEdge(const TopoDS_Face& first, const TopoDS_Face& second, const TopoDS_Edge& edge)
{
    const TopoDS_Shape w1 = WireHolding(first, edge);
    const TopoDS_Shape w2 = WireHolding(second, edge);
    if (w1.IsNull() || w2.IsNull()) {
        return TopoDS_Face();
    }
    TopoDS_Builder builder;
    // EmptyCopied keeps the surface, location and orientation but no wires. The input faces are
    // left as they are, which matters when the merge is given up further down.
    TopoDS_Shape merged = first.EmptyCopied();
    TopoDS_Shape wire = w1.EmptyCopied();
    TopTools_IndexedMapOfShape edges1;
    TopTools_IndexedMapOfShape edges2;
    // The edges common to both wires are all dropped, not just the one passed in: faces that meet
    // along three consecutive edges lose the three together.
    TopExp::MapShapes(w1, TopAbs_EDGE, edges1);
    TopExp::MapShapes(w2, TopAbs_EDGE, edges2);
    for (TopoDS_Iterator it(w1, false, true); it.More(); it.Next()) {
        if (!edges2.Contains(it.Value())) {
            // Builder.Add takes the container's orientation out of what it is given. Composing
            // with the wire's orientation first cancels that, so the edge is stored as it was in
            // w1.
            builder.Add(wire, it.Value().Oriented(TopAbs::Compose(it.Value().Orientation(), w1.Orientation())));
        }
    }
    // Here the iterator already includes w2's orientation. Composing with the second face's gives
    // the edge's sense in the shell, and composing with the first's expresses it inside the first
    // face. With first REVERSED, second FORWARD and a FORWARD edge, the result is REVERSED.
    for (TopoDS_Iterator it(w2, true, true); it.More(); it.Next()) {
        if (!edges1.Contains(it.Value())) {
            const TopAbs_Orientation o =
                TopAbs::Compose(TopAbs::Compose(it.Value().Orientation(), second.Orientation()), first.Orientation());
            builder.Add(wire, it.Value().Oriented(o));
        }
    }
    TopoDS_Iterator children(wire);
    // When both wires share all their edges, as two half spheres joined at one circle do, nothing
    // is left to bound the face here and the empty wire is not added.
    if (children.More()) {
        if (!IsOneConnectedLoop(wire)) {
            return TopoDS_Face();
        }
        builder.Add(merged, wire.Oriented(TopAbs::Compose(wire.Orientation(), merged.Orientation())));
    }
    // The remaining wires, such as inner holes, are carried over. The iterator gives them with
    // their face's orientation and Add removes that of the merged face, so the second face's wires
    // also keep their sense in the shell.
    for (TopoDS_Iterator it(first); it.More(); it.Next()) {
        if (!it.Value().IsSame(w1)) {
            builder.Add(merged, it.Value());
        }
    }
    for (TopoDS_Iterator it(second); it.More(); it.Next()) {
        if (!it.Value().IsSame(w2)) {
            builder.Add(merged, it.Value());
        }
    }
    return TopoDS::Face(merged);
}

TopoDS_Shape MergeCoplanarFaces(const TopoDS_Shape& shape)
{
    // This copy shares its TShape with the argument, so the caller's shape changes too. Free(true)
    // below is needed because the builder will not edit a frozen shape.
    TopoDS_Shape result = shape;
    if (result.IsNull()) {
        return result;
    }
    result.Free(true);
    TopoDS_Builder builder;
    bool merged = true;
    while (merged) {
        merged = false;
        // Rebuilt per pass: faces are listed per edge in the shell's order, with the
        // merged face last, as an updated map would list them.
        const AlgoTopo_EdgeFaceIncidenceMap map(result);
        for (TopExp_Explorer it(result, TopAbs_EDGE); it.More() && !merged; it.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(it.Current());
            const TopTools_ListOfShape& faces = map.Faces(e);
            // An edge with fewer than two faces is on a free boundary. When more than two faces
            // meet, only the first two listed are tried.
            if (faces.Extent() < 2) {
                continue;
            }
            TopTools_ListOfShape::Iterator f(faces);
            const TopoDS_Face f1 = TopoDS::Face(f.Value());
            f.Next();
            const TopoDS_Face f2 = TopoDS::Face(f.Value());
            if (f1.IsSame(f2) || !AreMergeable(f1, f2)) {
                continue;
            }
            const TopoDS_Face n = MergeFacesAlongEdge(f1, f2, e);
            if (n.IsNull()) {
                // A null result means this edge cannot be removed; the pair stays and the search
                // goes on with the next edge.
                continue;
            }
            builder.Remove(result, f1);
            builder.Remove(result, f2);
            builder.Add(result, n);
            // The explorer runs over the faces just removed: leave it before it moves on.
            merged = true;
            break;
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
