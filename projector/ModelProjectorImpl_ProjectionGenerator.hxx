// Base of the projection generators: the objects that do the work behind the projector.
//
// A generator prepares a loaded model once (LoadModel), projects it onto a plane on
// request (Perform) and builds a new projected model from the outcome of the last
// projection (Result). The projector drives it in this order: it hands the generator
// its parameters handle (SetParameters), calls LoadModel once, then Perform followed
// by Result for each plane; Perform is called only while IsLoaded is true.
#ifndef VORNA_MODELPROJECTORIMPL_PROJECTIONGENERATOR_HXX
#define VORNA_MODELPROJECTORIMPL_PROJECTIONGENERATOR_HXX

#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_ProjectedModel;

class ModelProjectorImpl_ProjectionGenerator
{
public:
    // Not loaded, default parameters, no body names.
    ModelProjectorImpl_ProjectionGenerator() = default;
    ModelProjectorImpl_ProjectionGenerator(const ModelProjectorImpl_ProjectionGenerator&) = delete;
    ModelProjectorImpl_ProjectionGenerator& operator=(const ModelProjectorImpl_ProjectionGenerator&) = delete;
    virtual ~ModelProjectorImpl_ProjectionGenerator();

    // Prepares everything that does not depend on the plane. A concrete generator
    // sets the loaded flag (SetLoaded) as its last step, and only on success.
    virtual void LoadModel(const ModelData_Model& model) = 0;

    // Projects the prepared model onto the plane and keeps the outcome, replacing
    // the outcome of the previous call.
    virtual void Perform(const ModelData_Plane& plane) = 0;

    // A new result built from the outcome of the last Perform; the generator keeps
    // nothing of it.
    virtual std::shared_ptr<ModelProjectorImpl_ProjectedModel> Result() = 0;

    // The parameters handle; the projector replaces it by its own before LoadModel,
    // so the generator shares the caller's parameters object.
    const ModelProjector_ProjectorParameters& Parameters() const { return myParameters; }
    void SetParameters(const ModelProjector_ProjectorParameters& parameters) { myParameters = parameters; }

    bool IsLoaded() const { return myIsLoaded; }

    // Position i names the generator's body i (a B-rep body or a triangle set).
    const std::vector<Base_String>& BodyNames() const { return myBodyNames; }

    // The former that names bodies: the parameters' former, or a new built-in
    // (default) former when the parameters hold none. Generators name bodies
    // through this, never through the parameters' pointer directly.
    std::shared_ptr<ModelProjector_BodyNameFormer> BodyNameFormer() const;

protected:
    // Called by a concrete generator at the end of a successful LoadModel; never cleared.
    void SetLoaded() { myIsLoaded = true; }

    ModelProjector_ProjectorParameters myParameters;
    bool myIsLoaded = false;
    std::vector<Base_String> myBodyNames;
};

} // namespace internal
} // namespace vorna

#endif
