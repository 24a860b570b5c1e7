// The data of a projection result, shared by every handle to the result.
#ifndef VORNA_MODELPROJECTORIMPL_PROJECTEDMODEL_HXX
#define VORNA_MODELPROJECTORIMPL_PROJECTEDMODEL_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_Curve2d.hxx>
#include <ModelData/ModelData_Plane.hxx>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vorna {
namespace internal {

// The projected curves in the (u, v) coordinates of the projection plane, their grouping
// by body name and the plane. A curve index is a position in Curves(); each group lists
// indices without duplicates, in the order the generator added them; a curve may belong
// to no group. Never changes after construction.
class ModelProjectorImpl_ProjectedModel
{
public:
    using CurveGroups = std::unordered_map<Base_String, std::vector<std::size_t>, Base_StringHash>;

    // The empty result: no groups, no curves, a null plane.
    ModelProjectorImpl_ProjectedModel() = default;
    // Built by a generator's Result; pass rvalues to hand the containers over.
    ModelProjectorImpl_ProjectedModel(CurveGroups groups, std::vector<ModelData_Curve2d> curves, ModelData_Plane plane)
        : myGroups(std::move(groups)), myCurves(std::move(curves)), myPlane(std::move(plane))
    {
    }

    const CurveGroups& Groups() const { return myGroups; }
    const std::vector<ModelData_Curve2d>& Curves() const { return myCurves; }
    const ModelData_Plane& Plane() const { return myPlane; }

private:
    CurveGroups myGroups;
    std::vector<ModelData_Curve2d> myCurves;
    ModelData_Plane myPlane;
};

// A new empty result (no groups, no curves, a null plane).
std::shared_ptr<ModelProjectorImpl_ProjectedModel> CreateEmptyProjectedModel();

} // namespace internal
} // namespace vorna

#endif
