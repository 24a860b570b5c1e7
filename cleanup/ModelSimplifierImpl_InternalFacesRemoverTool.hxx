// Implementation object of internal-faces removal: the predicate (from the base), then the
// parameters with their defaults, doubles first, then bools, then the working state of
// the last Perform.
#ifndef VORNA_MODELSIMPLIFIERIMPL_INTERNALFACESREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_INTERNALFACESREMOVERTOOL_HXX

#include "ModelSimplifierImpl_SimplifierTool.hxx"

#include "ModelSimplifierImpl_InternalFacesRecords.hxx"
#include "ModelSimplifierImpl_TriangleBVH.hxx"

#include <ModelData/ModelData_Model.hxx>

#include <TopTools_MapOfShape.hxx>

#include <deque>
#include <memory>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_InternalFacesRemoverTool : public ModelSimplifierImpl_SimplifierTool
{
public:
    double AngularTolerance = 0.28;
    double LinearTolerance = 0.01;
    bool IsLinearToleranceRelative = true;
    bool PreserveSharing = true;
    // Rays are cast for several faces at once; the result is the same either way.
    bool AllowConcurrency = true;

    // Working state, filled by Perform and kept until the next one.
    // The model of the last Perform (a handle to the caller's input model).
    ModelData_Model WorkingModel;
    // Every face occurrence, in collection order.
    std::deque<ModelSimplifierImpl_FaceRecord> Records;
    // Visibility of every placed face that was tested.
    ModelSimplifierImpl_FaceVisibilityMap FaceVisibility;
    // The bodies the predicate refused (in some occurrence): they pass through unchanged.
    TopTools_MapOfShape RefusedBodies;
    // One hierarchy over the triangles of every recorded face.
    std::unique_ptr<ModelSimplifierImpl_TriangleBVH> BVH;
    // The diagonal of the model's box (1 when it has none): scale of the ray tolerances.
    double ModelScale = 1.0;
};

} // namespace internal
} // namespace vorna

#endif
