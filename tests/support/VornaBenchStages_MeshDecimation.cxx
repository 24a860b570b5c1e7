#include "VornaBenchStages_MeshDecimation.hxx"

#include "ModelSimplifierImpl_DecimationSettings.hxx"
#include "ModelSimplifierImpl_QuadricDecimator.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_Transformation.hxx>

namespace vorna {
namespace bench {

ModelData_IndexedTriangleSet DecimateToRatio(const ModelData_IndexedTriangleSet& mesh,
                                             const ModelSimplifier_MeshSimplifierParameters& parameters,
                                             double targetRatio)
{
    ModelData_PolyRepresentation rep;
    rep.Add(mesh);
    ModelData_Box box;
    ModelAlgo_BoundingBox::Compute(rep, ModelData_Transformation(), box);
    internal::ModelSimplifierImpl_DecimationSettings settings = internal::MakeDecimationSettings(box, parameters);
    settings.TargetRatio = targetRatio;
    return internal::ModelSimplifierImpl_QuadricDecimator::Decimate(settings, mesh.Clone());
}

} // namespace bench
} // namespace vorna
