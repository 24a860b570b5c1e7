#include "AlgoSplitter_FaceGrouping.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_Boxes.hxx"

#include <Base/Base_Assert.hxx>

#include <Geom_Plane.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_TShell.hxx>

#include <deque>
#include <map>
#include <utility>

namespace vorna {
namespace internal {

namespace {

TopoDS_Shape NewShell()
{
    TopoDS_Shell shell;
    // MakeShell gives the null handle a TShell of its own, so faces added to one piece do not show
    // up in another.
    TopoDS_Builder().MakeShell(shell);
    return shell;
}

// The working state of one merge: the pieces as first built (each face's piece), the
// current piece of every entry, and the containment tests made so far.
class SinglePlanarFaceMerger
{
public:
    // At the start entry i stands for piece i. If a face occurs in two pieces, the first piece
    // keeps it, since a bound face is not bound again.
    SinglePlanarFaceMerger(std::vector<TopoDS_Shape>& pieces, const AlgoTopo_EdgeFaceIncidenceMap& map)
        : myPieces(pieces), myOriginals(pieces), myMap(map), myEntries(pieces.size()), myPointedBy(pieces.size())
    {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            myEntries[i] = static_cast<int>(i);
            myPointedBy[i].push_back(static_cast<int>(i));
            for (TopoDS_Iterator it(pieces[i]); it.More(); it.Next()) {
                if (!myFaceToPiece.IsBound(it.Value())) {
                    myFaceToPiece.Bind(it.Value(), static_cast<int>(i));
                }
            }
        }
    }

    void Run()
    {
        // Passes repeat until one merges nothing. With piece 0 of five faces around piece 1 of one
        // planar face, entry 1 finds host 0, piece 1 becomes null and both entries then point to
        // 0; the next pass finds no one-face piece and ends the loop.
        bool merged = true;
        while (merged) {
            merged = false;
            for (std::size_t entry = 0; entry < myEntries.size(); ++entry) {
                const int host = FindHostPiece(static_cast<int>(entry));
                if (host >= 0) {
                    Merge(myEntries[entry], host);
                    merged = true;
                }
            }
        }
        std::vector<TopoDS_Shape> kept;
        kept.reserve(myPieces.size());
        // Merged pieces were only nulled so far, because the indices in the tables must stay valid
        // during the passes. They are dropped here, in order.
        for (const TopoDS_Shape& piece : myPieces) {
            if (!piece.IsNull()) {
                kept.push_back(piece);
            }
        }
        myPieces = std::move(kept);
    }

private:
    // The piece that takes in the entry's piece, or -1. A failed test of a (piece, face)
    // pair is remembered and not made again, so the passes end.
    int FindHostPiece(int entry)
    {
        const int source = myEntries[entry];
        const TopoDS_Shape& piece = myPieces[source];
        // Only a piece with exactly one child, a face on a plane, can be folded away. A host has
        // at least two faces after its first merge, so it fails this test from then on.
        TopoDS_Iterator children(piece);
        if (!children.More()) {
            return -1;
        }
        const TopoDS_Shape face = children.Value();
        children.Next();
        if (children.More() || face.ShapeType() != TopAbs_FACE) {
            return -1;
        }
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(FaceBasisSurface(TopoDS::Face(face)));
        if (plane.IsNull()) {
            return -1;
        }
        // Both boxes are taken in the plane's own axes, where the face is flat in Z. Containment
        // then asks for a candidate that reaches the plane and covers the face within it.
        const gp_Ax3 frame = plane->Position();
        Bnd_Box faceBox;
        bool faceBoxDone = false;
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Face other = myMap.FindSecondIncidentFace(TopoDS::Edge(it.Current()), TopoDS::Face(face));
            const int* found = other.IsNull() ? nullptr : myFaceToPiece.Seek(other);
            // The neighbour across the edge may be unknown to the table or belong to this same
            // piece; neither can be a host.
            if (found == nullptr || myOriginals[*found].IsSame(piece)) {
                continue;
            }
            const int candidate = *found;
            // A new pair starts as false. It is set to true before the test and put back only on
            // success, so each early exit below leaves the pair marked as failed.
            bool& tested = myTested[{candidate, source}];
            if (tested) {
                continue;
            }
            tested = true;
            // The face's box is computed at most once per call, and only when an untested
            // neighbour turns up.
            if (!faceBoxDone) {
                faceBox = TransformedShapeBox(face, frame);
                faceBoxDone = true;
            }
            if (!IsBoxInside(TransformedShapeBox(myOriginals[candidate], frame), faceBox)) {
                continue;
            }
            // A piece that was itself merged away stands for nothing any more.
            if (!myPieces[candidate].IsNull()) {
                tested = false;
                return candidate;
            }
        }
        return -1;
    }

    // Moves the source's faces into the host's shell and redirects the entries that stood for the
    // source, so that later lookups by entry reach the host.
    void Merge(int source, int host)
    {
        VORNA_ASSERT(source != host && !myPieces[host].IsNull());
        TopoDS_Shape& target = myPieces[host];
        // TopoDS_Builder refuses to add to a shape that is not free, and a shape loses that flag
        // once it is added to another one.
        target.Free(true);
        TopoDS_Builder builder;
        for (TopoDS_Iterator it(myPieces[source]); it.More(); it.Next()) {
            builder.Add(target, it.Value());
        }
        myPieces[source].Nullify();
        // This loop appends to the host's list while it reads the source's. With equal indices it
        // would grow the vector it iterates over, hence the assertion above.
        for (int entry : myPointedBy[source]) {
            myEntries[entry] = host;
            myPointedBy[host].push_back(entry);
        }
        myPointedBy[source].clear();
    }

    // The caller's vector: Run leaves its result here.
    std::vector<TopoDS_Shape>& myPieces;
    // The pieces as first built; a merged piece keeps its shell here.
    const std::vector<TopoDS_Shape> myOriginals;
    const AlgoTopo_EdgeFaceIncidenceMap& myMap;
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> myFaceToPiece;
    // For each initial piece, the index in myPieces that now holds its faces.
    std::vector<int> myEntries;
    // The inverse of myEntries: for each piece, the entries that point to it, so Merge need not
    // search for them.
    std::vector<std::vector<int>> myPointedBy;
    // Keyed by the candidate host and the one-face piece tested in it (a piece that has
    // one face was never a host, so it stands for that face); true while the test failed.
    std::map<std::pair<int, int>, bool> myTested;
};

} // namespace

// Suppose a box lists its bottom first and the top's four edges are split. The walk from the
// bottom queues its edges and reaches the four sides; the top's edges are not queued, so the piece
// closes with five faces. The outer loop then finds the top unassigned and gives it a piece of its
// own.
std::vector<TopoDS_Shape> GroupFacesIntoShells(const TopoDS_Shape& shell, const AlgoSplitter_ShapeSet& splitEdges,
                                               const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    std::vector<TopoDS_Shape> pieces;
    // The map compares TShape and location but not orientation, so a face counts as assigned
    // whichever way round it is met.
    TopTools_MapOfShape assigned;
    TopoDS_Builder builder;
    std::deque<std::pair<TopoDS_Edge, TopoDS_Face>> queue;
    for (TopoDS_Iterator children(shell); children.More(); children.Next()) {
        if (children.Value().ShapeType() != TopAbs_FACE || assigned.Contains(children.Value())) {
            continue;
        }
        TopoDS_Shape piece = NewShell();
        TopTools_MapOfShape crossed;
        const auto visit = [&](const TopoDS_Face& face) {
            builder.Add(piece, face);
            assigned.Add(face);
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
                if (!splitEdges.Contains(it.Current()) && !crossed.Contains(it.Current())) {
                    queue.emplace_back(TopoDS::Edge(it.Current()), face);
                }
            }
        };
        visit(TopoDS::Face(children.Value()));
        while (!queue.empty()) {
            const std::pair<TopoDS_Edge, TopoDS_Face> front = queue.front();
            queue.pop_front();
            // An edge is marked when it leaves the queue, so two faces may both have queued it.
            // The second crossing does no harm, since the face behind it is already assigned.
            crossed.Add(front.first);
            const TopoDS_Face other = map.FindSecondIncidentFace(front.first, front.second);
            if (!other.IsNull() && !assigned.Contains(other)) {
                visit(other);
            }
        }
        pieces.push_back(piece);
    }
    return pieces;
}

void MergeSinglePlanarFacePieces(std::vector<TopoDS_Shape>& pieces, const AlgoTopo_EdgeFaceIncidenceMap& map)
{
    SinglePlanarFaceMerger(pieces, map).Run();
}

std::vector<TopoDS_Shape> BuildShellsFromFaces(const TopoDS_Shape& shell)
{
    const AlgoTopo_EdgeFaceIncidenceMap map(shell);
    const AlgoSplitter_ShapeSet splitEdges = CollectSplitEdges(shell, map);
    std::vector<TopoDS_Shape> pieces = GroupFacesIntoShells(shell, splitEdges, map);
    MergeSinglePlanarFacePieces(pieces, map);
    return pieces;
}

} // namespace internal
} // namespace vorna
