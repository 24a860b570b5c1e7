// Breadth-first grouping of faces across their shared edges: each group grows from the
// first face not yet placed, crossing every edge that is not a stop edge.
#include "ModelSimplifierImpl_MakeShellsFromFaces.hxx"

#include <NCollection_IndexedMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <deque>
#include <utility>

namespace vorna {
namespace internal {

// Loads the faces into an indexed map, then walks from each unplaced index through a queue of edge
// and face pairs, asking `incidence` for the face across the edge. The `placed` flags are shared
// by all groups, so a face ends up in one shell only, while the queue and the visited edges start
// afresh for each seed.
std::vector<TopoDS_Shape> MakeShellsFromFaces(const TopoDS_Shape& faces, const AlgoTopo_EdgeFaceIncidenceMap& incidence,
                                              const TopTools_MapOfShape* stopEdges)
{
    std::vector<TopoDS_Shape> shells;
    if (faces.IsNull()) {
        return shells;
    }
    // The remaining faces in container order; `placed` marks those already in a shell.
    NCollection_IndexedMap<TopoDS_Shape, TopTools_ShapeMapHasher> remaining;
    // Only direct children are read, so faces nested in a deeper shell are not seen. Adding a
    // duplicate leaves the map unchanged.
    for (TopoDS_Iterator it(faces); it.More(); it.Next()) {
        if (it.Value().ShapeType() == TopAbs_FACE) {
            remaining.Add(it.Value());
        }
    }
    // Map indices start at 1, hence the extra slot; slot 0 is unused.
    std::vector<bool> placed(static_cast<std::size_t>(remaining.Extent()) + 1, false);
    const auto isStop = [stopEdges](const TopoDS_Shape& edge) { return stopEdges && stopEdges->Contains(edge); };

    TopoDS_Builder builder;
    for (int seed = 1; seed <= remaining.Extent(); ++seed) {
        if (placed[seed]) {
            continue;
        }
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        TopTools_MapOfShape visited;
        std::deque<std::pair<TopoDS_Edge, TopoDS_Face>> queue;
        const auto place = [&](const TopoDS_Face& face) {
            builder.Add(shell, face);
            for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
                // Edges are marked visited when taken from the queue, so two placed neighbours may
                // both queue their common edge. The second entry then finds its face already
                // placed.
                if (!isStop(edges.Current()) && !visited.Contains(edges.Current())) {
                    queue.emplace_back(TopoDS::Edge(edges.Current()), face);
                }
            }
        };
        placed[seed] = true;
        place(TopoDS::Face(remaining.FindKey(seed)));
        while (!queue.empty()) {
            const std::pair<TopoDS_Edge, TopoDS_Face> item = queue.front();
            queue.pop_front();
            visited.Add(item.first);
            if (!incidence.Contains(item.first)) {
                continue;
            }
            const TopoDS_Face next = incidence.FindSecondIncidentFace(item.first, item.second);
            if (next.IsNull()) {
                continue;
            }
            const int index = remaining.FindIndex(next);
            // Index 0 means a neighbour that `incidence` knows but that is not among the faces to
            // group.
            if (index == 0 || placed[index]) {
                continue;
            }
            placed[index] = true;
            place(next);
        }
        shells.push_back(shell);
    }
    return shells;
}

} // namespace internal
} // namespace vorna
