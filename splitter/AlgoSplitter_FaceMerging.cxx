#include "AlgoSplitter_FaceMerging.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <Geom_Plane.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <deque>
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
    TopoDS_Shape result = shape;
    if (result.IsNull()) {
        return result;
    }
    result.Free(true);
    TopoDS_Builder builder;
    // The faces by number, in the shell's order, each merged face appended after them;
    // a face merged away stands for the face it went into (a union-find forest), so the
    // edges' lists of faces are never rewritten: a large face merged with many caps in
    // turn would otherwise have every one of its edges updated each time.
    std::vector<TopoDS_Face> faces;
    std::vector<int> mergedInto;
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<int>, TopTools_ShapeMapHasher> facesOfEdge;
    for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
        const int id = static_cast<int>(faces.size());
        faces.push_back(TopoDS::Face(f.Current()));
        mergedInto.push_back(id);
        for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
            std::vector<int>* list = facesOfEdge.ChangeSeek(e.Current());
            if (list == nullptr) {
                list = &facesOfEdge.ChangeFromIndex(facesOfEdge.Add(e.Current(), {}));
            }
            list->push_back(id);
        }
    }
    const auto current = [&](int id) {
        while (mergedInto[static_cast<std::size_t>(id)] != id) {
            const int next = mergedInto[static_cast<std::size_t>(id)];
            mergedInto[static_cast<std::size_t>(id)] = mergedInto[static_cast<std::size_t>(next)];
            id = next;
        }
        return id;
    };
    // Edges to look at again once one of the given faces is merged: a merge that failed
    // along them may succeed with the merged face (the wires differ), and an edge of more
    // than two faces has another first pair. Faces whose surfaces do not match still do
    // not once one of them is merged (a merged face keeps the surface of one of two faces
    // on one plane or surface), so those edges are not looked at again.
    std::vector<std::vector<int>> retry(faces.size());
    std::deque<int> queue;
    std::vector<bool> queued(static_cast<std::size_t>(facesOfEdge.Extent()) + 1, true);
    for (int i = 1; i <= facesOfEdge.Extent(); ++i) {
        queue.push_back(i);
    }
    std::vector<int> ids;
    while (!queue.empty()) {
        const int edgeIndex = queue.front();
        queue.pop_front();
        queued[static_cast<std::size_t>(edgeIndex)] = false;
        const std::vector<int>& listed = facesOfEdge.FindFromIndex(edgeIndex);
        if (listed.size() < 2) {
            continue;
        }
        // The edge's first two faces in the shell's order (merged faces come last).
        ids.clear();
        for (const int id : listed) {
            ids.push_back(current(id));
        }
        std::sort(ids.begin(), ids.end());
        if (ids.size() > 2) {
            for (const int id : ids) {
                retry[static_cast<std::size_t>(id)].push_back(edgeIndex);
            }
        }
        const TopoDS_Face f1 = faces[static_cast<std::size_t>(ids[0])];
        const TopoDS_Face f2 = faces[static_cast<std::size_t>(ids[1])];
        if (ids[0] == ids[1] || f1.IsSame(f2) || !AreMergeable(f1, f2)) {
            continue;
        }
        const TopoDS_Edge& e = TopoDS::Edge(facesOfEdge.FindKey(edgeIndex));
        const TopoDS_Face n = MergeFacesAlongEdge(f1, f2, e);
        if (n.IsNull()) {
            retry[static_cast<std::size_t>(ids[0])].push_back(edgeIndex);
            retry[static_cast<std::size_t>(ids[1])].push_back(edgeIndex);
            continue;
        }
        builder.Remove(result, f1);
        builder.Remove(result, f2);
        builder.Add(result, n);
        const int merged = static_cast<int>(faces.size());
        faces.push_back(n);
        mergedInto.push_back(merged);
        retry.emplace_back();
        for (const int part : {ids[0], ids[1]}) {
            mergedInto[static_cast<std::size_t>(part)] = merged;
            for (const int again : retry[static_cast<std::size_t>(part)]) {
                if (!queued[static_cast<std::size_t>(again)]) {
                    queued[static_cast<std::size_t>(again)] = true;
                    queue.push_back(again);
                }
            }
            std::vector<int>().swap(retry[static_cast<std::size_t>(part)]);
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
