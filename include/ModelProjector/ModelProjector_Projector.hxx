// Projects a model onto planes, with hidden lines removed, into 2D curves or a drawing.
#ifndef VORNA_MODELPROJECTOR_PROJECTOR_HXX
#define VORNA_MODELPROJECTOR_PROJECTOR_HXX

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <memory>

namespace vorna {

namespace internal {
class ModelProjectorImpl_Projector;
}

// Load a model once, then project it onto any number of planes. At load time the
// projector picks the exact B-rep or the mesh projection by the model's representations
// and the parameters' Mode, and prepares everything that does not depend on the plane.
//
// A handle: copies share one projector. One projector must not run two calls at once;
// with AllowConcurrency on, its loops run on worker threads and return when all are done.
class ModelProjector_Projector
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Default parameters, nothing loaded.
    ModelProjector_Projector();

    // Prepares the model for projection; the model is shared, never changed. A model
    // with no B-rep and no triangle mesh in any part changes nothing: the previously
    // loaded model stays loaded. Exceptions of the preparation pass to the caller and
    // leave nothing loaded. Throws std::invalid_argument on a null model (what was
    // loaded stays loaded), and, when the B-rep is projected, on a shape with non-finite
    // geometry (a location, vertex, curve or surface holding a NaN or infinite value:
    // nothing is loaded then); the mesh projection leaves the edges at a non-finite
    // vertex out of the drawing instead.
    void LoadModel(const ModelData_Model& model);

    // The projection of the loaded model onto the plane; the empty result (no curves, a
    // null plane) when nothing is loaded. While a model is loaded, throws
    // std::invalid_argument on a null plane, and if the loaded parameters' SmoothEdgeAngle
    // is NaN, infinite or negative (the message names it).
    ModelProjector_ProjectedModel Perform(const ModelData_Plane& plane);

    // Projects the loaded model (never `target`) and replaces the drawing of `target` by
    // the projection's drawing (ModelProjector_ProjectedModel::ToDrawing); nothing else
    // of `target` is read or changed. Throws std::invalid_argument on a null `target`
    // (before projecting), and as Perform(plane) does.
    void Perform(const ModelData_Plane& plane, ModelData_Model& target);

    // Stores the handle (shared, not copied). A model already loaded keeps projecting with
    // the parameters it was loaded with; the new ones take effect at the next LoadModel.
    void SetParameters(const ModelProjector_ProjectorParameters& parameters);
    // Changes made through (a copy of) this handle reach the loaded generator.
    const ModelProjector_ProjectorParameters& Parameters() const;

private:
    std::shared_ptr<internal::ModelProjectorImpl_Projector> myImpl;
};

} // namespace vorna

#endif
