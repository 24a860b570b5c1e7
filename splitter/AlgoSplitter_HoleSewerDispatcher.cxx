#include "AlgoSplitter_HoleSewerDispatcher.hxx"

#include "AlgoSplitter_BoxRebuild.hxx"
#include "AlgoSplitter_MultiPlanarPatch.hxx"
#include "AlgoSplitter_PlateCap.hxx"
#include "AlgoSplitter_RevolvedRebuild.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRepBuilderAPI_FindPlane.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>

namespace vorna {
namespace internal {

namespace {

// Adds the face to the piece's own shell (every copy of the piece sees it) and returns
// the piece.
TopoDS_Shape AddToPiece(const TopoDS_Shape& piece, const TopoDS_Face& face)
{
    TopoDS_Shape copy = piece;
    // Adding to a shape that is not free throws, and a shell already placed inside another shape
    // is not free. The flag and the child list both belong to the shared underlying shape, which
    // is why the other copies see the new face.
    copy.Free(true);
    TopoDS_Builder().Add(copy, face);
    return copy;
}

} // namespace

bool HoleBoundaryInShell(const AlgoSplitter_Hole& hole)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(hole.Piece, TopAbs_EDGE, edges);
    return HoleBoundaryInShell(hole, edges);
}

bool HoleBoundaryInShell(const AlgoSplitter_Hole& hole, const TopTools_IndexedMapOfShape& pieceEdges)
{
    if (hole.Piece.IsNull()) {
        return false;
    }
    for (TopoDS_Iterator it(hole.Wire); it.More(); it.Next()) {
        if (!pieceEdges.Contains(it.Value())) {
            return false;
        }
    }
    return true;
}

const TopTools_IndexedMapOfShape& AlgoSplitter_HoleSewerDispatcher::PieceEdges(const AlgoSplitter_Hole& hole)
{
    TopTools_IndexedMapOfShape* edges = myPieceEdges.ChangeSeek(hole.Piece);
    if (edges == nullptr) {
        edges = myPieceEdges.Bound(hole.Piece, TopTools_IndexedMapOfShape());
        TopExp::MapShapes(hole.Piece, TopAbs_EDGE, *edges);
    }
    return *edges;
}

void AlgoSplitter_HoleSewerDispatcher::NoteAddedFace(const AlgoSplitter_Hole& hole, const TopoDS_Shape& face)
{
    TopTools_IndexedMapOfShape* edges = myPieceEdges.ChangeSeek(hole.Piece);
    if (edges != nullptr) {
        TopExp::MapShapes(face, TopAbs_EDGE, *edges);
    }
}

bool AlgoSplitter_HoleSewerDispatcher::PassesGate(AlgoSplitter_Hole& hole)
{
    if (HoleBoundaryInShell(hole, PieceEdges(hole))) {
        return true;
    }
    myResult.Nullify();
    hole.Status = 0;
    return false;
}

void AlgoSplitter_HoleSewerDispatcher::VisitBoxHole(AlgoSplitter_BoxHole& hole)
{
    if (PassesGate(hole)) {
        myResult = RebuildBoxHole(hole);
        ForgetPiece(hole);
    }
}

void AlgoSplitter_HoleSewerDispatcher::VisitWedgeHole(AlgoSplitter_WedgeHole& hole)
{
    if (PassesGate(hole)) {
        myResult = RebuildWedgeHole(hole);
        ForgetPiece(hole);
    }
}

void AlgoSplitter_HoleSewerDispatcher::VisitCylinderHole(AlgoSplitter_CylinderHole& hole)
{
    if (PassesGate(hole)) {
        myResult = RebuildCylinderHole(hole, myBodyBox);
        ForgetPiece(hole);
    }
}

void AlgoSplitter_HoleSewerDispatcher::VisitConeHole(AlgoSplitter_ConeHole& hole)
{
    if (PassesGate(hole)) {
        myResult = RebuildConeHole(hole, myBodyBox);
        ForgetPiece(hole);
    }
}

void AlgoSplitter_HoleSewerDispatcher::VisitTorusHole(AlgoSplitter_TorusHole& hole)
{
    if (PassesGate(hole)) {
        myResult = RebuildTorusHole(hole, myBodyBox);
        ForgetPiece(hole);
    }
}

void AlgoSplitter_HoleSewerDispatcher::VisitBSplineBoundedHole(AlgoSplitter_BSplineBoundedHole& hole)
{
    if (PassesGate(hole)) {
        myResult = FillBSplineHole(hole);
        ForgetPiece(hole);
    }
}
void AlgoSplitter_HoleSewerDispatcher::VisitMultiPlanarHole(AlgoSplitter_MultiPlanarHole& hole)
{
    if (PassesGate(hole)) {
        myResult = PatchMultiPlanarHole(hole);
        ForgetPiece(hole);
    }
}

void AlgoSplitter_HoleSewerDispatcher::VisitPlanarHole(AlgoSplitter_PlanarHole& hole)
{
    if (!PassesGate(hole)) {
        return;
    }
    BRepBuilderAPI_FindPlane finder(hole.Wire, -1.0);
    const TopoDS_Face cap = finder.Found() ? MakeOrientedFace(finder.Plane(), hole.Wire) : TopoDS_Face();
    if (cap.IsNull()) {
        // The plane or the face cannot be built: nothing closes this hole.
        hole.Status = 0;
        myResult = hole.Piece;
        return;
    }
    hole.PatchFaces.push_back(cap);
    myResult = AddToPiece(hole.Piece, cap);
    NoteAddedFace(hole, cap);
}

void AlgoSplitter_HoleSewerDispatcher::VisitInnerWireBoundedHole(AlgoSplitter_InnerWireBoundedHole& hole)
{
    if (!PassesGate(hole)) {
        return;
    }
    // Recognition found the loop; otherwise look through the face's wires.
    TopoDS_Shape loop;
    if (!hole.Loop.IsNull() && HaveSameChildren(hole.Loop, hole.Wire)) {
        loop = hole.Loop;
    }
    for (TopoDS_Iterator it(hole.AdjacentFace); it.More() && loop.IsNull(); it.Next()) {
        if (it.Value().ShapeType() == TopAbs_WIRE && HaveSameChildren(it.Value(), hole.Wire)) {
            loop = it.Value();
        }
    }
    if (loop.IsNull()) {
        hole.Status = 0;
        myResult = hole.Piece;
        return;
    }
    TopoDS_Shape plug = hole.AdjacentFace.EmptyCopied();
    TopoDS_Builder().Add(plug, loop.Reversed());
    hole.PatchFaces.push_back(TopoDS::Face(plug));
    myResult = AddToPiece(hole.Piece, TopoDS::Face(plug));
    NoteAddedFace(hole, plug);
}

} // namespace internal
} // namespace vorna
