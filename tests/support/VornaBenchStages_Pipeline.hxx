// The preset pipeline's steps as the pipeline benchmark times them one by one, behind
// public types: the pipeline's tools in running order and the run's store of reading
// triangulations.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_PIPELINE_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_PIPELINE_HXX

#include <ModelData/ModelData_Model.hxx>
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace bench {

// The tools of `pipeline` in running order (one object may occur several times), shared
// with it.
std::vector<std::shared_ptr<ModelSimplifier_SimplifierTool>> PipelineTools(const ModelSimplifier_Simplifier& pipeline);

// A store of reading triangulations as a pipeline run keeps one: while the object lives
// (and `inScope`), the tools run on this thread mesh each body once and share it.
class ReadingMeshStore
{
public:
    explicit ReadingMeshStore(bool inScope);
    ~ReadingMeshStore();
    ReadingMeshStore(const ReadingMeshStore&) = delete;
    ReadingMeshStore& operator=(const ReadingMeshStore&) = delete;

    // Drops what no body of `model` needs any more, as the pipeline does after each tool.
    void Retain(const ModelData_Model& model);

private:
    struct Impl;
    std::unique_ptr<Impl> myImpl;
};

} // namespace bench
} // namespace vorna

#endif
