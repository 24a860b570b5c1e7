// The library's model-level operations as one list, for the tests that hold every one of
// them to the same promise, and the curve count of a projection.
#ifndef VORNA_TESTS_PIPELINEENTRYPOINTS_HXX
#define VORNA_TESTS_PIPELINEENTRYPOINTS_HXX

#include <AdvancedGeom/AdvancedGeom_SolidSplitterTool.hxx>
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>
#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorna {
namespace test {

using ModelOperation = std::function<ModelData_Model(const ModelData_Model&)>;

struct NamedOperation
{
    std::string Name;
    ModelOperation Run;
};

inline ModelOperation ToolRun(const std::shared_ptr<ModelSimplifier_SimplifierTool>& tool)
{
    return [tool](const ModelData_Model& model) { return tool->Perform(model); };
}

// Every model tool and the preset pipeline, each with its default parameters.
inline std::vector<NamedOperation> ModelOperations()
{
    return {
        {"small-bodies removal", ToolRun(std::make_shared<ModelSimplifier_SmallBodiesRemoverTool>())},
        {"hole removal", ToolRun(std::make_shared<ModelSimplifier_HoleRemoverTool>())},
        {"internal-faces removal", ToolRun(std::make_shared<ModelSimplifier_InternalFacesRemoverTool>())},
        {"solid splitter tool", ToolRun(std::make_shared<AdvancedGeom_SolidSplitterTool>())},
        {"mesh simplifier tool", ToolRun(std::make_shared<ModelSimplifier_MeshSimplifierTool>())},
        {"recognizer", ToolRun(std::make_shared<ModelSimplifier_ApproximateParametricRecognizerTool>())},
        {"preset pipeline",
         [](const ModelData_Model& model) {
             return ModelSimplifier_SimplifierBuilder().CreatePipeline().Perform(model);
         }},
    };
}

inline std::size_t CurveCount(const ModelProjector_ProjectedModel& projection)
{
    std::size_t count = 0;
    for (ModelProjector_ProjectedModel::CurveIterator it(projection); it.HasNext(); it.Next()) {
        ++count;
    }
    return count;
}

} // namespace test
} // namespace vorna

#endif
