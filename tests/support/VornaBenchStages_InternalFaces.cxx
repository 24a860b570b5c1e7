#include "VornaBenchStages_InternalFaces.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_CollectingVisitor.hxx"
#include "ModelSimplifierImpl_ExactBoxScope.hxx"
#include "ModelSimplifierImpl_FaceBVH.hxx"
#include "ModelSimplifierImpl_FaceVisibility.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#include <TopExp_Explorer.hxx>

#include <chrono>

namespace vorna {
namespace bench {

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool Occluded(const internal::ModelSimplifierImpl_TriangleBVH& bvh, const double ray[6])
{
    return bvh.AnyHit(ray, [&](int primitive) {
        double t = 0.0;
        return internal::RayTriangleIntersect(ray, bvh.Corners(primitive), t) && t >= 0.0;
    });
}

} // namespace

std::size_t CountFaceOccurrences(const ModelData_Model& model)
{
    struct Counter : internal::ModelSimplifierImpl_CollectingVisitor
    {
        std::size_t Faces = 0;
        void VisitPart(const ModelData_Part& part, const ModelData_Transformation&) override
        {
            const ModelData_BRepRepresentation rep = part.BRepRepresentation();
            if (rep.IsNull()) {
                return;
            }
            for (const ModelData_Body& body : rep.Get()) {
                for (TopExp_Explorer it(body.ToOCC(), TopAbs_FACE); it.More(); it.Next()) {
                    ++Faces;
                }
            }
        }
    } counter;
    model.Accept(counter);
    return counter.Faces;
}

InternalFacesPhases RunInternalFacesPhases(const ModelData_Model& model, bool concurrency)
{
    internal::ModelSimplifierImpl_InternalFacesRemoverTool tool;
    tool.AllowConcurrency = concurrency;
    // As Perform runs it: what the model's exact box needs, measured first.
    internal::ModelSimplifierImpl_ExactBoxScope boxes;
    auto start = std::chrono::steady_clock::now();
    boxes.Measure(model, concurrency);
    const double measure = Seconds(start);
    start = std::chrono::steady_clock::now();
    internal::PrepareFaceBVH(tool, model);
    const double prepare = Seconds(start);
    start = std::chrono::steady_clock::now();
    internal::ModelSimplifierImpl_VisibilityStats stats;
    internal::ComputeFaceVisibility(tool, tool.LinearTolerance * tool.ModelScale, &stats);
    const double rays = Seconds(start);
    InternalFacesPhases phases;
    phases.BoxesMs = measure * 1e3;
    phases.BVHMs = prepare * 1e3;
    phases.Rays = stats.Rays;
    phases.RaysPerSecond = rays > 0.0 ? static_cast<double>(stats.Rays) / rays : 0.0;
    phases.FaceOccurrences = tool.Records.size();
    for (const auto& item : tool.FaceVisibility) {
        phases.Hidden += item.second ? 0 : 1;
    }
    // Which faces were found hidden, as a 32-bit FNV-1a hash of the records' answers in
    // record order (the model visitor's, the same in every build): equal hashes before
    // and after a change say that the same faces are removed, not only as many.
    std::uint32_t answers = 2166136261u;
    for (const internal::ModelSimplifierImpl_FaceRecord& record : tool.Records) {
        answers = (answers ^ (tool.FaceVisibility.at(record.Key) ? 1u : 0u)) * 16777619u;
    }
    phases.HiddenHash = answers;
    return phases;
}

struct InternalFacesRayBatch::Impl
{
    internal::ModelSimplifierImpl_InternalFacesRemoverTool Tool;
    std::vector<internal::ModelSimplifierImpl_Ray> Rays;
    std::vector<float> Vertices;
};

InternalFacesRayBatch::InternalFacesRayBatch(const ModelData_Model& model, std::size_t maxRays)
    : myImpl(std::make_unique<Impl>())
{
    internal::ModelSimplifierImpl_InternalFacesRemoverTool& tool = myImpl->Tool;
    internal::PrepareFaceBVH(tool, model);
    const double spacing = tool.LinearTolerance * tool.ModelScale;
    const double offset = 1e-6 * tool.ModelScale;
    for (const internal::ModelSimplifierImpl_FaceRecord& record : tool.Records) {
        for (internal::ModelSimplifierImpl_Ray ray : internal::MakeFaceSampleRays(
                 record, tool.AngularTolerance, spacing, 1e-12 * tool.ModelScale * tool.ModelScale)) {
            for (int k = 0; k < 3; ++k) {
                ray.Data[k] += offset * ray.Data[3 + k];
            }
            if (myImpl->Rays.size() < maxRays) {
                myImpl->Rays.push_back(ray);
            }
        }
    }
    for (int i = 0; i < tool.BVH->Size(); ++i) {
        const double* corners = tool.BVH->Corners(i);
        for (int k = 0; k < 9; ++k) {
            myImpl->Vertices.push_back(static_cast<float>(corners[k]));
        }
    }
}

InternalFacesRayBatch::~InternalFacesRayBatch() = default;

std::size_t InternalFacesRayBatch::Size() const
{
    return myImpl->Rays.size();
}

const double* InternalFacesRayBatch::Ray(std::size_t i) const
{
    return myImpl->Rays[i].Data;
}

std::size_t InternalFacesRayBatch::Triangles() const
{
    return static_cast<std::size_t>(myImpl->Tool.BVH->Size());
}

const std::vector<float>& InternalFacesRayBatch::Vertices() const
{
    return myImpl->Vertices;
}

void InternalFacesRayBatch::OccludedByOurs(std::size_t begin, std::size_t end, char* out) const
{
    const internal::ModelSimplifierImpl_TriangleBVH& bvh = *myImpl->Tool.BVH;
    for (std::size_t i = begin; i < end; ++i) {
        out[i] = Occluded(bvh, myImpl->Rays[i].Data);
    }
}

bool InternalFacesRayBatch::OccludedByEveryTriangle(std::size_t i) const
{
    const internal::ModelSimplifierImpl_TriangleBVH& bvh = *myImpl->Tool.BVH;
    bool hit = false;
    for (int k = 0; k < bvh.Size() && !hit; ++k) {
        double t = 0.0;
        hit = internal::RayTriangleIntersect(myImpl->Rays[i].Data, bvh.Corners(k), t) && t >= 0.0;
    }
    return hit;
}

void ParallelForChunks(bool concurrency, std::size_t n, std::size_t grain,
                       const std::function<void(std::size_t, std::size_t)>& body)
{
    internal::AdvancedGeomImpl_ParallelForChunks(concurrency, n, grain, body);
}

} // namespace bench
} // namespace vorna
