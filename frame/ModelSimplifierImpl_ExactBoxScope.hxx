// The exact body boxes of one tool's Perform: taken from the box cache of the pipeline run
// in scope, or from a cache of the Perform's own, so that each body box is measured once.
#ifndef VORNA_MODELSIMPLIFIERIMPL_EXACTBOXSCOPE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_EXACTBOXSCOPE_HXX

#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <memory>

namespace vorna {
namespace internal {

// While it lives, ModelAlgo_BoundingBox on the calling thread answers from a cache: the
// one already in scope, else a new one that ends with this object.
class ModelSimplifierImpl_ExactBoxScope
{
public:
    ModelSimplifierImpl_ExactBoxScope();
    ~ModelSimplifierImpl_ExactBoxScope();
    ModelSimplifierImpl_ExactBoxScope(const ModelSimplifierImpl_ExactBoxScope&) = delete;
    ModelSimplifierImpl_ExactBoxScope& operator=(const ModelSimplifierImpl_ExactBoxScope&) = delete;

    // With concurrency allowed, measures on several threads what the boxes of the model's
    // bodies need and the cache lacks (the bodies themselves when there are many, else
    // their faces) and hands it to the cache: the bodies' boxes asked for later on this
    // thread come from it. Without concurrency they are measured when asked for.
    void Measure(const ModelData_Model& model, bool allowConcurrency);

private:
    std::unique_ptr<ModelAlgo_BoundingBoxCache> myOwnCache;
    std::unique_ptr<ModelAlgo_BoundingBoxCache::Scope> myScope;
    ModelAlgo_BoundingBoxCache* myCache;
};

} // namespace internal
} // namespace vorna

#endif
