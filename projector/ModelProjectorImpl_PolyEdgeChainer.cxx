#include "ModelProjectorImpl_PolyEdgeChainer.hxx"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace vorna {
namespace internal {

namespace {

// Vertex adjacency along the drawn edges; vertices are slots in order of first
// appearance, so that the walk does not depend on hashing.
class VertexAdjacency
{
public:
    std::size_t Slot(std::uint32_t vertex)
    {
        const auto inserted = mySlots.emplace(vertex, myVertices.size());
        if (inserted.second) {
            myVertices.push_back(vertex);
            myNeighbours.emplace_back();
        }
        return inserted.first->second;
    }

    std::size_t Size() const { return myVertices.size(); }
    std::uint32_t Vertex(std::size_t slot) const { return myVertices[slot]; }
    std::vector<std::size_t>& Neighbours(std::size_t slot) { return myNeighbours[slot]; }

    // Removes b from a's neighbours (its first occurrence).
    void RemoveIncident(std::size_t a, std::size_t b)
    {
        std::vector<std::size_t>& n = myNeighbours[a];
        const auto it = std::find(n.begin(), n.end(), b);
        if (it != n.end()) {
            n.erase(it);
        }
    }

private:
    std::unordered_map<std::uint32_t, std::size_t> mySlots;
    std::vector<std::uint32_t> myVertices;
    std::vector<std::vector<std::size_t>> myNeighbours;
};

std::uint64_t PairKey(std::size_t a, std::size_t b)
{
    return (static_cast<std::uint64_t>(std::max(a, b)) << 32) | static_cast<std::uint64_t>(std::min(a, b));
}

} // namespace

std::vector<ModelProjectorImpl_PolyCurveGroup> ModelProjectorImpl_BuildPolylines(
    const ModelProjectorImpl_PolyEdgeList& edges)
{
    VertexAdjacency adjacency;
    // The drawn edge of each slot pair.
    std::unordered_map<std::uint64_t, ModelProjectorImpl_PolyCurveHandle> edgeIndex;
    for (const ModelProjectorImpl_PolyEdgeHandle& edge : edges) {
        if (!edge->IsDrawn()) {
            continue;
        }
        const std::size_t a = adjacency.Slot(edge->A);
        const std::size_t b = adjacency.Slot(edge->B);
        adjacency.Neighbours(a).push_back(b);
        adjacency.Neighbours(b).push_back(a);
        edgeIndex.emplace(PairKey(a, b), edge);
    }

    std::vector<ModelProjectorImpl_PolyCurveGroup> groups;
    // Stamp of the polyline a slot was last put on (0: none).
    std::vector<std::size_t> onPolyline(adjacency.Size(), 0);
    std::size_t stamp = 0;
    std::size_t cursor = 0;
    std::vector<std::size_t> polyline;
    for (;;) {
        while (cursor < adjacency.Size() && adjacency.Neighbours(cursor).empty()) {
            ++cursor;
        }
        if (cursor == adjacency.Size()) {
            break;
        }
        ++stamp;
        polyline.clear();
        std::size_t v = cursor;
        for (;;) {
            const std::vector<std::size_t>& neighbours = adjacency.Neighbours(v);
            const auto next = std::find_if(neighbours.begin(), neighbours.end(),
                                           [&](std::size_t w) { return onPolyline[w] != stamp; });
            if (next == neighbours.end()) {
                break;
            }
            const std::size_t w = *next;
            if (polyline.empty()) {
                polyline.push_back(v);
                onPolyline[v] = stamp;
            }
            polyline.push_back(w);
            onPolyline[w] = stamp;
            adjacency.RemoveIncident(v, w);
            adjacency.RemoveIncident(w, v);
            v = w;
        }
        // Closing: the last vertex still neighbours the first.
        const std::size_t first = polyline.front(), last = polyline.back();
        std::vector<std::size_t>& firstNeighbours = adjacency.Neighbours(first);
        if (polyline.size() > 2 && std::find(firstNeighbours.begin(), firstNeighbours.end(), last) != firstNeighbours.end()) {
            adjacency.RemoveIncident(first, last);
            adjacency.RemoveIncident(last, first);
            polyline.push_back(first);
        }
        ModelProjectorImpl_PolyCurveGroup group;
        group.reserve(polyline.size() - 1);
        for (std::size_t k = 0; k + 1 < polyline.size(); ++k) {
            group.push_back(edgeIndex.at(PairKey(polyline[k], polyline[k + 1])));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace internal
} // namespace vorna
