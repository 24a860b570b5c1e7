#include "VornaBenchStages_MeshProjection.hxx"

#include "ModelProjectorImpl_PolyProjectionGenerator.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

namespace vorna {
namespace bench {

std::shared_ptr<const std::vector<ModelData_Curve2d>> ProjectMesh(const ModelData_Model& model, bool concurrency,
                                                                  const gp_Dir& direction)
{
    ModelProjector_ProjectorParameters parameters;
    parameters.SetAllowConcurrency(concurrency);
    internal::ModelProjectorImpl_PolyProjectionGenerator generator;
    generator.SetParameters(parameters);
    generator.LoadModel(model);
    generator.Perform(
        ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(direction.X(), direction.Y(), direction.Z())));
    const std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> result = generator.Result();
    // Shares ownership with the result: no copy of its curves.
    return {result, &result->Curves()};
}

} // namespace bench
} // namespace vorna
