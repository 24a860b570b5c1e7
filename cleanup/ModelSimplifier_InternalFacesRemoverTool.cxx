// Internal-faces removal: face records and the triangle hierarchy over the whole model,
// the visibility rays of every face occurrence, then the rebuild without the faces that
// no ray could leave.
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>

#include "AdvancedGeomImpl_ParameterChecks.hxx"
#include "ModelSimplifierImpl_ExactBoxScope.hxx"
#include "ModelSimplifierImpl_FaceBVH.hxx"
#include "ModelSimplifierImpl_FaceVisibility.hxx"
#include "ModelSimplifierImpl_InternalFacesRemoverTool.hxx"
#include "ModelSimplifierImpl_InvisibleFaceFilter.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace vorna {

using internal::ModelSimplifierImpl_InternalFacesRemoverTool;

ModelSimplifier_InternalFacesRemoverTool::ModelSimplifier_InternalFacesRemoverTool()
    : ModelSimplifier_SimplifierTool(std::allocate_shared<ModelSimplifierImpl_InternalFacesRemoverTool>(
          Base_Allocator<ModelSimplifierImpl_InternalFacesRemoverTool>()))
{
}

ModelSimplifier_InternalFacesRemoverTool::~ModelSimplifier_InternalFacesRemoverTool() = default;

ModelSimplifierImpl_InternalFacesRemoverTool* ModelSimplifier_InternalFacesRemoverTool::Impl() const
{
    // Unchecked, and valid because the constructor stores an object of this type.
    return static_cast<ModelSimplifierImpl_InternalFacesRemoverTool*>(myImpl.get());
}

double ModelSimplifier_InternalFacesRemoverTool::AngularTolerance() const
{
    return Impl()->AngularTolerance;
}
void ModelSimplifier_InternalFacesRemoverTool::SetAngularTolerance(double tolerance)
{
    // Accepted as given; the range is checked in Perform, so a bad angle shows up there and not
    // here.
    Impl()->AngularTolerance = tolerance;
}

double ModelSimplifier_InternalFacesRemoverTool::LinearTolerance() const
{
    return Impl()->LinearTolerance;
}
void ModelSimplifier_InternalFacesRemoverTool::SetLinearTolerance(double tolerance)
{
    Impl()->LinearTolerance = tolerance;
}

bool ModelSimplifier_InternalFacesRemoverTool::IsLinearToleranceRelative() const
{
    return Impl()->IsLinearToleranceRelative;
}
void ModelSimplifier_InternalFacesRemoverTool::SetIsLinearToleranceRelative(bool relative)
{
    // When true, LinearTolerance is a fraction of ModelScale: 0.01 with a scale of 200 gives a
    // spacing of 2.
    Impl()->IsLinearToleranceRelative = relative;
}

bool ModelSimplifier_InternalFacesRemoverTool::PreserveSharing() const
{
    return Impl()->PreserveSharing;
}
void ModelSimplifier_InternalFacesRemoverTool::SetPreserveSharing(bool preserve)
{
    Impl()->PreserveSharing = preserve;
}

bool ModelSimplifier_InternalFacesRemoverTool::AllowConcurrency() const
{
    return Impl()->AllowConcurrency;
}
void ModelSimplifier_InternalFacesRemoverTool::SetAllowConcurrency(bool allow)
{
    Impl()->AllowConcurrency = allow;
}

ModelData_Model ModelSimplifier_InternalFacesRemoverTool::Perform(const ModelData_Model& model) const
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_InternalFacesRemoverTool::Perform: null model");
    }
    ModelSimplifierImpl_InternalFacesRemoverTool& tool = *Impl();
    internal::AdvancedGeomImpl_CheckFinitePositive(tool.LinearTolerance,
                                                   "ModelSimplifier_InternalFacesRemoverTool: LinearTolerance");
    internal::AdvancedGeomImpl_CheckFinitePositive(tool.AngularTolerance,
                                                   "ModelSimplifier_InternalFacesRemoverTool: AngularTolerance");
    if (tool.AngularTolerance > M_PI) {
        throw std::invalid_argument("ModelSimplifier_InternalFacesRemoverTool: AngularTolerance must be <= pi");
    }

    {
        // The model's exact box sizes the rays: its face boxes are measured in parallel
        // first, or taken from the pipeline's cache.
        internal::ModelSimplifierImpl_ExactBoxScope boxes;
        boxes.Measure(model, tool.AllowConcurrency);
        internal::PrepareFaceBVH(tool, model);
        const double spacing =
            tool.IsLinearToleranceRelative ? tool.LinearTolerance * tool.ModelScale : tool.LinearTolerance;
        internal::ComputeFaceVisibility(tool, spacing);
    }

    internal::ModelSimplifierImpl_InvisibleFaceFilter::FacePredicate isKept;
    std::unordered_map<const TopoDS_TShape*, bool> merged;
    if (tool.PreserveSharing) {
        // A face shared by several occurrences stays as soon as one of them sees it.
        for (const auto& item : tool.FaceVisibility) {
            merged[item.first.TShape] = merged[item.first.TShape] || item.second;
        }
        isKept = [&merged](const TopoDS_Face& face, const gp_Trsf&) {
            const auto found = merged.find(face.TShape().get());
            return found == merged.end() || found->second;
        };
    } else {
        isKept = [&tool](const TopoDS_Face& face, const gp_Trsf& trsf) {
            const auto found = tool.FaceVisibility.find(internal::MakePlacedFace(face, trsf));
            return found == tool.FaceVisibility.end() || found->second;
        };
    }
    internal::ModelSimplifierImpl_InvisibleFaceFilter filter(isKept, &tool.RefusedBodies);
    return internal::ModelSimplifierImpl_RebuildModel(tool.WorkingModel, filter, !tool.PreserveSharing);
}

} // namespace vorna
