// Removal of small holes from the B-rep bodies of a model.
#ifndef VORNA_MODELSIMPLIFIER_HOLEREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIER_HOLEREMOVERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_HoleRemoverTool;
}

// Fills small holes. A hole is an inner loop of a face whose rim edges are all convex
// (the mouth of a drilled hole or a pocket). Every shell is cut into face regions along
// the holes' rims; the regions that are large compared with the shell are kept, the
// small ones (the holes' walls) are dropped, and the rims are closed on the kept side.
// Every ratio is taken against the box of the whole shell:
// - a region is kept when its box diagonal exceeds DiagonalThreshold of the shell's,
//   or its box extent exceeds ExtentThreshold of the shell's along every axis, or its
//   box volume exceeds VolumeThreshold of the shell's, or a large enough piece of its
//   box lies outside the boxes of all other regions; when none passes, the largest is;
// - with PerformInterferenceCheck on, a hole whose closing face would cut through an
//   edge of the region receiving it stays open (the two regions are merged); off, caps
//   are not tested and may cut through the solid itself (a bar through the hole), so
//   turn it off only for bodies known to have nothing crossing their holes.
// A closed shell that would come back open or invalid, or with a passage sealed into a
// void (the small ends of a through bore closed, its large middle kept), is returned
// unchanged. Solids come back as one solid with their void shells. Bodies that the
// predicate refuses, bodies without a finite box (half-spaces), bodies with non-finite
// geometry (a location, vertex, curve or surface holding a NaN or infinite value), and
// wireframe and acorn bodies come back as they are; so does, as one body, a body in
// which no closed shell changes (open shells, unsewn faces, loose edges). Parts with a
// B-rep keep their rebuilt B-rep only (their poly representations are dropped);
// mesh-only parts come back with their meshes. The input model is never changed.
class ModelSimplifier_HoleRemoverTool : public ModelSimplifier_SimplifierTool
{
public:
    // ExtentThreshold 0.02, VolumeThreshold 0.005, DiagonalThreshold 0.05,
    // PerformInterferenceCheck true.
    ModelSimplifier_HoleRemoverTool();
    ~ModelSimplifier_HoleRemoverTool() override;

    // Throws std::invalid_argument on a null model, and if DiagonalThreshold,
    // ExtentThreshold or VolumeThreshold is NaN, infinite or negative (the message names
    // it). A model with nothing in it comes back empty; bodies with non-finite geometry
    // are passed through unchanged.
    ModelData_Model Perform(const ModelData_Model& model) const override;

    // A fraction of the shell box's size: a finite number >= 0 (0 keeps every region,
    // nothing is filled); NaN, infinities and negative values make Perform throw
    // std::invalid_argument.
    double DiagonalThreshold() const;
    void SetDiagonalThreshold(double threshold);

    // A fraction of the shell box's size: a finite number >= 0 (0 keeps every region,
    // nothing is filled); NaN, infinities and negative values make Perform throw
    // std::invalid_argument.
    double ExtentThreshold() const;
    void SetExtentThreshold(double threshold);

    // A fraction of the shell box's size: a finite number >= 0 (0 keeps every region,
    // nothing is filled); NaN, infinities and negative values make Perform throw
    // std::invalid_argument.
    double VolumeThreshold() const;
    void SetVolumeThreshold(double threshold);

    bool PerformInterferenceCheck() const;
    void SetPerformInterferenceCheck(bool check);

private:
    internal::ModelSimplifierImpl_HoleRemoverTool* Impl() const;
};

} // namespace vorna

#endif
