// Removal of the B-rep faces that cannot be seen from outside the model.
#ifndef VORNA_MODELSIMPLIFIER_INTERNALFACESREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIER_INTERNALFACESREMOVERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_InternalFacesRemoverTool;
}

// Removes the faces buried inside other bodies or inside closed cavities. Every face
// occurrence casts rays from sample points spread over it (LinearTolerance apart) in
// directions AngularTolerance apart: into the outward hemisphere for a face of a closed
// shell, all around otherwise. A face is kept when at least one ray escapes without
// meeting another face. The shells that lose faces are regrouped into open shells; a
// solid that loses no face stays as it is.
//
// With PreserveSharing (the default) a part used several times stays shared and keeps a
// face as soon as one occurrence sees it; without it every occurrence is rebuilt on its
// own. Bodies that the predicate refuses (CanSimplifyShape) pass through unchanged and
// block no ray; a closed shell with a visible face that the predicate forbids to split
// (CanSplitShape) keeps all of its faces. So do bodies with non-finite geometry (a
// location, vertex, curve or surface holding a NaN or infinite value): they pass
// through unchanged and block no ray. The rebuilt parts carry only their B-rep;
// mesh-only parts keep their meshes. The input model is not changed: triangulations the
// tool needs are removed again from the faces that had none.
class ModelSimplifier_InternalFacesRemoverTool : public ModelSimplifier_SimplifierTool
{
public:
    // AngularTolerance 0.28, LinearTolerance 0.01 (relative), PreserveSharing true,
    // AllowConcurrency true.
    ModelSimplifier_InternalFacesRemoverTool();
    ~ModelSimplifier_InternalFacesRemoverTool() override;

    // Throws std::invalid_argument on a null model, and if AngularTolerance or
    // LinearTolerance is NaN, infinite, 0 or negative, or AngularTolerance is above pi
    // (the message names it). A model with nothing in it comes back empty; bodies with
    // non-finite geometry are passed through unchanged.
    ModelData_Model Perform(const ModelData_Model& model) const override;

    // Angular spacing of the ray directions, in radians: a finite number > 0 and <= pi,
    // else Perform throws std::invalid_argument. Values below 0.05 work as 0.05, which
    // bounds the rays per sample point (some 1600) and keeps grazing rays from slipping
    // between the triangles of the faces around a buried face.
    double AngularTolerance() const;
    void SetAngularTolerance(double tolerance);

    // Spacing of the sample points: a fraction of the model box's diagonal when
    // IsLinearToleranceRelative, else a length. A finite number > 0, else Perform throws
    // std::invalid_argument. Spacings below 0.002 of the model box's diagonal work as
    // that, which bounds the sample points of a face (some 10^5 for a face of the
    // model's size) and so the time and memory.
    double LinearTolerance() const;
    void SetLinearTolerance(double tolerance);

    bool IsLinearToleranceRelative() const;
    void SetIsLinearToleranceRelative(bool relative);

    bool PreserveSharing() const;
    void SetPreserveSharing(bool preserve);

    // Cast the rays of several faces at once; the result does not depend on it.
    bool AllowConcurrency() const;
    void SetAllowConcurrency(bool allow);

private:
    internal::ModelSimplifierImpl_InternalFacesRemoverTool* Impl() const;
};

} // namespace vorna

#endif
