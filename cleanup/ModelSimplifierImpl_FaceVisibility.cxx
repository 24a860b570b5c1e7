// Ray casting per face record, with the early exit on the first escaping ray.
#include "ModelSimplifierImpl_FaceVisibility.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#include <ModelData/ModelData_ShapeFactory.hxx>

#include <BRep_Builder.hxx>
#include <NCollection_IndexedMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace vorna {
namespace internal {

namespace {

// A hit further behind the origin than this fraction of the model's size does not block.
constexpr double THE_RELATIVE_BEHIND = 1e-9;
// A hit within this fraction of the model's size on a triangle facing the same way as
// the sampled face is a coincident copy of the face: it does not block.
constexpr double THE_RELATIVE_NEAR = 1e-7;
// Faces (and triangles) smaller than this fraction of the squared model size get no
// sample point.
constexpr double THE_RELATIVE_AREA = 1e-12;
// Bounds on the work: sample points at least this fraction of the model's size apart
// (a face of the model's size then gets some 10^5 points at most) ...
constexpr double THE_MIN_RELATIVE_SPACING = 2e-3;
// ... and ray directions at least this many radians apart (some 1600 around a point).
// Finer spreads add grazing rays that slip between the triangles of a neighbour's
// shared edges and would let a buried face count as visible.
constexpr double THE_MIN_ANGLE = 0.05;
// Sample points whose rays are made and cast together: enough to amortise the making,
// few enough that a thread holds little (about 3.7 kB of rays per point).
constexpr std::size_t THE_SAMPLES_PER_BATCH = 64;
// Faces with fewer sample candidates than this (about 1.3 MB) run without asking the
// memory budget: a thread's share of them is small.
constexpr std::size_t THE_SMALL_FACE_CANDIDATES = std::size_t(1) << 14;

// How many sample candidates the threads may hold at once: the faces being thinned
// together ask for their candidates and wait while the sum would exceed the limit. A
// face alone always runs, so the limit is at least the largest face's count and the
// peak stays near the serial one however many threads run.
class CandidateBudget
{
public:
    explicit CandidateBudget(std::size_t limit) : myLimit(limit) {}

    void Acquire(std::size_t amount)
    {
        std::unique_lock<std::mutex> lock(myMutex);
        myReleased.wait(lock, [&] { return myUsed == 0 || myUsed + amount <= myLimit; });
        myUsed += amount;
    }
    void Release(std::size_t amount)
    {
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            myUsed -= amount;
        }
        myReleased.notify_all();
    }

private:
    std::mutex myMutex;
    std::condition_variable myReleased;
    std::size_t myLimit;
    std::size_t myUsed = 0;
};

// Faces with at least this many candidates (about 20 MB) give their memory back to the
// system when done.
constexpr std::size_t THE_LARGE_FACE_CANDIDATES = std::size_t(1) << 15;

// Returns freed heap memory to the system. The C library keeps one heap per thread and
// holds on to what a thread freed for that thread's later use: without this, each thread
// that once thinned a large face would keep its own copy of that memory, and the peak
// would grow with the threads although the faces in work at once stay within the budget.
// Under AddressSanitizer the heap is the sanitizer's, not the C library's, and
// malloc_trim would walk a C library heap that was never set up.
#if defined(__SANITIZE_ADDRESS__)
#define VORNA_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNA_SANITIZED_HEAP 1
#endif
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__) && !defined(VORNA_SANITIZED_HEAP)
    malloc_trim(0);
#endif
}

// Holds a face's share of the budget while it lives, also through an exception; the
// largest faces give their freed memory back when done.
class CandidateLease
{
public:
    CandidateLease(CandidateBudget& budget, std::size_t amount) : myBudget(budget), myAmount(amount)
    {
        if (myAmount > 0) {
            myBudget.Acquire(myAmount);
        }
    }
    ~CandidateLease()
    {
        if (myAmount > 0) {
            myBudget.Release(myAmount);
        }
        if (myAmount >= THE_LARGE_FACE_CANDIDATES) {
            ReturnFreedMemory();
        }
    }
    CandidateLease(const CandidateLease&) = delete;
    CandidateLease& operator=(const CandidateLease&) = delete;

private:
    CandidateBudget& myBudget;
    std::size_t myAmount;
};

} // namespace

bool IsAnyRayEscaping(const ModelSimplifierImpl_TriangleBVH& bvh, const std::vector<ModelSimplifierImpl_Ray>& rays,
                      int faceOccurrence, double scale, ModelSimplifierImpl_VisibilityStats* stats)
{
    const double behind = -THE_RELATIVE_BEHIND * scale;
    const double near = THE_RELATIVE_NEAR * scale;
    std::uint64_t cast = 0;
    std::uint64_t tests = 0;
    bool escaped = false;
    for (const ModelSimplifierImpl_Ray& ray : rays) {
        ++cast;
        // Any hit hides: the walk stops at the first triangle that blocks the ray.
        const bool blocked = bvh.AnyHit(ray.Data, [&](int primitive) {
            if (bvh.FaceOccurrence(primitive) == faceOccurrence) {
                return false;
            }
            ++tests;
            double t = 0.0;
            if (!RayTriangleIntersect(ray.Data, bvh.Corners(primitive), t) || !(t > behind)) {
                return false;
            }
            // A coincident copy of the face, facing the same way, does not block.
            return !(std::abs(t) <= near && bvh.Normal(primitive).Dot(ray.Normal) > 0.0);
        });
        if (!blocked) {
            escaped = true;
            break;
        }
    }
    if (stats) {
        stats->Rays += cast;
        stats->TriangleTests += tests;
    }
    return escaped;
}

void ComputeFaceVisibility(ModelSimplifierImpl_InternalFacesRemoverTool& tool, double spacing,
                           ModelSimplifierImpl_VisibilityStats* stats)
{
    const std::size_t n = tool.Records.size();
    const double scale = tool.ModelScale;
    const double minArea = THE_RELATIVE_AREA * scale * scale;
    // Made once for every record; refuses an unusable angle (NaN, above pi) before any
    // work. Finer spreads and spacings than the bounds above work as the bounds.
    const ModelSimplifierImpl_SpiralDirections directions(std::max(tool.AngularTolerance, THE_MIN_ANGLE));
    spacing = std::max(spacing, THE_MIN_RELATIVE_SPACING * scale);

    // Rays for every record; each record only reads the shared hierarchy. The records
    // with the most sample candidates start first (their thinning takes longest), and the
    // candidates held at once stay within a budget of one and a half times the largest
    // face's, so memory does not grow with the threads.
    std::vector<std::size_t> candidates(n, 0);
    AdvancedGeomImpl_ParallelFor(tool.AllowConcurrency, n, [&](std::size_t i) {
        const ModelSimplifierImpl_FaceRecord& record = tool.Records[i];
        candidates[i] = ModelSimplifierImpl_FacePointSampler::EstimatedCandidates(
            record.Triangulation, record.LocatedFace.Location(), spacing, minArea);
    });
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&candidates](std::size_t a, std::size_t b) { return candidates[a] > candidates[b]; });
    const std::size_t largest = n > 0 ? candidates[order[0]] : 0;
    CandidateBudget budget(largest + largest / 2);

    std::vector<char> visible(n, 0);
    std::vector<ModelSimplifierImpl_VisibilityStats> counts(stats ? n : 0);
    const ModelSimplifierImpl_TriangleBVH& bvh = *tool.BVH;
    AdvancedGeomImpl_ParallelForInOrder(tool.AllowConcurrency, n, [&](std::size_t k) {
        const std::size_t i = order[k];
        const CandidateLease lease(budget, candidates[i] >= THE_SMALL_FACE_CANDIDATES ? candidates[i] : 0);
        // Declared after the lease: the face's candidates are freed before the lease ends.
        const ModelSimplifierImpl_FaceRecord& record = tool.Records[i];
        ModelSimplifierImpl_VisibilityStats* count = stats ? &counts[i] : nullptr;
        // The rays of the first sample point come first: they are among the face's rays
        // whatever the other points, and most visible faces are found by them without
        // thinning the whole face. A face with no sample point has no first one either.
        // The other points follow a batch at a time, until a ray escapes.
        ModelSimplifierImpl_FaceRaySource source(record, directions, spacing, minArea, tool.AllowConcurrency);
        std::vector<ModelSimplifierImpl_Ray> rays;
        source.NextRays(1, rays);
        if (rays.empty() || IsAnyRayEscaping(bvh, rays, record.FaceOccurrence, scale, count)) {
            visible[i] = 1;
            return;
        }
        while (source.NextRays(THE_SAMPLES_PER_BATCH, rays)) {
            if (IsAnyRayEscaping(bvh, rays, record.FaceOccurrence, scale, count)) {
                visible[i] = 1;
                return;
            }
        }
    });
    if (stats) {
        for (const ModelSimplifierImpl_VisibilityStats& c : counts) {
            stats->Rays += c.Rays;
            stats->TriangleTests += c.TriangleTests;
        }
    }

    // Closed shells that the predicate forbids to split, in record order, on this thread.
    const bool hasPredicate = static_cast<bool>(tool.Predicate);
    NCollection_IndexedMap<TopoDS_Shape, TopTools_ShapeMapHasher> shells;
    std::vector<std::vector<std::size_t>> shellRecords;
    if (hasPredicate) {
        for (std::size_t i = 0; i < n; ++i) {
            const ModelSimplifierImpl_FaceRecord& record = tool.Records[i];
            if (record.IsClosed && !record.LocatedShell.IsNull()) {
                const int index = shells.Add(record.LocatedShell);
                shellRecords.resize(static_cast<std::size_t>(shells.Extent()));
                shellRecords[index - 1].push_back(i);
            }
        }
    }
    tool.FaceVisibility.reserve(tool.FaceVisibility.size() + n);
    // 0: not resolved yet, 1: all faces forced visible, 2: tested as usual.
    std::vector<char> resolved(static_cast<std::size_t>(shells.Extent()), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const ModelSimplifierImpl_FaceRecord& record = tool.Records[i];
        bool isVisible = visible[i] != 0;
        if (hasPredicate && record.IsClosed && !record.LocatedShell.IsNull()) {
            const int shell = shells.FindIndex(record.LocatedShell) - 1;
            if (resolved[shell] == 1) {
                isVisible = true;
            } else if (isVisible && resolved[shell] == 0) {
                BRep_Builder builder;
                TopoDS_Solid solid;
                builder.MakeSolid(solid);
                builder.Add(solid, record.LocatedShell);
                const bool splittable = tool.CanSplitShape(ModelData_ShapeFactory::Create(solid));
                resolved[shell] = splittable ? 2 : 1;
                if (!splittable) {
                    for (std::size_t j : shellRecords[shell]) {
                        tool.FaceVisibility[tool.Records[j].Key] = true;
                    }
                }
            }
        }
        auto inserted = tool.FaceVisibility.emplace(record.Key, isVisible);
        if (!inserted.second) {
            inserted.first->second = inserted.first->second || isVisible;
        }
    }
}

} // namespace internal
} // namespace vorna
