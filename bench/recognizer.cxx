// The approximate parametric recognizer: the tool on the B-rep sample models and on
// generated blocks with N x N holes and N x N bosses, and its stages on one shell:
// voxelisation (serial and on 8 threads), the shell context (blends, adjacency, voxel
// grid, descriptors), region growing from every planar seed, and the whole refit.
// Counters: Shells (closed shells refitted per Perform) and ms_per_shell.
#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>

#include "VornaBenchStages_Recognizer.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelAlgo/ModelAlgo_BRepMesher.hxx>
#include <ModelData/ModelData_Assembly.hxx>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// A 10N x 10N x 5 plate with a boss of radius 3 and height 5 on each 10 x 10 cell.
TopoDS_Shape MakeBossPlate(int side)
{
    // The bosses are collected in one compound so that a single fuse joins them all to the plate,
    // instead of one boolean operation per boss.
    BRep_Builder builder;
    TopoDS_Compound bosses;
    builder.MakeCompound(bosses);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            // Each boss stands at the centre of its cell with its base on the plate's top face at
            // z = 5. For i = 3 the centre is x = 35 and the boss spans 32 to 38 within the cell
            // from 30 to 40, so neighbouring bosses stay 4 apart.
            const gp_Ax2 axis(gp_Pnt(5.0 + 10.0 * i, 5.0 + 10.0 * j, 5.0), gp_Dir(0, 0, 1));
            builder.Add(bosses, BRepPrimAPI_MakeCylinder(axis, 3.0, 5.0).Shape());
        }
    }
    return BRepAlgoAPI_Fuse(test::MakeBox(0, 0, 0, 10.0 * side, 10.0 * side, 5.0), bosses).Shape();
}

// Returns the first shell in exploration order, or a null shape if there is none. The stage
// benchmarks use it to work on one shell without the tool around it.
TopoDS_Shape FirstShell(const TopoDS_Shape& shape)
{
    TopExp_Explorer shells(shape, TopAbs_SHELL);
    return shells.More() ? shells.Current() : TopoDS_Shape();
}

// For a shell, IsClosed looks for free boundary edges, so open shells add nothing to the count.
int ClosedShells(const TopoDS_Shape& shape)
{
    int count = 0;
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next()) {
        count += BRep_Tool::IsClosed(shells.Current()) ? 1 : 0;
    }
    return count;
}

// The tool on a model with `shells` closed shells in all.
void RunTool(benchmark::State& state, const ModelData_Model& model, int shells)
{
    const ModelSimplifier_ApproximateParametricRecognizerTool tool;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tool.Perform(model));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["Shells"] = shells;
    state.counters["ms_per_shell"] =
        shells > 0 ? 1e3 * seconds / (static_cast<double>(state.iterations()) * shells) : 0.0;
}

void RunTool(benchmark::State& state, const TopoDS_Shape& shape)
{
    ModelData_Part part;
    part.AddRepresentation(ModelData_BRepRepresentation(ModelData_Shape(shape)));
    ModelData_Model model;
    model.AddRoot(part);
    RunTool(state, model, ClosedShells(shape));
}

// The argument is the number of holes along one side, so 8 means 64 holes. The plate is made
// before RunTool starts timing.
void BM_ToolDrilledPlate(benchmark::State& state)
{
    RunTool(state, test::MakeDrilledPlate(static_cast<int>(state.range(0))));
}

// Arguments 1, 4 and 8 give 1, 16 and 64 bosses; the fuse that builds them is not timed.
void BM_ToolBossPlate(benchmark::State& state)
{
    RunTool(state, MakeBossPlate(static_cast<int>(state.range(0))));
}

// The file is read when the benchmark runs, not when it is registered. A failed read or a null
// shape marks this benchmark as an error and returns before the timing loop, so the others still
// run.
void BM_ToolSampleModel(benchmark::State& state, const std::string& path)
{
    TopoDS_Shape shape;
    BRep_Builder builder;
    if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull()) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    RunTool(state, shape);
}

// N separate boxes of side 2, 5 units apart: arg 1 = 0 as N bodies of one part, 1 as N
// parts under one assembly, 2 as one body of N solids. The time per shell must not grow
// with the number of bodies.
void BM_ToolManyBoxes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<TopoDS_Shape> boxes;
    boxes.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int row = i / 100;
        boxes.push_back(test::MakeCube(5.0 * (i % 100), 5.0 * row, 0.0, 2.0));
    }
    ModelData_Model model;
    if (state.range(1) == 2) {
        model.AddRoot(test::MakePart("boxes", test::MakeCompound(boxes)));
    } else if (state.range(1) == 0) {
        ModelData_BRepRepresentation rep;
        for (const TopoDS_Shape& box : boxes) {
            rep.Add(ModelData_Shape(box));
        }
        ModelData_Part part;
        part.AddRepresentation(rep);
        model.AddRoot(part);
    } else {
        ModelData_Assembly assembly;
        for (const TopoDS_Shape& box : boxes) {
            assembly.AddInstance(test::MakePart("box", box));
        }
        model.AddRoot(assembly);
    }
    RunTool(state, model, n);
}

// Stage: voxelisation of one mesh; arg 0 the plate side, arg 1 the threads (1 = serial).
void BM_StageVoxelize(benchmark::State& state)
{
    const TopoDS_Shape shell = FirstShell(test::MakeDrilledPlate(static_cast<int>(state.range(0))));
    const ModelData_PolyShapeList list =
        ModelAlgo_BRepMesher(ModelAlgo_BRepMesherParameters(ModelAlgo_BRepMesherParameters::Fine, true))
            .Compute(ModelData_Body::Create(ModelData_Shape(shell)));
    std::vector<ModelData_IndexedTriangleSet> sets;
    std::size_t vertices = 0;
    for (const ModelData_PolyVertexSet& s : list) {
        sets.push_back(ModelData_IndexedTriangleSet::Cast(s));
        vertices += s.NumberOfVertices();
    }
    const int threads = static_cast<int>(state.range(1));
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::VoxelizeMeshes(sets, 128, threads > 1));
    }
    state.counters["Vertices"] = static_cast<double>(vertices);
}

// Stage: the shell context (blend pass, adjacency, meshing and voxel grid, descriptors).
void BM_StageContext(benchmark::State& state)
{
    const TopoDS_Shape shell = FirstShell(test::MakeDrilledPlate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const bench::RecognizerShellContext context(shell);
        benchmark::DoNotOptimize(context.WorkListSize());
    }
}

// Stage: growing the region of every planar face of the work list.
void BM_StageGrowing(benchmark::State& state)
{
    const TopoDS_Shape shell = FirstShell(test::MakeDrilledPlate(static_cast<int>(state.range(0))));
    bench::RecognizerShellContext context(shell);
    for (auto _ : state) {
        benchmark::DoNotOptimize(context.GrowPlanarRegions());
    }
}

// The whole refit of one shell (context, fitting loop with its cuts, remaining faces).
void BM_StageReplaceShell(benchmark::State& state)
{
    const TopoDS_Shape shell = FirstShell(test::MakeDrilledPlate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::ReplaceClosedShellSolidCount(shell));
    }
}

} // namespace

BENCHMARK(BM_ToolDrilledPlate)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolBossPlate)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolManyBoxes)
    ->ArgsProduct({{100, 1000, 2000, 10000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StageVoxelize)->Args({8, 1})->Args({8, 8})->Args({16, 1})->Args({16, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageContext)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageGrowing)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageReplaceShell)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The BENCHMARK macros above register their cases before main starts; main adds one case per
// sample file, which has to happen before RunSpecifiedBenchmarks.
int main(int argc, char** argv)
{
    const std::filesystem::path models(VORNA_MODELS_DIR);
    std::error_code error;
    // With the error_code overload a missing directory gives false instead of an exception, and
    // only the generated shapes are run.
    if (std::filesystem::is_directory(models, error)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(models, error)) {
            if (entry.path().extension() == ".brep") {
                files.push_back(entry.path());
            }
        }
        // Directory iteration has no specified order; sorting keeps the order of the cases the
        // same between runs.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // The path is passed as a string that the registered benchmark stores, because files
            // is gone by the time the benchmarks run. The displayed name uses only the file name.
            benchmark::RegisterBenchmark(("BM_ToolSampleModel/" + file.filename().string()).c_str(), BM_ToolSampleModel,
                                         file.string())
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
