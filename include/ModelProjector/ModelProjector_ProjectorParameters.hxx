// Switches of the model projector, read by its projection generators.
#ifndef VORNA_MODELPROJECTOR_PROJECTORPARAMETERS_HXX
#define VORNA_MODELPROJECTOR_PROJECTORPARAMETERS_HXX

#include <Base/Base_Allocator.hxx>

#include <cstdint>
#include <memory>

namespace vorna {

class ModelProjector_BodyNameFormer;

namespace internal {
class ModelProjectorImpl_ProjectorParameters;
}

// A handle: copies share one parameters object, so a change made through any copy is
// seen through all of them, including by a projector (and its loaded generator) that
// holds the handle. Setters store values unchanged; the projector checks them where it
// reads them (SmoothEdgeAngle below).
class ModelProjector_ProjectorParameters
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Which representation the projector prefers when a model has both. Only
    // PreferPoly (1) is tested for; every other value prefers the B-rep.
    enum ModeType : std::int32_t
    {
        PreferBRep = 0,
        PreferPoly = 1
    };

    // Defaults: no implicit intersections, smooth edges kept, PreferPoly, concurrency
    // allowed, smooth-edge angle 0.5 rad, a new default body-name former.
    ModelProjector_ProjectorParameters();

    // Draw the lines where faces (or triangles) of the model cut through each other.
    bool ProcessImplicitIntersections() const;
    void SetProcessImplicitIntersections(bool value);

    // Leave the smooth (tangent) edges of the exact B-rep out of the result.
    bool DiscardSmoothEdges() const;
    void SetDiscardSmoothEdges(bool value);

    // Read only when a model is loaded, to choose the generator.
    ModeType Mode() const;
    void SetMode(ModeType value);

    // Off: every loop of the generators runs on the calling thread.
    bool AllowConcurrency() const;
    void SetAllowConcurrency(bool value);

    // Radians; mesh edges whose dihedral angle is below it are not drawn. A finite
    // number >= 0; NaN, infinities and negative values make the projector's Perform throw
    // std::invalid_argument.
    double SmoothEdgeAngle() const;
    void SetSmoothEdgeAngle(double value);

    // The former is shared, not copied. A null former makes the generators use the
    // built-in default former.
    std::shared_ptr<ModelProjector_BodyNameFormer>& BodyNameFormer() const;
    void SetBodyNameFormer(const std::shared_ptr<ModelProjector_BodyNameFormer>& former);

private:
    std::shared_ptr<internal::ModelProjectorImpl_ProjectorParameters> myImpl;
};

} // namespace vorna

#endif
