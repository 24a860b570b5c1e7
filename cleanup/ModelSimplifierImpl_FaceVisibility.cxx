// Ray casting per face record, with the early exit on the first escaping ray.
#include "ModelSimplifierImpl_FaceVisibility.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#include <ModelData/ModelData_ShapeFactory.hxx>

#include <BRep_Builder.hxx>
#include <NCollection_IndexedMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Solid.hxx>

#include <atomic>
#include <cmath>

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
        bool blocked = false;
        for (ModelSimplifierImpl_BVHRayIterator it(bvh, ray.Data); it.More() && !blocked; it.Next()) {
            const int primitive = it.Current();
            if (bvh.FaceOccurrence(primitive) == faceOccurrence) {
                continue;
            }
            ++tests;
            double t = 0.0;
            if (!RayTriangleIntersect(ray.Data, bvh.Corners(primitive), t) || !(t > behind)) {
                continue;
            }
            if (std::abs(t) <= near && bvh.Primitive(primitive).Normal().Dot(ray.Normal) > 0.0) {
                continue;
            }
            blocked = true;
        }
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
    // Made once for every record; refuses an unusable angle before any work.
    const ModelSimplifierImpl_SpiralDirections directions(tool.AngularTolerance);

    // Rays for every record; each record only reads the shared hierarchy.
    std::vector<char> visible(n, 0);
    std::vector<ModelSimplifierImpl_VisibilityStats> counts(stats ? n : 0);
    const ModelSimplifierImpl_TriangleBVH& bvh = *tool.BVH;
    AdvancedGeomImpl_ParallelFor(tool.AllowConcurrency, n, [&](std::size_t i) {
        const ModelSimplifierImpl_FaceRecord& record = tool.Records[i];
        ModelSimplifierImpl_VisibilityStats* count = stats ? &counts[i] : nullptr;
        // The rays of the first sample point come first: they are among the face's rays
        // whatever the other points, and most visible faces are found by them without
        // thinning the whole face. A face with no sample point has no first one either.
        const std::vector<ModelSimplifierImpl_Ray> first = MakeFaceSampleRays(record, directions, spacing, minArea, 1);
        if (first.empty() || IsAnyRayEscaping(bvh, first, record.FaceOccurrence, scale, count)) {
            visible[i] = 1;
            return;
        }
        const std::vector<ModelSimplifierImpl_Ray> rays = MakeFaceSampleRays(record, directions, spacing, minArea);
        visible[i] = IsAnyRayEscaping(bvh, rays, record.FaceOccurrence, scale, count);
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
