// The mesh simplifier as a model-level tool, for pipelines.
#ifndef VORNA_MODELSIMPLIFIER_MESHSIMPLIFIERTOOL_HXX
#define VORNA_MODELSIMPLIFIER_MESHSIMPLIFIERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include <memory>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_MeshSimplifierTool;
}

// Runs ModelSimplifier_MeshSimplifier::Perform on the model. The tool consults no shape
// predicate: SetShapePredicate has no effect on it.
class ModelSimplifier_MeshSimplifierTool : public ModelSimplifier_SimplifierTool
{
public:
    // With a simplifier of default parameters.
    ModelSimplifier_MeshSimplifierTool();
    ~ModelSimplifier_MeshSimplifierTool() override;

    // As ModelSimplifier_MeshSimplifier::Perform(model): throws std::invalid_argument on
    // a null model (MaxDeviation is checked by its setter). A model with nothing in it
    // comes back empty; B-rep bodies, non-finite ones included, are passed through
    // unchanged, and a non-finite mesh vertex is kept as it is.
    ModelData_Model Perform(const ModelData_Model& model) const override;

    // Forwarded to the held simplifier: shares the caller's parameters object.
    void SetParameters(const ModelSimplifier_MeshSimplifierParameters& parameters);
    const ModelSimplifier_MeshSimplifierParameters& Parameters() const;

private:
    std::shared_ptr<internal::ModelSimplifierImpl_MeshSimplifierTool> myToolImpl;
};

} // namespace vorna

#endif
