// Internal-faces removal on generated assemblies (a grid of cells, each a box of side 10
// holding a box of side 2 buried at its centre, or with that box beside it: half of the
// small boxes are buried) and on the B-rep sample models, on 1, 2, 4 and 8 threads.
//
// Reported: the time per Perform; as counters, the time to measure the bodies or faces of
// the model's exact box (Boxes_ms), to collect the face records, mesh the faces without a
// triangulation and build the hierarchy (BVH_ms), the
// rays the visibility test cast and their rate (Rays, Rays_per_s), the number of face
// occurrences, the faces found hidden with a hash of which they are (Hidden, HiddenHash;
// read it from --benchmark_format=json, the console rounds it), the faces removed, and
// the peak memory (PeakMB, of the whole process: run
// one case at a time to compare threads). BM_Generated and BM_Model run on 1, 2, 4 and 8
// threads. BM_RayBatch casts one fixed batch of rays (the
// sample rays of every face, moved off their face by a millionth of the model size) as
// occlusion queries through our hierarchy and, when the benchmark is built with Embree 3,
// through Embree as the throughput reference; it counts the rays on which the two
// disagree about hit or miss (Disagree) and, of those, the rays on which a test of every
// triangle in double precision contradicts our answer (OursWrong). Rates are per wall-clock
// second.
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>

#include "VornaBenchStages_InternalFaces.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#ifdef VORNA_BENCH_WITH_EMBREE
#include <embree3/rtcore.h>
#endif

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vorna;

namespace {

constexpr int THE_THREADS = 8;
// Upper limit on the rays of one batch, 1,048,576; RunRayBatch drops whatever comes after it.
constexpr std::size_t THE_MAX_BATCH = std::size_t(1) << 20;

// Benchmarks refer to these by index. BatchArgs hard-codes 1, 3, 6 and 9 (CrankArm, the sink,
// Pump_TopCover and hammer.brep), so inserting or reordering entries silently changes what the ray
// batch runs on.
const char* const THE_MODELS[] = {"Ball.brep",           "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep",
                                  "MODERN_Table_1.brep", "Pump_Nut.brep", "Pump_TopCover.brep",  "bottle.brep",
                                  "fuse.brep",           "hammer.brep",   "solid.brep"};

// Places two part instances per cell, so an odd `occurrences` loses one. For 1000 there are 500
// cells and side = ceil(22.36) = 23; the last cell, k = 499, lands in column 16 of row 21, and the
// last row stays partly empty.
ModelData_Model MakeGrid(int occurrences)
{
    const ModelData_Part block = test::MakePart("block", test::MakeCube(0, 0, 0, 10));
    // The two small cubes have the same geometry but are made separately, so the instances that
    // are buried and those in the open do not share their faces.
    const ModelData_Part buried = test::MakePart("buried", test::MakeCube(0, 0, 0, 2));
    const ModelData_Part free = test::MakePart("free", test::MakeCube(0, 0, 0, 2));
    ModelData_Assembly root(Base_UTF16String("grid"));
    const int cells = occurrences / 2;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    for (int k = 0; k < cells; ++k) {
        const double x = 15.0 * (k % side);
        const int row = k / side;
        const double y = 15.0 * row;
        root.AddInstance(block, ModelData_Transformation(ModelData_Vector(x, y, 0)));
        if (k % 2 == 0) {
            // The small cube spans 4 to 6 on each axis of a block that spans 0 to 10, leaving a
            // clearance of 4 all around: no face touches the block.
            root.AddInstance(buried, ModelData_Transformation(ModelData_Vector(x + 4, y + 4, 4)));
        } else {
            // This cube spans x + 11 to x + 13, between its block's end at x + 10 and the next
            // block at x + 15, so it touches neither.
            root.AddInstance(free, ModelData_Transformation(ModelData_Vector(x + 11, y, 0)));
        }
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// A sample model, one body per top-level sub-shape; null when absent.
ModelData_Model ReadModel(const std::string& name)
{
    const std::string dir = test::ModelsDir();
    if (dir.empty()) {
        return ModelData_Model(nullptr);
    }
    TopoDS_Shape shape;
    BRep_Builder builder;
    if (!BRepTools::Read(shape, (dir + "/" + name).c_str(), builder) || shape.IsNull()) {
        return ModelData_Model(nullptr);
    }
    ModelData_Part part{Base_UTF16String(name)};
    part.AddRepresentation(test::BodiesOf(shape));
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

std::size_t CountFaces(const ModelData_Model& model)
{
    return bench::CountFaceOccurrences(model);
}

// One run of the tool's phases on their own, for the counters.
void PhaseCounters(benchmark::State& state, const ModelData_Model& model, bool concurrency)
{
    const bench::InternalFacesPhases phases = bench::RunInternalFacesPhases(model, concurrency);
    state.counters["Boxes_ms"] = phases.BoxesMs;
    state.counters["BVH_ms"] = phases.BVHMs;
    state.counters["Rays"] = static_cast<double>(phases.Rays);
    state.counters["Rays_per_s"] = phases.RaysPerSecond;
    state.counters["FaceOccurrences"] = static_cast<double>(phases.FaceOccurrences);
    state.counters["Hidden"] = static_cast<double>(phases.Hidden);
    state.counters["HiddenHash"] = static_cast<double>(phases.HiddenHash);
}

// The process's peak resident memory so far, in MB: the peak of one case when the case
// runs alone (--benchmark_filter), as the thread comparison needs.
double PeakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void RunTool(benchmark::State& state, const ModelData_Model& model, int threads)
{
    if (model.IsNull()) {
        state.SkipWithError("sample model not found");
        return;
    }
    const bool concurrency = threads > 1;
    std::unique_ptr<tbb::global_control> limit;
    if (concurrency) {
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, threads);
    }
    ModelSimplifier_InternalFacesRemoverTool tool;
    tool.SetAllowConcurrency(concurrency);
    std::size_t after = 0;
    for (auto _ : state) {
        const ModelData_Model result = tool.Perform(model);
        state.PauseTiming();
        after = CountFaces(result);
        state.ResumeTiming();
    }
    const std::size_t before = CountFaces(model);
    state.counters["Faces"] = static_cast<double>(before);
    state.counters["Removed"] = static_cast<double>(before - after);
    state.counters["PeakMB"] = PeakMemoryMB();
    PhaseCounters(state, model, concurrency);
}

void BM_Generated(benchmark::State& state)
{
    RunTool(state, MakeGrid(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)));
    state.SetComplexityN(state.range(0));
}

void BM_Model(benchmark::State& state)
{
    const std::string name = THE_MODELS[state.range(0)];
    state.SetLabel(name);
    RunTool(state, ReadModel(name), static_cast<int>(state.range(1)));
}

// --- the ray batch ------------------------------------------------------------------

using RayBatch = bench::InternalFacesRayBatch;

#ifdef VORNA_BENCH_WITH_EMBREE
struct EmbreeScene
{
    RTCDevice Device = nullptr;
    RTCScene Scene = nullptr;

    explicit EmbreeScene(const RayBatch& batch)
    {
        Device = rtcNewDevice(nullptr);
        Scene = rtcNewScene(Device);
        RTCGeometry geometry = rtcNewGeometry(Device, RTC_GEOMETRY_TYPE_TRIANGLE);
        float* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * batch.Triangles()));
        unsigned* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), batch.Triangles()));
        std::copy(batch.Vertices().begin(), batch.Vertices().end(), vertices);
        for (std::size_t i = 0; i < 3 * batch.Triangles(); ++i) {
            indices[i] = static_cast<unsigned>(i);
        }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(Scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(Scene);
    }
    ~EmbreeScene()
    {
        rtcReleaseScene(Scene);
        rtcReleaseDevice(Device);
    }

    bool Occluded(const double data[6]) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay ray;
        ray.org_x = static_cast<float>(data[0]);
        ray.org_y = static_cast<float>(data[1]);
        ray.org_z = static_cast<float>(data[2]);
        ray.dir_x = static_cast<float>(data[3]);
        ray.dir_y = static_cast<float>(data[4]);
        ray.dir_z = static_cast<float>(data[5]);
        ray.tnear = 0.0f;
        ray.tfar = std::numeric_limits<float>::infinity();
        ray.time = 0.0f;
        ray.mask = 0xFFFFFFFFu;
        ray.id = 0;
        ray.flags = 0;
        rtcOccluded1(Scene, &context, &ray);
        return ray.tfar < 0.0f;
    }
};
#endif

void RunRayBatch(benchmark::State& state, const ModelData_Model& model, bool embree)
{
    if (model.IsNull()) {
        state.SkipWithError("sample model not found");
        return;
    }
#ifndef VORNA_BENCH_WITH_EMBREE
    if (embree) {
        state.SkipWithError("built without Embree 3");
        return;
    }
#endif
    const bool concurrency = state.range(1) != 0;
    std::unique_ptr<tbb::global_control> limit = std::make_unique<tbb::global_control>(
        tbb::global_control::max_allowed_parallelism, concurrency ? THE_THREADS : 1);

    const RayBatch batch(model, THE_MAX_BATCH);

    const std::size_t n = batch.Size();
    std::vector<char> ours(n, 0);
#ifdef VORNA_BENCH_WITH_EMBREE
    std::unique_ptr<EmbreeScene> scene;
    if (embree) {
        scene = std::make_unique<EmbreeScene>(batch);
    }
#endif
    std::vector<char> theirs(n, 0);
    for (auto _ : state) {
        if (!embree) {
            bench::ParallelForChunks(concurrency, n, 4096, [&](std::size_t begin, std::size_t end) {
                batch.OccludedByOurs(begin, end, ours.data());
            });
        }
#ifdef VORNA_BENCH_WITH_EMBREE
        else {
            bench::ParallelForChunks(concurrency, n, 4096, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    theirs[i] = scene->Occluded(batch.Ray(i));
                }
            });
        }
#endif
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.counters["Rays"] = static_cast<double>(n);
    state.counters["Triangles"] = static_cast<double>(batch.Triangles());
#ifdef VORNA_BENCH_WITH_EMBREE
    if (embree) {
        batch.OccludedByOurs(0, n, ours.data());
        // Where the two disagree, a test of every triangle in double precision says
        // which is right (Embree works in single precision).
        std::size_t disagree = 0;
        std::size_t oursWrong = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (ours[i] == theirs[i]) {
                continue;
            }
            ++disagree;
            const bool hit = batch.OccludedByEveryTriangle(i);
            oursWrong += (hit != (ours[i] != 0)) ? 1 : 0;
        }
        state.counters["Disagree"] = static_cast<double>(disagree);
        state.counters["OursWrong"] = static_cast<double>(oursWrong);
    }
#endif
}

void BM_RayBatchOurs(benchmark::State& state)
{
    // A negative argument selects the generated grid of 1000 occurrences, and the array is then
    // not indexed at all.
    RunRayBatch(state, state.range(0) < 0 ? MakeGrid(1000) : ReadModel(THE_MODELS[state.range(0)]), false);
}

void BM_RayBatchEmbree(benchmark::State& state)
{
    RunRayBatch(state, state.range(0) < 0 ? MakeGrid(1000) : ReadModel(THE_MODELS[state.range(0)]), true);
}

void ModelArgs(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 2, 4, 8}) {
        for (int i = 0; i < static_cast<int>(sizeof(THE_MODELS) / sizeof(THE_MODELS[0])); ++i) {
            b->Args({i, threads});
        }
    }
}

void BatchArgs(benchmark::internal::Benchmark* b)
{
    for (int threads : {0, 1}) {
        // -1 stands for the generated grid; the others are positions in THE_MODELS.
        for (int i : {-1, 1, 3, 6, 9}) {
            b->Args({i, threads});
        }
    }
}

} // namespace

void GeneratedArgs(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 2, 4, 8}) {
        for (int parts : {1000, 10000}) {
            b->Args({parts, threads});
        }
    }
}

BENCHMARK(BM_Generated)
    ->ArgNames({"parts", "threads"})
    ->Apply(GeneratedArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Model)->ArgNames({"model", "threads"})->Apply(ModelArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RayBatchOurs)
    ->ArgNames({"model", "threads8"})
    ->Apply(BatchArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RayBatchEmbree)
    ->ArgNames({"model", "threads8"})
    ->Apply(BatchArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
