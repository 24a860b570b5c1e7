// The splitter's entry point: the gates, then the split of the solid.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "AlgoSplitter_SplitGates.hxx"

#include <ModelData/ModelData_ShapeFactory.hxx>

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
    if (internal::SplittableOuterShell(shape).IsNull()) {
        return ShapesToBodyList({shape});
    }
    // The split driver (cutting a copy of the solid into pieces and closing their
    // openings, under the three switches) is not built yet: a solid that passes the
    // gates comes back unchanged too.
    (void)performInterferenceCheck;
    (void)sewComplexHoles;
    (void)useBooleanOperations;
    return ShapesToBodyList({shape});
}

} // namespace vorna
