#include "VornaBenchStages_BRepProjection.hxx"

#include "../projector/BRepProjectionTestSupport.hxx"
#include "ModelProjectorImpl_BRepProjectionGenerator.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

namespace vorna {
namespace bench {

struct BRepProjectionRun::Impl
{
    internal::ModelProjectorImpl_BRepProjectionGenerator Generator;
};

BRepProjectionRun::BRepProjectionRun(const ModelData_Model& model, const gp_Dir& direction, bool concurrency)
{
    ModelProjector_ProjectorParameters parameters;
    parameters.SetAllowConcurrency(concurrency);
    auto impl = std::make_shared<Impl>();
    impl->Generator.SetParameters(parameters);
    impl->Generator.LoadModel(model);
    impl->Generator.Perform(test::ViewPlane(direction));
    myImpl = impl;
}

std::size_t BRepProjectionRun::CurveCount() const
{
    return myImpl->Generator.Result()->Curves().size();
}

double BRepProjectionRun::VisibleLength() const
{
    return test::VisibleLength(*myImpl->Generator.Result());
}

RayCastShares BRepProjectionRun::JudgeByRayCast(const gp_Dir& direction) const
{
    const test::RayCastJudgement judged = test::JudgeByRayCast(myImpl->Generator, myImpl->Generator.Shape(), direction);
    RayCastShares shares;
    shares.Visible = judged.Visible;
    shares.DrawnHidden = judged.DrawnHidden;
    shares.MissedVisible = judged.MissedVisible;
    return shares;
}

} // namespace bench
} // namespace vorna
