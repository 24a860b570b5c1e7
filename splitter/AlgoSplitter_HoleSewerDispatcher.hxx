// Closes or rebuilds one hole of a split piece: planar openings get one planar cap,
// openings along an inner loop of a face a plug on that face's surface, B-spline-bounded
// openings a plate cap; box, wedge, cylinder, cone and torus pieces are rebuilt whole as
// that primitive; any other opening is closed by planar faces walked along its planar
// runs and chords between them. An opening none of these can close reports failure
// (Status 0), and the hole graph glues its pieces back to their neighbours.
#ifndef VORNA_ALGOSPLITTER_HOLESEWERDISPATCHER_HXX
#define VORNA_ALGOSPLITTER_HOLESEWERDISPATCHER_HXX

#include "AlgoSplitter_Holes.hxx"

#include <Bnd_Box.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

class AlgoSplitter_HoleSewerDispatcher : public AlgoSplitter_HoleVisitor
{
public:
    void VisitWedgeHole(AlgoSplitter_WedgeHole& hole) override;
    void VisitTorusHole(AlgoSplitter_TorusHole& hole) override;
    void VisitPlanarHole(AlgoSplitter_PlanarHole& hole) override;
    void VisitMultiPlanarHole(AlgoSplitter_MultiPlanarHole& hole) override;
    void VisitInnerWireBoundedHole(AlgoSplitter_InnerWireBoundedHole& hole) override;
    void VisitCylinderHole(AlgoSplitter_CylinderHole& hole) override;
    void VisitConeHole(AlgoSplitter_ConeHole& hole) override;
    void VisitBSplineBoundedHole(AlgoSplitter_BSplineBoundedHole& hole) override;
    void VisitBoxHole(AlgoSplitter_BoxHole& hole) override;

    // The shape the last visit produced: the rebuilt primitive, or the piece with its
    // patch faces; null after a visit that could not start.
    const TopoDS_Shape& ResultShape() const { return myResult; }

    // The box of every piece of the split (gap 0.001 times the step factor), set once before any visit.
    void SetBodyBox(const Bnd_Box& box) { myBodyBox = box; }
    const Bnd_Box& BodyBox() const { return myBodyBox; }

private:
    // The gate of every visit: every edge of the hole's wire is still in its piece. When
    // it fails, the result is cleared and the hole's Status set to 0, so that nothing of
    // an earlier visit is taken for this hole's result.
    bool PassesGate(AlgoSplitter_Hole& hole);

    // The edges of the hole's piece, mapped once per piece: a plate's face may hold
    // thousands of holes, and exploring the whole piece for each would grow quadratically.
    const TopTools_IndexedMapOfShape& PieceEdges(const AlgoSplitter_Hole& hole);

    // Keeps the piece's edge map up to date after a cap was added to the piece's own shell.
    void NoteAddedFace(const AlgoSplitter_Hole& hole, const TopoDS_Shape& face);

    // Drops the piece's edge map after a visit that may have changed the piece in ways
    // other than adding a face.
    void ForgetPiece(const AlgoSplitter_Hole& hole) { myPieceEdges.UnBind(hole.Piece); }

    TopoDS_Shape myResult;
    NCollection_DataMap<TopoDS_Shape, TopTools_IndexedMapOfShape, TopTools_ShapeMapHasher> myPieceEdges;
    Bnd_Box myBodyBox;
};

// True when every edge of the hole's wire is still a subshape of its piece.
bool HoleBoundaryInShell(const AlgoSplitter_Hole& hole);

// The same, against the piece's edges mapped beforehand.
bool HoleBoundaryInShell(const AlgoSplitter_Hole& hole, const TopTools_IndexedMapOfShape& pieceEdges);

} // namespace internal
} // namespace vorna

#endif
