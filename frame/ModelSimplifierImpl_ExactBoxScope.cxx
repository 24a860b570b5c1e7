#include "ModelSimplifierImpl_ExactBoxScope.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <algorithm>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// With at least this many bodies to measure per thread, bodies rather than faces are
// shared out: the faces' bookkeeping would cost more than the balance gains.
constexpr std::size_t THE_BODIES_PER_WORKER = 4;

} // namespace

ModelSimplifierImpl_ExactBoxScope::ModelSimplifierImpl_ExactBoxScope() : myCache(ModelAlgo_BoundingBoxCache::Current())
{
    if (!myCache) {
        myOwnCache = std::make_unique<ModelAlgo_BoundingBoxCache>();
        myScope = std::make_unique<ModelAlgo_BoundingBoxCache::Scope>(*myOwnCache);
        myCache = myOwnCache.get();
    }
}

ModelSimplifierImpl_ExactBoxScope::~ModelSimplifierImpl_ExactBoxScope() = default;

void ModelSimplifierImpl_ExactBoxScope::Measure(const ModelData_Model& model, bool allowConcurrency)
{
    if (!allowConcurrency) {
        return; // measured when asked for, on this thread
    }
    const std::vector<ModelAlgo_BoundingBoxCache::Occurrence> bodies = myCache->MissingBoxes(model);
    const std::size_t workers = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    if (bodies.size() >= THE_BODIES_PER_WORKER * workers) {
        // Bodies enough to keep every thread busy: each measured whole.
        std::vector<ModelData_Box> boxes(bodies.size());
        AdvancedGeomImpl_ParallelFor(true, bodies.size(), [&](std::size_t i) {
            ModelAlgo_BoundingBox::ComputeWithoutCache(bodies[i].Shape, bodies[i].Placement, boxes[i]);
        });
        myCache->AddBoxes(bodies, boxes);
        return;
    }
    // Few bodies, often large: their faces are measured on the threads.
    const std::vector<ModelAlgo_BoundingBox::PlacedFace> faces = myCache->MissingFaceBoxes(bodies);
    std::vector<Bnd_Box> boxes(faces.size());
    AdvancedGeomImpl_ParallelFor(true, faces.size(),
                                 [&](std::size_t i) { boxes[i] = ModelAlgo_BoundingBox::FaceBox(faces[i]); });
    myCache->AddFaceBoxes(faces, boxes);
}

} // namespace internal
} // namespace vorna
