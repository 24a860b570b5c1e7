#include "ModelSimplifierImpl_ExactBoxScope.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <vector>

namespace vorna {
namespace internal {

ModelSimplifierImpl_ExactBoxScope::ModelSimplifierImpl_ExactBoxScope() : myCache(ModelAlgo_BoundingBoxCache::Current())
{
    if (!myCache) {
        myOwnCache = std::make_unique<ModelAlgo_BoundingBoxCache>();
        myScope = std::make_unique<ModelAlgo_BoundingBoxCache::Scope>(*myOwnCache);
        myCache = myOwnCache.get();
    }
}

ModelSimplifierImpl_ExactBoxScope::~ModelSimplifierImpl_ExactBoxScope() = default;

void ModelSimplifierImpl_ExactBoxScope::MeasureFaces(const ModelData_Model& model, bool allowConcurrency)
{
    const std::vector<ModelAlgo_BoundingBox::PlacedFace> faces = myCache->MissingFaceBoxes(model);
    std::vector<Bnd_Box> boxes(faces.size());
    // Each face only read, each box written to its own slot; the cache is filled here.
    AdvancedGeomImpl_ParallelFor(allowConcurrency, faces.size(),
                                 [&](std::size_t i) { boxes[i] = ModelAlgo_BoundingBox::FaceBox(faces[i]); });
    myCache->AddFaceBoxes(faces, boxes);
}

} // namespace internal
} // namespace vorna
