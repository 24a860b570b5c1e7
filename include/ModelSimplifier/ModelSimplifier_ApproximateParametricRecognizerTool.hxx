// Replacement of closed shells by fitted prisms, full cylinders and cone frustums.
#ifndef VORNA_MODELSIMPLIFIER_APPROXIMATEPARAMETRICRECOGNIZERTOOL_HXX
#define VORNA_MODELSIMPLIFIER_APPROXIMATEPARAMETRICRECOGNIZERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include <memory>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_ApproximateParametricRecognizerTool;
}

// Replaces every closed shell of every B-rep body by simple solids fitted to it: prisms
// swept from planar faces into the material (as deep as the opposite faces, or the side
// faces, and a voxel grid of the shell, say), and full cylinders and cone frustums built
// on faces that are a whole turn of a cylinder or a cone (also when that surface is given
// as a B-spline or a swept surface within tolerance of one). Faces that no primitive
// replaces stay together in one compound of faces, added before the solids (none when
// every face was replaced); blend faces (fillets and the like) are dropped. A body with
// no bounded closed shell (open shells, free faces, half-spaces, loose edges and
// vertices, wireframe and acorn bodies) passes through unchanged as one body, and so
// does a body with non-finite geometry (a location, vertex, curve or surface holding a
// NaN or infinite value); what a body holds besides its fitted shells comes back
// together as one more body. Mesh-only parts come back with their meshes.
//
// The result is an approximation for visualisation and coarse analysis, not a valid
// solid model of the input: fitted solids may overlap, and the compound of remaining
// faces is not sewn to them. The tool has no parameters and consults no shape predicate.
// The input model is never changed, except that planar faces without a triangulation are
// given one. The result is the same on every run.
class ModelSimplifier_ApproximateParametricRecognizerTool : public ModelSimplifier_SimplifierTool
{
public:
    ModelSimplifier_ApproximateParametricRecognizerTool();
    ~ModelSimplifier_ApproximateParametricRecognizerTool() override;

    // Throws std::invalid_argument on a null model (the tool has no parameters). A model
    // with nothing in it comes back empty; bodies with non-finite geometry are passed
    // through unchanged. Geometry-kernel and allocation exceptions propagate (the input
    // model is then unchanged).
    ModelData_Model Perform(const ModelData_Model& model) const override;

private:
    std::shared_ptr<internal::ModelSimplifierImpl_ApproximateParametricRecognizerTool> myRecognizer;
};

} // namespace vorna

#endif
