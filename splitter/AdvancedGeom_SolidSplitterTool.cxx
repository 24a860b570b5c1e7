// The solid splitter over a model: a part processor that splits every solid of a part's
// B-rep, run through the model-rebuild frame in shared mode.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>
#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AdvancedGeomImpl_PartProcessor.hxx"
#include "AdvancedGeomImpl_SolidSplitterTool.hxx"
#include "ModelSimplifierImpl_PassMeshesThrough.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"
#include "ModelSimplifierImpl_SubshapeAttributes.hxx"

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_ShapeFactory.hxx>

#include <TopExp_Explorer.hxx>

#include <stdexcept>

namespace vorna {

namespace {

using internal::AdvancedGeomImpl_SolidSplitterTool;

class SolidSplitProcessor : public internal::AdvancedGeomImpl_PartProcessor
{
public:
    explicit SolidSplitProcessor(const AdvancedGeomImpl_SolidSplitterTool& tool)
        : myPerformInterferenceCheck(tool.PerformInterferenceCheck), mySewComplexHoles(tool.SewComplexHoles),
          myUseBooleanOperations(tool.UseBooleanOperations)
    {
    }

    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation& /*trsf*/) override
    {
        ModelData_Part result;
        const ModelData_BRepRepresentation brep = source.BRepRepresentation();
        if (brep.IsNull()) {
            // A mesh-only part has no solid to split: its meshes pass through.
            internal::PassMeshesThrough(source, result);
            return result;
        }
        const bool hasAttributes = brep.HasSubshapes();
        ModelData_BRepRepresentation split;
        AdvancedGeom_SolidSplitter splitter;
        for (const ModelData_Body& body : brep.Get()) {
            const ModelData_ShapeType firstKind = ModelData_NextShapeType(body.Type());
            // Only solids are split; a body with non-finite geometry stays as it is.
            if (body.BodyType() != ModelData_BT_Solid || !internal::AdvancedGeomImpl_HasFiniteGeometry(body.ToOCC())) {
                const ModelData_Body added = split.Add(body);
                if (hasAttributes) {
                    internal::CopySubshapeAttributes(brep, body, split, added, firstKind);
                }
                continue;
            }
            for (TopExp_Explorer it(body.ToOCC(), TopAbs_SOLID); it.More(); it.Next()) {
                const ModelData_Solid solid = ModelData_Solid::Cast(ModelData_ShapeFactory::Create(it.Current()));
                const ModelData_BodyList pieces =
                    splitter.Split(solid, myPerformInterferenceCheck, mySewComplexHoles, myUseBooleanOperations);
                for (const ModelData_Body& piece : pieces) {
                    const ModelData_Body added = split.Add(piece);
                    if (hasAttributes) {
                        internal::CopySubshapeAttributes(brep, body, split, added, firstKind);
                    }
                }
            }
        }
        result.AddRepresentation(split);
        return result;
    }

private:
    bool myPerformInterferenceCheck;
    bool mySewComplexHoles;
    bool myUseBooleanOperations;
};

} // namespace

// The implementation object starts from its member defaults, with all three switches on.
AdvancedGeom_SolidSplitterTool::AdvancedGeom_SolidSplitterTool()
    : mySplitterImpl(std::allocate_shared<AdvancedGeomImpl_SolidSplitterTool>(
          Base_Allocator<AdvancedGeomImpl_SolidSplitterTool>()))
{
}

AdvancedGeom_SolidSplitterTool::~AdvancedGeom_SolidSplitterTool()
{
    mySplitterImpl.reset();
    myImpl.reset();
}

// The processor is built anew on each call, so the switches as they stand at that moment apply to
// the whole model.
ModelData_Model AdvancedGeom_SolidSplitterTool::Perform(const ModelData_Model& model) const
{
    if (model.IsNull()) {
        throw std::invalid_argument("AdvancedGeom_SolidSplitterTool::Perform: null model");
    }
    SolidSplitProcessor processor(*mySplitterImpl);
    return internal::ModelSimplifierImpl_RebuildModel(model, processor, false);
}

bool AdvancedGeom_SolidSplitterTool::PerformInterferenceCheck() const
{
    return mySplitterImpl->PerformInterferenceCheck;
}
void AdvancedGeom_SolidSplitterTool::SetPerformInterferenceCheck(bool check)
{
    mySplitterImpl->PerformInterferenceCheck = check;
}

bool AdvancedGeom_SolidSplitterTool::SewComplexHoles() const
{
    return mySplitterImpl->SewComplexHoles;
}
// Turning sewing off also disables Boolean cuts, because Split passes on the conjunction of both
// switches.
void AdvancedGeom_SolidSplitterTool::SetSewComplexHoles(bool sew)
{
    mySplitterImpl->SewComplexHoles = sew;
}

bool AdvancedGeom_SolidSplitterTool::UseBooleanOperations() const
{
    return mySplitterImpl->UseBooleanOperations;
}
// The value is stored even while sewing is off. It then has no effect, but applies again once
// sewing is turned on.
void AdvancedGeom_SolidSplitterTool::SetUseBooleanOperations(bool use)
{
    mySplitterImpl->UseBooleanOperations = use;
}

} // namespace vorna
