// The splitter's entry point: the gates, then the split of the solid.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AlgoSplitter_SplitDriver.hxx"
#include "AlgoSplitter_SplitGates.hxx"

#include <ModelData/ModelData_ShapeFactory.hxx>

#include <BRepBuilderAPI_Copy.hxx>
#include <Standard_Failure.hxx>

#include <stdexcept>
#include <vector>

namespace vorna {

namespace {

ModelData_BodyList ShapesToBodyList(const std::vector<TopoDS_Shape>& shapes)
{
    ModelData_BodyList bodies;
    for (const TopoDS_Shape& shape : shapes) {
        bodies.Append(ModelData_Body::Cast(ModelData_ShapeFactory::CreateRoot(shape)));
    }
    return bodies;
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
    if (!internal::AdvancedGeomImpl_HasFiniteGeometry(shape) || internal::SplittableOuterShell(shape).IsNull()) {
        return ShapesToBodyList({shape});
    }
    // The split works on a copy of the geometry, so the input is never changed. A
    // kernel failure on this solid leaves it whole, as the gates do for what they refuse.
    std::vector<TopoDS_Shape> pieces;
    try {
        const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, true, false).Shape();
        pieces = internal::SplitSolidCore(copy, performInterferenceCheck, sewComplexHoles,
                                          sewComplexHoles && useBooleanOperations);
    } catch (const Standard_Failure&) {
        pieces = {shape};
    }
    if (pieces.empty()) {
        // Nothing came out (every piece turned out inside-out): keep the solid.
        pieces = {shape};
    }
    return ShapesToBodyList(pieces);
}

} // namespace vorna
