// The solid splitter's stages as the solid-splitter benchmark times them, behind OCCT
// types: the piece decomposition of an outer shell step by step, the pieces of a solid,
// the hole graph and grouping with the openings they close per hole kind, and the gate
// check that Split runs first.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_SOLIDSPLITTER_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_SOLIDSPLITTER_HXX

#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorna {
namespace bench {

// The outer shell of a solid.
TopoDS_Shape OuterShellOfSolid(const TopoDS_Shape& solid);
// The outer shell of a solid the splitter takes on, or a null shape.
TopoDS_Shape SplittableOuterShell(const TopoDS_Shape& solid);
// The pieces of an outer shell, as the split driver builds them.
std::vector<TopoDS_Shape> BuildShellsFromFaces(const TopoDS_Shape& shell);

// The piece decomposition of a shell, one stage a call, in this order.
class PieceDecomposition
{
public:
    // The edge-face incidence map of `shell`.
    explicit PieceDecomposition(const TopoDS_Shape& shell);
    ~PieceDecomposition();
    PieceDecomposition(const PieceDecomposition&) = delete;
    PieceDecomposition& operator=(const PieceDecomposition&) = delete;

    // The choice of split edges.
    void CollectSplitEdges();
    // The grouping of faces into pieces along the split edges.
    void GroupFaces();
    // The folding of single planar faces into their neighbours.
    void MergeSinglePlanarFacePieces();

    const std::vector<TopoDS_Shape>& Pieces() const;

private:
    struct Impl;
    std::unique_ptr<Impl> myImpl;
};

// The hole kinds the counts distinguish, in counter order.
constexpr int THE_SPLIT_HOLE_KINDS = 9;
// "box", "wedge", "cylinder", "cone", "torus", "inner_loop", "planar", "bspline", "multi_planar".
const char* SplitHoleKindName(int kind);

// Openings per hole kind and how many of them the grouping closed (rebuilt, capped or
// accepted); a rebuilt piece counts once, by its primary hole.
struct SplitHoleKindCounts
{
    double Total[THE_SPLIT_HOLE_KINDS] = {};
    double Closed[THE_SPLIT_HOLE_KINDS] = {};
};

// The hole graph and grouping of the pieces of one solid with the sewer's body box, as
// the split driver runs them; adds the openings to `counts` when it is not null.
void GroupHoles(const std::vector<TopoDS_Shape>& pieces, SplitHoleKindCounts* counts);

} // namespace bench
} // namespace vorna

#endif
