// The parameters object that ModelProjector_ProjectorParameters handles share.
#ifndef VORNA_MODELPROJECTORIMPL_PROJECTORPARAMETERS_HXX
#define VORNA_MODELPROJECTORIMPL_PROJECTORPARAMETERS_HXX

#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <memory>

namespace vorna {
namespace internal {

class ModelProjectorImpl_ProjectorParameters
{
public:
    bool ProcessImplicitIntersections = false;
    bool DiscardSmoothEdges = false;
    ModelProjector_ProjectorParameters::ModeType Mode = ModelProjector_ProjectorParameters::PreferPoly;
    bool AllowConcurrency = true;
    double SmoothEdgeAngle = 0.5;
    // One default former per parameters object.
    std::shared_ptr<ModelProjector_BodyNameFormer> BodyNameFormer = std::make_shared<ModelProjector_BodyNameFormer>();
};

} // namespace internal
} // namespace vorna

#endif
