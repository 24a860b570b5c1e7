// Decimation of the triangle meshes of a poly representation or of a whole model.
#ifndef VORNA_MODELSIMPLIFIER_MESHSIMPLIFIER_HXX
#define VORNA_MODELSIMPLIFIER_MESHSIMPLIFIER_HXX

#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>

#include <memory>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_MeshSimplifier;
}

// Reduces the triangle count of every indexed triangle set by quadric edge collapse.
// Each set is first welded (vertices at equal positions become one) and then decimated
// on its own; the strength follows from the parameters and from the size of the meshes
// (the mean edge of their box). Polyline and other poly shapes pass through as the same
// objects; triangle sets left without faces are dropped (a set with faces keeps at least
// a tetrahedron's worth of every connected piece, so only a set without faces after the
// weld is dropped). Corner normals, UV coordinates (one per chart at a moved vertex),
// colours and appearances are carried over. Non-finite vertices, and occurrences whose
// placed box cannot be measured, count for nothing in the size of the meshes. The caller's representations, triangle
// sets and models are never changed.
//
// A handle: copies share the parameters. Perform keeps no state, but the parameters
// object must not change during a Perform.
class ModelSimplifier_MeshSimplifier
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // With new default parameters.
    ModelSimplifier_MeshSimplifier();

    // A new representation, sized by the representation's own box. Throws
    // std::invalid_argument on a null representation; an empty one gives an empty one; a
    // non-finite vertex is kept as it is and counts for nothing in the size.
    ModelData_PolyRepresentation Perform(const ModelData_PolyRepresentation& representation) const;

    // A new model of the same scene graph (the frame's rebuild, shared parts decimated
    // once). Every part keeps its B-rep representation (the same object) and gets its
    // finest poly representation decimated; coarser levels of detail are not carried
    // over. The settings come once from the box of every placed poly representation of
    // the model. Throws std::invalid_argument on a null model (MaxDeviation is checked by
    // its setter). A model with nothing in it comes back empty; B-rep bodies, non-finite
    // ones included, are passed through unchanged, and a non-finite mesh vertex is kept
    // as it is.
    ModelData_Model Perform(const ModelData_Model& model) const;

    // Shares the caller's parameters object (not a copy).
    void SetParameters(const ModelSimplifier_MeshSimplifierParameters& parameters);
    const ModelSimplifier_MeshSimplifierParameters& Parameters() const;

private:
    std::shared_ptr<internal::ModelSimplifierImpl_MeshSimplifier> myImpl;
};

} // namespace vorna

#endif
