#include "ModelSimplifierImpl_ExactBoxScope.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <BRepBuilderAPI_Copy.hxx>
#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// With at least this many bodies to measure per thread, bodies rather than faces are
// shared out: the faces' bookkeeping would cost more than the balance gains.
constexpr std::size_t THE_BODIES_PER_WORKER = 4;

// A shape measured under at least this many placements is measured on a copy of each
// thread's own: measuring walks the shape's topology and geometry, and on a shape shared
// by every thread the atomic reference counts of its sub-shapes and curves bounce between
// the cores. Below it, copying would cost more than it saves.
constexpr std::size_t THE_PLACEMENTS_PER_COPY = 16;

// A copy of a shape with its own topology and geometry (no triangulation): measured, it
// gives the box the shape gives, bit for bit (ExactBoxScope tests check it).
TopoDS_Shape OwnCopy(const TopoDS_Shape& shape)
{
    BRepBuilderAPI_Copy copy(shape, /*copyGeom*/ true, /*copyMesh*/ false);
    return copy.IsDone() ? copy.Shape() : TopoDS_Shape();
}

// Measures the boxes of body occurrences on several threads into their own slots.
// Occurrences of one shape share what does not depend on the placement, and a shape with
// many placements is measured on a copy per thread.
void MeasureBodies(const std::vector<ModelAlgo_BoundingBoxCache::Occurrence>& bodies, std::vector<ModelData_Box>& boxes)
{
    // The distinct shapes, numbered in order of first occurrence.
    std::unordered_map<ModelData_Shape, std::size_t, ModelData_OrientedShapeHash> numbers;
    std::vector<std::size_t> shapeOf(bodies.size());
    std::vector<ModelData_Shape> shapes;
    std::vector<std::size_t> placements;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const auto inserted = numbers.emplace(bodies[i].Shape, shapes.size());
        if (inserted.second) {
            shapes.push_back(bodies[i].Shape);
            placements.push_back(0);
        }
        shapeOf[i] = inserted.first->second;
        ++placements[shapeOf[i]];
    }
    std::vector<ModelAlgo_BoundingBox::ShapeFacts> facts(shapes.size());
    AdvancedGeomImpl_ParallelFor(true, shapes.size(),
                                 [&](std::size_t s) { facts[s] = ModelAlgo_BoundingBox::Facts(shapes[s]); });

    // Each thread's copies, made when the thread first measures their shape. A shape
    // with a non-finite location anywhere is not copied: it is measured as nothing.
    tbb::enumerable_thread_specific<std::vector<TopoDS_Shape>> copies(
        [&shapes]() { return std::vector<TopoDS_Shape>(shapes.size()); });
    AdvancedGeomImpl_ParallelFor(true, bodies.size(), [&](std::size_t i) {
        const std::size_t s = shapeOf[i];
        ModelData_Shape measured = shapes[s];
        if (placements[s] >= THE_PLACEMENTS_PER_COPY && facts[s].SubShapesFinite) {
            TopoDS_Shape& copy = copies.local()[s];
            if (copy.IsNull()) {
                copy = OwnCopy(shapes[s].ToOCC());
            }
            if (!copy.IsNull()) {
                measured = copy;
            }
        }
        ModelAlgo_BoundingBox::ComputeWithoutCache(measured, facts[s], bodies[i].Placement, boxes[i]);
    });
}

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
        MeasureBodies(bodies, boxes);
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
