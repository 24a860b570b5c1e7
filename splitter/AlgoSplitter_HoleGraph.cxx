#include "AlgoSplitter_HoleGraph.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_HoleRecognition.hxx"

#include <Base/Base_Assert.hxx>

#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <map>

namespace vorna {
namespace internal {

namespace {

using EdgeHoleMap = NCollection_IndexedDataMap<TopoDS_Shape, std::vector<std::size_t>, TopTools_ShapeMapHasher>;
using SecondaryHoleMap = std::map<std::size_t, std::vector<std::size_t>>;

void FillNodeFaces(AlgoSplitter_PieceNode& node, const TopoDS_Shape& piece)
{
    for (TopoDS_Iterator it(piece); it.More(); it.Next()) {
        node.Faces.push_back(it.Value());
    }
    // A lone planar face gets its own state because VisitHole then accepts its holes without a
    // patch, and absorbing it finishes its links.
    if (node.Faces.size() == 1 && node.Faces.front().ShapeType() == TopAbs_FACE) {
        const Handle(Geom_Surface) s = BasisSurface(BRep_Tool::Surface(TopoDS::Face(node.Faces.front())));
        if (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_Plane))) {
            node.State = AlgoSplitter_PS_SinglePlanarFace;
        }
    }
}

void BuildHoleLinks(AlgoSplitter_SplitContext& context, const EdgeHoleMap& edgeHoles, const SecondaryHoleMap& secondary)
{
    std::vector<bool> visited(context.HoleRecords.size(), false);
    for (std::size_t h = 0; h < context.HoleRecords.size(); ++h) {
        if (visited[h]) {
            continue;
        }
        const AlgoSplitter_HoleRecord& start = context.HoleRecords[h];
        VORNA_ASSERT(start.Node < context.Nodes.size() && start.Hole);
        const AlgoSplitter_PieceNode& startNode = context.Nodes[start.Node];
        if (startNode.State == AlgoSplitter_PS_Replaced && start.Hole->ReplacesPiece() && startNode.PrimaryHole != h) {
            continue;
        }
        visited[h] = true;
        const std::size_t linkIndex = context.Links.size();
        AlgoSplitter_HoleLink link;
        link.Holes.push_back(h);
        link.Nodes.Insert(start.Node);
        std::vector<std::size_t> stack{h};
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            const AlgoSplitter_HoleRecord& record = context.HoleRecords[c];
            for (TopoDS_Iterator it(record.Hole->Wire); it.More(); it.Next()) {
                const std::vector<std::size_t>* across = edgeHoles.Seek(it.Value());
                if (across == nullptr) {
                    continue;
                }
                for (std::size_t x : *across) {
                    if (!visited[x]) {
                        visited[x] = true;
                        link.Holes.push_back(x);
                        link.Nodes.Insert(context.HoleRecords[x].Node);
                        stack.push_back(x);
                    }
                }
            }
            AlgoSplitter_PieceNode& node = context.Nodes[record.Node];
            if (node.State == AlgoSplitter_PS_Replaced && node.PrimaryHole == c) {
                node.PrimaryLink = linkIndex;
                const auto found = secondary.find(c);
                if (found != secondary.end()) {
                    for (std::size_t x : found->second) {
                        if (!visited[x]) {
                            visited[x] = true;
                            stack.push_back(x);
                        }
                    }
                }
            }
        }
        for (std::size_t n : link.Nodes) {
            context.Nodes[n].Links.push_back(linkIndex);
        }
        context.Links.push_back(std::move(link));
    }
}

void PropagateAbsorption(AlgoSplitter_SplitContext& context)
{
    std::vector<std::size_t> stack(context.AbsorbSet.begin(), context.AbsorbSet.end());
    while (!stack.empty()) {
        const std::size_t n = stack.back();
        stack.pop_back();
        AlgoSplitter_PieceNode& node = context.Nodes[n];
        const int oldState = node.State;
        node.State = AlgoSplitter_PS_Normal;
        for (auto entry = node.Links.begin(); entry != node.Links.end();) {
            VORNA_ASSERT(*entry < context.Links.size());
            AlgoSplitter_HoleLink& link = context.Links[*entry];
            if (!link.Done) {
                bool otherAbsorbed = false;
                for (std::size_t m : link.Nodes) {
                    otherAbsorbed = otherAbsorbed || (m != n && context.AbsorbSet.Contains(m));
                }
                link.Done = (oldState == AlgoSplitter_PS_Replaced && *entry == node.PrimaryLink) ||
                            oldState == AlgoSplitter_PS_SinglePlanarFace || otherAbsorbed;
            }
            if (link.Done) {
                for (std::size_t m : link.Nodes) {
                    if (m != n && context.AbsorbSet.Insert(m)) {
                        stack.push_back(m);
                    }
                }
                entry = node.Links.erase(entry);
            } else {
                ++entry;
            }
        }
    }
}

std::vector<TopoDS_Shape> PatchOf(const AlgoSplitter_HoleRecord& record)
{
    return {record.Hole->PatchFaces.begin(), record.Hole->PatchFaces.end()};
}

bool VisitHole(AlgoSplitter_SplitContext& context, AlgoSplitter_HoleRecord& record)
{
    AlgoSplitter_PieceNode& node = context.Nodes[record.Node];
    if (node.State == AlgoSplitter_PS_SinglePlanarFace) {
        return true;
    }
    if (node.State == AlgoSplitter_PS_Replaced) {
        // A replaced piece is replaced by the patch of its first piece-replacing hole.
        VORNA_ASSERT(node.PrimaryHole < context.HoleRecords.size() &&
                     context.HoleRecords[node.PrimaryHole].Hole->ReplacesPiece());
        AlgoSplitter_HoleRecord& primary = context.HoleRecords[node.PrimaryHole];
        if (primary.State == AlgoSplitter_HS_New) {
            primary.Hole->Accept(context.Sewer);
            if (primary.Hole->Status != 0 && !context.Sewer.ResultShape().IsNull()) {
                node.Replacement = context.Sewer.ResultShape();
                primary.State = AlgoSplitter_HS_Sewn;
            }
        }
        return primary.State == AlgoSplitter_HS_Sewn;
    }
    if (!context.SewComplexHoles) {
        return true;
    }
    if (record.State == AlgoSplitter_HS_Accepted) {
        if (!context.PerformInterferenceCheck || record.Node != context.CurrentGroup) {
            return true;
        }
        bool answer = true;
        for (std::size_t s : context.MergedSet) {
            if (!answer) {
                break;
            }
            if (s != record.LastGroup && context.Checker.HasInterference(PatchOf(record), s, true)) {
                answer = false;
            }
        }
        record.LastGroup = context.CurrentGroup;
        return answer;
    }
    if (record.State == AlgoSplitter_HS_New) {
        record.Hole->Accept(context.Sewer);
        if (!IsHolePatchValid(record)) {
            return false;
        }
        record.State = AlgoSplitter_HS_Sewn;
    }
    if (context.PerformInterferenceCheck) {
        if (context.Checker.HasInterference(PatchOf(record), record.Node, false)) {
            return false;
        }
        record.LastGroup = record.Node;
    }
    record.State = AlgoSplitter_HS_Accepted;
    return true;
}

// Only marks the nodes and the link. Faces and holes move later, after the walk over the group's
// links, so that walk's list is not changed beneath it.
void Dissolve(AlgoSplitter_SplitContext& context, AlgoSplitter_HoleLink& link)
{
    for (std::size_t n : link.Nodes) {
        context.AbsorbSet.Insert(n);
    }
    link.Done = true;
}

} // namespace

// Checks by parity that the patch closes the wire. For a wire a, b, c, d and two triangles a, b, x
// and c, d, x, the wire edges are removed one by one while x is added and then removed, leaving
// nothing open. If the second triangle were absent, c, d and x would remain.
bool IsHolePatchValid(const AlgoSplitter_HoleRecord& record)
{
    const AlgoSplitter_Hole& hole = *record.Hole;
    if (hole.Status == 0) {
        return false;
    }
    // A hole that replaces its whole piece brings a complete shell, so there is no patch to match
    // against the wire.
    if (hole.ReplacesPiece()) {
        return true;
    }
    TopTools_MapOfShape open;
    for (TopExp_Explorer it(hole.Wire, TopAbs_EDGE); it.More(); it.Next()) {
        // Degenerated edges have no length in space and need no partner, so they are left out on
        // both sides.
        if (!BRep_Tool::Degenerated(TopoDS::Edge(it.Current()))) {
            open.Add(it.Current());
        }
    }
    for (const TopoDS_Face& face : hole.PatchFaces) {
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            if (BRep_Tool::Degenerated(TopoDS::Edge(it.Current()))) {
                continue;
            }
            if (!open.Remove(it.Current())) {
                open.Add(it.Current());
            }
        }
    }
    return open.IsEmpty();
}

void BuildHoleGraph(AlgoSplitter_SplitContext& context, const std::vector<TopoDS_Shape>& pieces)
{
    context.Nodes.assign(pieces.size(), AlgoSplitter_PieceNode());
    context.Links.clear();
    context.HoleRecords.clear();
    EdgeHoleMap edgeHoles;
    SecondaryHoleMap secondary;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The reference stays valid because Nodes got its full size above.
        AlgoSplitter_PieceNode& node = context.Nodes[i];
        FillNodeFaces(node, pieces[i]);
        for (AlgoSplitter_HolePtr& hole : FindHoles(pieces[i])) {
            const std::size_t k = context.HoleRecords.size();
            AlgoSplitter_HoleRecord record;
            record.Node = i;
            record.LastGroup = i;
            if (node.State == AlgoSplitter_PS_SinglePlanarFace) {
                // Marking it visited keeps GroupHoles from starting a group at this face; it can
                // still be absorbed by another node.
                node.Visited = true;
            }
            // Edges are filed under the hole that answers for them. If holes 4 and 5 both replace
            // their piece, 4 is primary, secondary[4] holds 5, and the edges of 5 are listed with
            // key 4, so neighbours link to 4.
            std::size_t key = k;
            if (hole->ReplacesPiece()) {
                if (node.State == AlgoSplitter_PS_Replaced) {
                    secondary[node.PrimaryHole].push_back(k);
                    key = node.PrimaryHole;
                } else {
                    node.State = AlgoSplitter_PS_Replaced;
                    node.PrimaryHole = k;
                }
            }
            for (TopoDS_Iterator it(hole->Wire); it.More(); it.Next()) {
                std::vector<std::size_t>* list = edgeHoles.ChangeSeek(it.Value());
                if (list == nullptr) {
                    list = &edgeHoles.ChangeFromIndex(edgeHoles.Add(it.Value(), std::vector<std::size_t>()));
                }
                list->push_back(key);
            }
            // The hole is moved only now because its wire was still read in the loop above.
            record.Hole = std::move(hole);
            context.HoleRecords.push_back(std::move(record));
        }
    }
    // Links are built after the loop because a hole may share edges with holes of later pieces.
    BuildHoleLinks(context, edgeHoles, secondary);
}

// Each node not yet visited becomes the centre of a group and takes in others until its remaining
// links hold. GroupOrder receives the centres in ascending order.
void GroupHoles(AlgoSplitter_SplitContext& context)
{
    context.CurrentGroup = 0;
    for (std::size_t g = 0; g < context.Nodes.size(); ++g) {
        if (context.Nodes[g].Visited) {
            continue;
        }
        context.CurrentGroup = g;
        context.GroupOrder.push_back(g);
        context.Nodes[g].Visited = true;
        // Another round is needed after each absorption: the group has gained links to check, and
        // patches accepted earlier may touch the new faces.
        while (true) {
            std::list<std::size_t>& links = context.Nodes[g].Links;
            for (auto entry = links.begin(); entry != links.end();) {
                AlgoSplitter_HoleLink& link = context.Links[*entry];
                // A node drops only its own entry for a finished link, so such links can still be
                // found in other lists and are cleared here.
                if (link.Done) {
                    entry = links.erase(entry);
                    continue;
                }
                std::size_t absorbed = 0;
                for (std::size_t n : link.Nodes) {
                    absorbed += context.AbsorbSet.Contains(n) ? 1 : 0;
                }
                // With two or more of its nodes already absorbed, the link's ends are bound for
                // one group. It is dissolved without spending a sewing attempt on its holes.
                bool keep = absorbed < 2;
                if (keep) {
                    for (std::size_t h : link.Holes) {
                        if (!VisitHole(context, context.HoleRecords[h])) {
                            keep = false;
                            break;
                        }
                    }
                }
                if (keep) {
                    ++entry;
                } else {
                    Dissolve(context, link);
                    entry = links.erase(entry);
                }
            }
            if (context.AbsorbSet.IsEmpty()) {
                break;
            }
            // Must run before the nodes are moved: it may add nodes to the set, and it removes
            // finished links from their lists, so that fewer are handed to the group.
            PropagateAbsorption(context);
            if (context.PerformInterferenceCheck) {
                context.Checker.RemapSolidIndex(context.AbsorbSet.ToHashSet(), g);
            }
            for (std::size_t n : context.AbsorbSet) {
                AlgoSplitter_PieceNode& node = context.Nodes[n];
                node.Visited = true;
                if (n == g) {
                    continue;
                }
                for (std::size_t l : node.Links) {
                    AlgoSplitter_HoleLink& link = context.Links[l];
                    bool moved = false;
                    for (std::size_t h : link.Holes) {
                        // Holes of the absorbed node now belong to the group. The record and the
                        // link's node set must change together, or later rounds would count and
                        // absorb an emptied node.
                        if (context.HoleRecords[h].Node == n) {
                            context.HoleRecords[h].Node = g;
                            moved = true;
                        }
                    }
                    if (moved) {
                        link.Nodes.Erase(n);
                        link.Nodes.Insert(g);
                    }
                }
                AlgoSplitter_PieceNode& group = context.Nodes[g];
                // Splicing moves the list elements without copying and leaves the absorbed node
                // with no faces or links.
                group.Faces.splice(group.Faces.end(), node.Faces);
                group.Links.splice(group.Links.end(), node.Links);
            }
            // The next round's VisitHole reads this set to learn which pieces are new to the
            // group.
            context.MergedSet = context.AbsorbSet;
            context.AbsorbSet.Clear();
        }
        // Cleared so that the next group does not test its patches against pieces merged into this
        // one.
        context.MergedSet.Clear();
    }
}

} // namespace internal
} // namespace vorna
