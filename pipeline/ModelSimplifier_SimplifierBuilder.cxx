#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>

#include "ModelSimplifierImpl_SimplifierBuilder.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>
#include <Base/Base_Settings.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

namespace vorna {

namespace {

// The preset tools of one pipeline, before they are put in order.
struct PresetTools
{
    // One object that the pipeline holds three times, so its thresholds and predicate apply to all
    // three runs.
    std::shared_ptr<ModelSimplifier_SmallBodiesRemoverTool> SmallBodies;
    std::shared_ptr<ModelSimplifier_HoleRemoverTool> Holes;
    std::shared_ptr<ModelSimplifier_InternalFacesRemoverTool> InternalFaces;
    // Always created and configured, but dropped when CreatePipeline returns unless the solid
    // splitter setting is on.
    std::shared_ptr<AdvancedGeom_SolidSplitterTool> Splitter;
    std::shared_ptr<ModelSimplifier_MeshSimplifierTool> Mesh;
};

// Level 1 turns off the splitter's interference check. Hole removal keeps its own: without
// it a hole crossed by a bar of the same solid would get a cap cutting through the bar.
void ApplyLevel(ModelSimplifier_SimplifierBuilder::SimplificationLevel level, const PresetTools& tools)
{
    switch (level) {
    case ModelSimplifier_SimplifierBuilder::Level_High:
        tools.Splitter->SetSewComplexHoles(false);
        tools.Splitter->SetUseBooleanOperations(false);
        [[fallthrough]];
    case ModelSimplifier_SimplifierBuilder::Level_Medium: tools.Splitter->SetPerformInterferenceCheck(false); break;
    default: break;
    }
}

void ApplyFeatureSize(ModelSimplifier_SimplifierBuilder::SimplifiedFeatureSize size, const PresetTools& tools)
{
    switch (size) {
    case ModelSimplifier_SimplifierBuilder::FeatureSize_Small:
        tools.Holes->SetExtentThreshold(0.02);
        tools.Holes->SetVolumeThreshold(0.01);
        tools.Holes->SetDiagonalThreshold(0.05);
        tools.SmallBodies->SetThreshold(0.5);
        tools.SmallBodies->SetVisualQualityThreshold(0.01);
        tools.InternalFaces->SetLinearTolerance(0.02);
        break;
    // The braces give the local parameters object its own scope; without them the jump to the
    // default label would cross its initialisation, which does not compile.
    case ModelSimplifier_SimplifierBuilder::FeatureSize_Large: {
        tools.Holes->SetExtentThreshold(0.05);
        tools.Holes->SetVolumeThreshold(0.05);
        tools.Holes->SetDiagonalThreshold(0.1);
        tools.SmallBodies->SetThreshold(1.0);
        tools.SmallBodies->SetVisualQualityThreshold(0.1);
        tools.InternalFaces->SetLinearTolerance(0.05);
        // Starts from default parameters and changes only the degree, since SetParameters hands
        // over the whole set. With the small feature size the mesh tool keeps the parameters it
        // was constructed with.
        ModelSimplifier_MeshSimplifierParameters parameters;
        parameters.SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters::High);
        tools.Mesh->SetParameters(parameters);
        break;
    }
    default: break;
    }
}

} // namespace

ModelSimplifier_SimplifierBuilder::ModelSimplifier_SimplifierBuilder()
    : myImpl(std::allocate_shared<internal::ModelSimplifierImpl_SimplifierBuilder>(
          Base_Allocator<internal::ModelSimplifierImpl_SimplifierBuilder>()))
{
}

ModelSimplifier_SimplifierBuilder::SimplificationLevel ModelSimplifier_SimplifierBuilder::Level() const
{
    return myImpl->Level;
}

void ModelSimplifier_SimplifierBuilder::SetLevel(SimplificationLevel level)
{
    myImpl->Level = level;
}

ModelSimplifier_SimplifierBuilder::SimplifiedFeatureSize ModelSimplifier_SimplifierBuilder::FeatureSize() const
{
    return myImpl->FeatureSize;
}

void ModelSimplifier_SimplifierBuilder::SetFeatureSize(SimplifiedFeatureSize size)
{
    myImpl->FeatureSize = size;
}

void ModelSimplifier_SimplifierBuilder::SetShapePredicate(std::shared_ptr<ModelSimplifier_ShapePredicate> predicate)
{
    // An empty handle is accepted and removes the earlier predicate: CreatePipeline then sets none
    // on the tools.
    myImpl->Predicate = std::move(predicate);
}

ModelSimplifier_Simplifier ModelSimplifier_SimplifierBuilder::CreatePipeline() const
{
    PresetTools tools;
    tools.SmallBodies = std::make_shared<ModelSimplifier_SmallBodiesRemoverTool>();
    tools.Holes = std::make_shared<ModelSimplifier_HoleRemoverTool>();
    tools.InternalFaces = std::make_shared<ModelSimplifier_InternalFacesRemoverTool>();
    tools.Splitter = std::make_shared<AdvancedGeom_SolidSplitterTool>();
    tools.Mesh = std::make_shared<ModelSimplifier_MeshSimplifierTool>();

    tools.InternalFaces->SetPreserveSharing(false);
    if (myImpl->Predicate) {
        // One predicate object for the three clean-up tools.
        tools.InternalFaces->SetShapePredicate(myImpl->Predicate);
        tools.Holes->SetShapePredicate(myImpl->Predicate);
        tools.SmallBodies->SetShapePredicate(myImpl->Predicate);
    }
    tools.SmallBodies->SetRemovalIsVisualQualityAware(true);
    // The two presets have no setter in common, so neither overrides the other: for the hole
    // remover, the level sets the interference check and the feature size the three thresholds.
    ApplyLevel(myImpl->Level, tools);
    ApplyFeatureSize(myImpl->FeatureSize, tools);

    // Running order follows the order of the AddTool calls, each tool getting the previous one's
    // result. Without the splitter there are six steps: small bodies, mesh, small bodies, holes,
    // internal faces, small bodies; with it, seven.
    ModelSimplifier_Simplifier pipeline;
    pipeline.AddTool(tools.SmallBodies).AddTool(tools.Mesh);
    // Read once, while the pipeline is built: changing the setting later does not add or remove
    // the splitter in an existing pipeline.
    if (Base_Settings::Default().BoolValue(Base_Settings::PipelineIncludesSolidSplitter, false)) {
        pipeline.AddTool(tools.Splitter);
    }
    // The one small-bodies tool runs first, after the mesh simplification or the split,
    // and last.
    pipeline.AddTool(tools.SmallBodies).AddTool(tools.Holes).AddTool(tools.InternalFaces).AddTool(tools.SmallBodies);
    return pipeline;
}

} // namespace vorna
