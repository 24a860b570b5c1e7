#include "ModelProjectorImpl_PolyEdgeChainer.hxx"

#include <algorithm>
#include <cstdint>

namespace vorna {
namespace internal {

std::vector<ModelProjectorImpl_PolyCurveGroup>
ModelProjectorImpl_BuildPolylines(const ModelProjectorImpl_PolyEdgeList& edges)
{
    // The drawn edges in list order, and their vertices as slots numbered by first
    // appearance (A, then B, edge after edge), so the walk does not depend on hashing.
    std::vector<std::size_t> drawn;
    std::uint32_t maxVertex = 0;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (edges[e]->IsDrawn()) {
            drawn.push_back(e);
            maxVertex = std::max(maxVertex, edges[e]->A);
        }
    }
    std::vector<ModelProjectorImpl_PolyCurveGroup> groups;
    if (drawn.empty()) {
        return groups;
    }
    std::vector<std::int32_t> slotOf(static_cast<std::size_t>(maxVertex) + 1, -1);
    std::vector<std::size_t> ends(2 * drawn.size());
    std::size_t slots = 0;
    for (std::size_t d = 0; d < drawn.size(); ++d) {
        const ModelProjectorImpl_PolyEdge& edge = *edges[drawn[d]];
        for (int k = 0; k < 2; ++k) {
            std::int32_t& slot = slotOf[k == 0 ? edge.A : edge.B];
            if (slot < 0) {
                slot = static_cast<std::int32_t>(slots++);
            }
            ends[2 * d + static_cast<std::size_t>(k)] = static_cast<std::size_t>(slot);
        }
    }
    // Each slot's neighbours (slot, drawn edge) in the order the edges come: the
    // adjacency as lists, laid out one after the other.
    struct Neighbour
    {
        std::size_t Slot;
        std::size_t Edge;
    };
    std::vector<std::size_t> offsets(slots + 1, 0);
    for (const std::size_t slot : ends) {
        ++offsets[slot + 1];
    }
    for (std::size_t i = 0; i < slots; ++i) {
        offsets[i + 1] += offsets[i];
    }
    std::vector<std::size_t> remaining(slots);
    for (std::size_t i = 0; i < slots; ++i) {
        remaining[i] = offsets[i + 1] - offsets[i];
    }
    std::vector<Neighbour> neighbours(ends.size());
    {
        std::vector<std::size_t> fill(offsets.begin(), offsets.end() - 1);
        for (std::size_t d = 0; d < drawn.size(); ++d) {
            const std::size_t a = ends[2 * d], b = ends[2 * d + 1];
            neighbours[fill[a]++] = {b, d};
            neighbours[fill[b]++] = {a, d};
        }
    }
    std::vector<char> used(drawn.size(), 0);
    const auto useEdge = [&](std::size_t d) {
        used[d] = 1;
        --remaining[ends[2 * d]];
        --remaining[ends[2 * d + 1]];
    };

    // Stamp of the polyline a slot was last put on (0: none).
    std::vector<std::size_t> onPolyline(slots, 0);
    std::size_t stamp = 0;
    std::size_t cursor = 0;
    std::vector<std::size_t> steps;
    for (;;) {
        while (cursor < slots && remaining[cursor] == 0) {
            ++cursor;
        }
        if (cursor == slots) {
            break;
        }
        ++stamp;
        steps.clear();
        const std::size_t first = cursor;
        std::size_t v = first;
        onPolyline[v] = stamp;
        for (;;) {
            const Neighbour* next = nullptr;
            for (std::size_t k = offsets[v]; k < offsets[v + 1]; ++k) {
                const Neighbour& n = neighbours[k];
                if (!used[n.Edge] && onPolyline[n.Slot] != stamp) {
                    next = &n;
                    break;
                }
            }
            if (!next) {
                break;
            }
            useEdge(next->Edge);
            steps.push_back(next->Edge);
            onPolyline[next->Slot] = stamp;
            v = next->Slot;
        }
        // Closing: the last vertex still neighbours the first.
        if (steps.empty()) {
            // Only a loop edge (both ends one vertex) is left at the start vertex.
            for (std::size_t k = offsets[first]; k < offsets[first + 1]; ++k) {
                if (!used[neighbours[k].Edge]) {
                    useEdge(neighbours[k].Edge);
                    steps.push_back(neighbours[k].Edge);
                    break;
                }
            }
        } else if (remaining[first] > 0) {
            for (std::size_t k = offsets[first]; k < offsets[first + 1]; ++k) {
                const Neighbour& n = neighbours[k];
                if (!used[n.Edge] && n.Slot == v) {
                    useEdge(n.Edge);
                    steps.push_back(n.Edge);
                    break;
                }
            }
        }
        ModelProjectorImpl_PolyCurveGroup group;
        group.reserve(steps.size());
        for (const std::size_t d : steps) {
            group.push_back(edges[drawn[d]]);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace internal
} // namespace vorna
