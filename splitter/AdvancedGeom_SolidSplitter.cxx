// The splitter's entry point: the gates, then the split of the solid.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AlgoSplitter_PieceCheck.hxx"
#include "AlgoSplitter_SplitDriver.hxx"
#include "AlgoSplitter_SplitGates.hxx"

#include <ModelData/ModelData_ShapeFactory.hxx>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace vorna {

namespace {

// A location whose scale factor differs from 1 by more than this is not rigid.
constexpr double THE_SCALE_TOLERANCE = 1e-12;

ModelData_BodyList ShapesToBodyList(const std::vector<TopoDS_Shape>& shapes)
{
    ModelData_BodyList bodies;
    for (const TopoDS_Shape& shape : shapes) {
        bodies.Append(ModelData_Body::Cast(ModelData_ShapeFactory::CreateRoot(shape)));
    }
    return bodies;
}

// The solid with its own location written into its geometry when that location mirrors
// or scales (OCCT builds such locations only when asked not to raise, and its analyses
// and builders assume rigid ones); the solid itself otherwise.
TopoDS_Shape WithRigidLocation(const TopoDS_Shape& shape)
{
    const gp_Trsf& placement = shape.Location().Transformation();
    if (!placement.IsNegative() && std::abs(std::abs(placement.ScaleFactor()) - 1.0) <= THE_SCALE_TOLERANCE) {
        return shape;
    }
    return BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), placement, true).Shape();
}

} // namespace

AdvancedGeom_SolidSplitter::AdvancedGeom_SolidSplitter() = default;

ModelData_BodyList AdvancedGeom_SolidSplitter::Split(const ModelData_Solid& solid)
{
    return Split(solid, true, true, true);
}

ModelData_BodyList AdvancedGeom_SolidSplitter::Split(const ModelData_Solid& solid, bool performInterferenceCheck,
                                                     bool sewComplexHoles, bool useBooleanOperations)
{
    if (solid.IsNull()) {
        throw std::invalid_argument("AdvancedGeom_SolidSplitter::Split: null solid");
    }
    const TopoDS_Shape& shape = solid.ToOCC();
    // A solid with non-finite geometry is refused as the gates refuse other solids they
    // cannot split: it comes back whole.
    if (!internal::AdvancedGeomImpl_HasFiniteGeometry(shape)) {
        return ShapesToBodyList({shape});
    }
    // A mirrored or scaled own location is split as the solid it places: the same
    // pieces as for that solid built in place.
    TopoDS_Shape placed;
    try {
        placed = WithRigidLocation(shape);
    } catch (const Standard_Failure&) {
        return ShapesToBodyList({shape});
    }
    const TopoDS_Shape outerShell = internal::SplittableOuterShell(placed);
    if (outerShell.IsNull()) {
        return ShapesToBodyList({shape});
    }
    // The split works on a copy of the geometry, so the input is never changed. A
    // kernel failure on this solid leaves it whole, as the gates do for what they refuse.
    std::vector<TopoDS_Shape> pieces;
    TopoDS_Shape copy;
    try {
        copy = placed.IsSame(shape) ? BRepBuilderAPI_Copy(shape, true, false).Shape() : placed;
        pieces = internal::SplitSolidCore(copy, performInterferenceCheck, sewComplexHoles,
                                          sewComplexHoles && useBooleanOperations);
    } catch (const Standard_Failure&) {
        pieces = {shape};
    }
    if (pieces.empty()) {
        // Nothing came out (every piece turned out inside-out): keep the solid.
        pieces = {shape};
    }
    // A split is returned only when its pieces stand for the solid: valid and, once
    // every opening is sewn and overlaps are cut, closed and of the solid's volume.
    // Otherwise the solid comes back whole, as for a kernel failure: less split, never
    // wrong. Without sewing, pieces are open by request and are not judged; a solid that
    // gave one piece is its own copy and has passed the gates.
    const bool whole = pieces.size() == 1 && (pieces.front().IsSame(shape) || pieces.front().IsSame(copy));
    if (sewComplexHoles && !whole) {
        bool sound = false;
        try {
            sound = internal::ArePiecesSound(outerShell, pieces, useBooleanOperations);
        } catch (const Standard_Failure&) {
            sound = false;
        }
        if (!sound) {
            pieces = {shape};
        }
    }
    return ShapesToBodyList(pieces);
}

} // namespace vorna
