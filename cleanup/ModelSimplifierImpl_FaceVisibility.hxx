// The visibility test of internal-faces removal: rays from every face occurrence
// against the triangles of all the others.
#ifndef VORNA_MODELSIMPLIFIERIMPL_FACEVISIBILITY_HXX
#define VORNA_MODELSIMPLIFIERIMPL_FACEVISIBILITY_HXX

#include "ModelSimplifierImpl_InternalFacesRemoverTool.hxx"
#include "ModelSimplifierImpl_VisibilityRays.hxx"

#include <cstdint>
#include <vector>

namespace vorna {
namespace internal {

// Counters of one visibility run.
struct ModelSimplifierImpl_VisibilityStats
{
    std::uint64_t Rays = 0;
    std::uint64_t TriangleTests = 0;
};

// Whether some ray escapes: it meets no triangle of another face occurrence with
// t > -1e-9 (relative to the model's size). A hit at t close to 0 on a triangle facing
// the same way as the face at the origin does not block (a coincident copy of the
// face), while one facing the other way does (a contact face).
bool IsAnyRayEscaping(const ModelSimplifierImpl_TriangleBVH& bvh, const std::vector<ModelSimplifierImpl_Ray>& rays,
                      int faceOccurrence, double scale, ModelSimplifierImpl_VisibilityStats* stats = nullptr);

// Fills the tool's face visibility map from its records and hierarchy (PrepareFaceBVH):
// rays from sample points `spacing` apart (at least 0.002 of the model's size) in
// directions the tool's AngularTolerance apart (at least 0.05) for every record, cast for several records at
// once when concurrency is allowed (same result either way); then, in record order, the
// closed shells with a visible face that the predicate forbids to split keep all faces.
// Faces without samples are visible.
void ComputeFaceVisibility(ModelSimplifierImpl_InternalFacesRemoverTool& tool, double spacing,
                           ModelSimplifierImpl_VisibilityStats* stats = nullptr);

} // namespace internal
} // namespace vorna

#endif
