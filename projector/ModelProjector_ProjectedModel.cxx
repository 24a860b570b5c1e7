// The projection result's accessors and its conversion into a drawing.
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>

#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Axis2Placement2d.hxx>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace vorna {

ModelProjector_ProjectedModel::ModelProjector_ProjectedModel(
    std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> impl)
    : myImpl(std::move(impl))
{
    // The other methods dereference myImpl without a check, so a null argument is replaced by an
    // empty result here.
    if (!myImpl) {
        myImpl = internal::CreateEmptyProjectedModel();
    }
}

const ModelData_Plane& ModelProjector_ProjectedModel::ProjectionPlane() const
{
    return myImpl->Plane();
}

ModelData_Drawing ModelProjector_ProjectedModel::ToDrawing() const
{
    // The standard placement: the drawing's coordinates are the plane coordinates.
    const ModelData_Axis2Placement2d placement(ModelData_Point2d::Origin(), ModelData_Direction2d::XDir(), true);
    ModelData_DrawingSheet sheet;
    ModelData_DrawingView view(placement);
    std::vector<Base_String> names;
    names.reserve(myImpl->Groups().size());

    // The sets in the order the generator drew them (by their first curve; sets without
    // curves last, by name), not in the hash order of the group names: those start with
    // the model's identifier, so the hash order changes from one model to the next and
    // the same model would give its sets in another order each run.
    using Group = internal::ModelProjectorImpl_ProjectedModel::CurveGroups::value_type;
    std::vector<std::pair<std::size_t, const Group*>> groups; // (first curve, group)
    groups.reserve(myImpl->Groups().size());
    for (const Group& group : myImpl->Groups()) {
        const std::size_t first = group.second.empty() ? std::numeric_limits<std::size_t>::max()
                                                       : *std::min_element(group.second.begin(), group.second.end());
        groups.emplace_back(first, &group);
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->first < b.second->first;
    });

    const std::vector<ModelData_Curve2d>& curves = myImpl->Curves();
    for (const auto& entry : groups) {
        const Group& group = *entry.second;
        ModelData_DrawingCurveSet curveSet;
        for (const std::size_t index : group.second) {
            curveSet.AddCurve(curves.at(index));
        }
        view.Add(curveSet);
        names.push_back(group.first);
    }
    sheet.AddView(view);
    sheet.SetCurveSetNames(names);
    return ModelData_Drawing(sheet);
}

// --- curve iterator --------------------------------------------------------------

// Holds the result it walks, so that an iterator over a temporary result is safe.
class ModelProjector_ProjectedModel::CurveIterator::Impl
{
public:
    explicit Impl(std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> model) : Model(std::move(model)) {}

    std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> Model;
    std::size_t Position = 0;
};

// Shares ownership of the model's result rather than copying its curves; the walk starts at
// position 0.
ModelProjector_ProjectedModel::CurveIterator::CurveIterator(const ModelProjector_ProjectedModel& model)
    : myImpl(std::make_shared<Impl>(model.myImpl))
{
}

bool ModelProjector_ProjectedModel::CurveIterator::HasNext() const
{
    return myImpl->Position < myImpl->Model->Curves().size();
}

// The method is const yet advances the walk, because the position lives in the separate Impl
// object.
const ModelData_Curve2d& ModelProjector_ProjectedModel::CurveIterator::Next() const
{
    const std::vector<ModelData_Curve2d>& curves = myImpl->Model->Curves();
    // Tested before the increment, so a call at the end throws and leaves the position as it was.
    if (myImpl->Position >= curves.size()) {
        throw std::out_of_range("ModelProjector_ProjectedModel::CurveIterator::Next: no curve left");
    }
    return curves[myImpl->Position++];
}

} // namespace vorna
