#include "VornaBenchStages_SolidSplitter.hxx"

#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_HoleGraph.hxx"
#include "AlgoSplitter_Holes.hxx"
#include "AlgoSplitter_SplitEdges.hxx"
#include "AlgoSplitter_SplitGates.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

namespace vorna {
namespace bench {

namespace {

const char* const THE_HOLE_KIND_NAMES[THE_SPLIT_HOLE_KINDS] = {
    "box", "wedge", "cylinder", "cone", "torus", "inner_loop", "planar", "bspline", "multi_planar"};

int HoleKindIndex(const internal::AlgoSplitter_Hole& hole)
{
    using namespace internal;
    if (dynamic_cast<const AlgoSplitter_BoxHole*>(&hole))
        return 0;
    if (dynamic_cast<const AlgoSplitter_WedgeHole*>(&hole))
        return 1;
    if (dynamic_cast<const AlgoSplitter_CylinderHole*>(&hole))
        return 2;
    if (dynamic_cast<const AlgoSplitter_ConeHole*>(&hole))
        return 3;
    if (dynamic_cast<const AlgoSplitter_TorusHole*>(&hole))
        return 4;
    if (dynamic_cast<const AlgoSplitter_InnerWireBoundedHole*>(&hole))
        return 5;
    if (dynamic_cast<const AlgoSplitter_PlanarHole*>(&hole))
        return 6;
    if (dynamic_cast<const AlgoSplitter_BSplineBoundedHole*>(&hole))
        return 7;
    return 8;
}

void AddCounts(const internal::AlgoSplitter_SplitContext& context, SplitHoleKindCounts& counts)
{
    std::vector<bool> primary(context.HoleRecords.size(), false);
    for (const internal::AlgoSplitter_PieceNode& node : context.Nodes) {
        if (node.PrimaryHole < primary.size()) {
            primary[node.PrimaryHole] = true;
        }
    }
    for (std::size_t h = 0; h < context.HoleRecords.size(); ++h) {
        const internal::AlgoSplitter_HoleRecord& record = context.HoleRecords[h];
        if (record.Hole->ReplacesPiece() && !primary[h]) {
            continue;
        }
        const int k = HoleKindIndex(*record.Hole);
        counts.Total[k] += 1.0;
        counts.Closed[k] += record.State != internal::AlgoSplitter_HS_New && record.Hole->Status != 0 ? 1.0 : 0.0;
    }
}

} // namespace

TopoDS_Shape OuterShellOfSolid(const TopoDS_Shape& solid)
{
    return internal::OuterShellOfSolid(solid);
}

TopoDS_Shape SplittableOuterShell(const TopoDS_Shape& solid)
{
    return internal::SplittableOuterShell(solid);
}

std::vector<TopoDS_Shape> BuildShellsFromFaces(const TopoDS_Shape& shell)
{
    return internal::BuildShellsFromFaces(shell);
}

struct PieceDecomposition::Impl
{
    explicit Impl(const TopoDS_Shape& shell) : Shell(shell), Map(shell) {}

    TopoDS_Shape Shell;
    internal::AlgoTopo_EdgeFaceIncidenceMap Map;
    internal::AlgoSplitter_ShapeSet Split;
    std::vector<TopoDS_Shape> Pieces;
};

PieceDecomposition::PieceDecomposition(const TopoDS_Shape& shell) : myImpl(std::make_unique<Impl>(shell)) {}

PieceDecomposition::~PieceDecomposition() = default;

void PieceDecomposition::CollectSplitEdges()
{
    myImpl->Split = internal::CollectSplitEdges(myImpl->Shell, myImpl->Map);
}

void PieceDecomposition::GroupFaces()
{
    myImpl->Pieces = internal::GroupFacesIntoShells(myImpl->Shell, myImpl->Split, myImpl->Map);
}

void PieceDecomposition::MergeSinglePlanarFacePieces()
{
    internal::MergeSinglePlanarFacePieces(myImpl->Pieces, myImpl->Map);
}

const std::vector<TopoDS_Shape>& PieceDecomposition::Pieces() const
{
    return myImpl->Pieces;
}

const char* SplitHoleKindName(int kind)
{
    return kind >= 0 && kind < THE_SPLIT_HOLE_KINDS ? THE_HOLE_KIND_NAMES[kind] : "";
}

void GroupHoles(const std::vector<TopoDS_Shape>& pieces, SplitHoleKindCounts* counts)
{
    internal::AlgoSplitter_SplitContext context(true, true);
    Bnd_Box bodyBox;
    for (const TopoDS_Shape& piece : pieces) {
        BRepBndLib::Add(piece, bodyBox, true);
    }
    bodyBox.SetGap(0.001);
    context.Sewer.SetBodyBox(bodyBox);
    context.Checker.BuildEdgeTree(pieces);
    internal::BuildHoleGraph(context, pieces);
    internal::GroupHoles(context);
    if (counts != nullptr) {
        AddCounts(context, *counts);
    }
}

} // namespace bench
} // namespace vorna
