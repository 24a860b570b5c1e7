#include "AlgoSplitter_PieceCheck.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

double LargestEdgeTolerance(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    double tolerance = 0.0;
    for (int i = 1; i <= edges.Extent(); ++i) {
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(edges(i))));
    }
    return tolerance;
}

} // namespace

bool IsClosedVolume(const TopoDS_Shape& shape)
{
    if (shape.IsNull()) {
        return false;
    }
    if (shape.ShapeType() == TopAbs_SHELL) {
        return BRep_Tool::IsClosed(shape);
    }
    if (shape.ShapeType() != TopAbs_SOLID) {
        return false;
    }
    bool any = false;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (it.Value().ShapeType() == TopAbs_SHELL) {
            any = true;
            if (!BRep_Tool::IsClosed(it.Value())) {
                return false;
            }
        }
    }
    return any;
}

double SignedVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, false, false, false);
    return props.Mass();
}

double SurfaceArea(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, false, false);
    return props.Mass();
}

bool ArePiecesSound(const TopoDS_Shape& outerShell, const std::vector<TopoDS_Shape>& pieces, bool closedPieces)
{
    if (outerShell.IsNull() || pieces.empty()) {
        return false;
    }
    double total = 0.0;
    double tolerance = LargestEdgeTolerance(outerShell);
    for (const TopoDS_Shape& piece : pieces) {
        if (piece.IsNull() || !BRepCheck_Analyzer(piece, true).IsValid()) {
            return false;
        }
        if (!closedPieces) {
            continue;
        }
        const double volume = SignedVolume(piece);
        if (piece.ShapeType() != TopAbs_SOLID || !IsClosedVolume(piece) || !std::isfinite(volume) || volume <= 0.0) {
            return false;
        }
        total += volume;
        tolerance = std::max(tolerance, LargestEdgeTolerance(piece));
    }
    if (!closedPieces) {
        return true;
    }
    const double volume = std::abs(SignedVolume(outerShell));
    const double area = SurfaceArea(outerShell);
    const double standOff = area * tolerance;
    const double lowest = volume * (1.0 - THE_PIECE_VOLUME_LOSS) - standOff;
    // The widening grows with the solid's size as the splitter's does.
    const AlgoSplitter_LengthScale lengthScale(outerShell);
    const double highest =
        volume * (1.0 + THE_PIECE_VOLUME_GAIN) + standOff + area * THE_PIECE_WIDENING * SplitterLengthFactor();
    return std::isfinite(total) && total >= lowest && total <= highest;
}

} // namespace internal
} // namespace vorna
