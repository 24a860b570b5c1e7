// Small-bodies removal on generated assemblies. The grid: cells each holding a 10 box
// and a 0.5 cube placed inside it (even cells) or beside it (odd cells), the box and
// the cube each one shared part; N counts the part occurrences. The shared part: N
// occurrences of one 330-face B-spline part (a drilled plate converted to NURBS, whose
// exact box takes OCCT a long time), placed in a row under four rotations, beside a
// 0.5 cube each. The buried-and-free grid (below) checks the decisions at scale.
// Reports the time per Perform and, as the counter PeakRSS_MiB, the process's peak
// resident memory during the benchmark (reset at its start; run one benchmark per
// process for a peak of its own).
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include "VornaTestFixtures.hxx"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

using namespace vorna;

namespace {

// N/2 cells of pitch 15, each a block of side 10 and a cube of side `edge`, placed at
// `buried` from the cell's corner in even cells and at `free` in odd cells; the block
// and the cube each one shared part, their instances named "block", "buried", "free".
ModelData_Model MakeCells(int occurrences, double edge, const ModelData_Vector& buried, const ModelData_Vector& free)
{
    const ModelData_Part block = test::MakePart("block", test::MakeCube(0, 0, 0, 10));
    const ModelData_Part cube = test::MakePart("cube", test::MakeCube(0, 0, 0, edge));
    ModelData_Assembly root(Base_UTF16String("grid"));
    const int cells = occurrences / 2;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    for (int k = 0; k < cells; ++k) {
        const int row = k / side;
        const ModelData_Vector corner(15.0 * (k % side), 15.0 * row, 0);
        root.AddInstance(block, ModelData_Transformation(corner), "block");
        const bool isBuried = k % 2 == 0;
        const ModelData_Vector& at = isBuried ? buried : free;
        root.AddInstance(cube,
                         ModelData_Transformation(ModelData_Vector(corner.X() + at.X(), corner.Y() + at.Y(), at.Z())),
                         isBuried ? "buried" : "free");
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// The grid: a 0.5 cube in the block's middle, or beside it.
ModelData_Model MakeGrid(int occurrences)
{
    return MakeCells(occurrences, 0.5, ModelData_Vector(5, 5, 5), ModelData_Vector(12, 0, 0));
}

// The buried-and-free grid: a box of side 2 in the block's middle, or in the open 1
// unit beside the block. Past about 10^4 occurrences the occupancy grid over the whole
// model exceeds the octree's memory bound.
ModelData_Model MakeBuriedAndFree(int occurrences)
{
    return MakeCells(occurrences, 2.0, ModelData_Vector(4, 4, 4), ModelData_Vector(11, 4, 4));
}

// Bodies kept under the instances of each name.
std::map<std::string, double> KeptByInstanceName(const ModelData_Model& model)
{
    struct Counter : ModelData_Model::VoidElementVisitor
    {
        std::map<std::string, double> Kept;
        std::string Instance;
        bool VisitEnter(const ModelData_Instance& instance) override
        {
            Instance = instance.Name().ToUtf8();
            return true;
        }
        using ModelData_Model::VoidElementVisitor::VisitEnter;
        void Visit(const ModelData_Part& part) override
        {
            const ModelData_BRepRepresentation brep = part.BRepRepresentation();
            Kept[Instance] += brep.IsNull() ? 0.0 : static_cast<double>(brep.Get().Size());
        }
    } counter;
    model.Accept(counter);
    return counter.Kept;
}

ModelData_Model MakeSharedPart(int occurrences)
{
    const TopoDS_Shape plate = BRepBuilderAPI_NurbsConvert(test::MakeDrilledPlate(18), /*copy*/ true).Shape();
    const ModelData_Part part = test::MakePart("plate", plate);
    const ModelData_Part pin = test::MakePart("pin", test::MakeCube(0, 0, 0, 0.5));
    ModelData_Assembly root(Base_UTF16String("row"));
    for (int k = 0; k < occurrences; ++k) {
        gp_Trsf place;
        place.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.5 * M_PI * (k % 4));
        place.SetTranslationPart(gp_Vec(400.0 * k, 0, 0));
        root.AddInstance(part, ModelData_Transformation(place));
        root.AddInstance(pin, ModelData_Transformation(ModelData_Vector(400.0 * k + 200.0, 0, 0)));
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// Resets the peak resident set size of the process (Linux).
void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakRssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

void RunSmallBodies(benchmark::State& state, const ModelData_Model& model, bool aware)
{
    ModelSimplifier_SmallBodiesRemoverTool tool;
    tool.SetRemovalIsVisualQualityAware(aware);
    ResetPeakRss();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tool.Perform(model));
    }
    state.counters["PeakRSS_MiB"] = PeakRssMiB();
    state.counters["occurrences"] = static_cast<double>(state.range(0));
    state.SetComplexityN(state.range(0));
}

// Aware removal on the buried-and-free grid, with the preset pipeline's cell (0.01 of
// the smallest extent) or the tool's default (0.06). Counts the boxes kept: every free
// one should stay, every buried one go.
void RunBuriedAndFree(benchmark::State& state, double visualQualityThreshold)
{
    const ModelData_Model model = MakeBuriedAndFree(static_cast<int>(state.range(0)));
    ModelSimplifier_SmallBodiesRemoverTool tool;
    tool.SetVisualQualityThreshold(visualQualityThreshold);
    ResetPeakRss();
    ModelData_Model result;
    for (auto _ : state) {
        result = tool.Perform(model);
    }
    state.counters["PeakRSS_MiB"] = PeakRssMiB();
    const std::map<std::string, double> kept = KeptByInstanceName(result);
    const double cells = std::floor(static_cast<double>(state.range(0)) / 2.0);
    state.counters["free_kept"] = kept.count("free") ? kept.at("free") : 0.0;
    state.counters["free_total"] = std::floor(cells / 2);
    state.counters["buried_kept"] = kept.count("buried") ? kept.at("buried") : 0.0;
    state.counters["blocks_kept"] = kept.count("block") ? kept.at("block") : 0.0;
}

void BM_SmallBodiesBuriedAndFree(benchmark::State& state)
{
    RunBuriedAndFree(state, 0.06);
}

void BM_SmallBodiesBuriedAndFreePresetCell(benchmark::State& state)
{
    RunBuriedAndFree(state, 0.01);
}

void BM_SmallBodiesAware(benchmark::State& state)
{
    RunSmallBodies(state, MakeGrid(static_cast<int>(state.range(0))), true);
}

void BM_SmallBodiesSizeOnly(benchmark::State& state)
{
    RunSmallBodies(state, MakeGrid(static_cast<int>(state.range(0))), false);
}

void BM_SmallBodiesSharedPartAware(benchmark::State& state)
{
    RunSmallBodies(state, MakeSharedPart(static_cast<int>(state.range(0))), true);
}

void BM_SmallBodiesSharedPartSizeOnly(benchmark::State& state)
{
    RunSmallBodies(state, MakeSharedPart(static_cast<int>(state.range(0))), false);
}

} // namespace

BENCHMARK(BM_SmallBodiesAware)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SmallBodiesSizeOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK(BM_SmallBodiesBuriedAndFree)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SmallBodiesBuriedAndFreePresetCell)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_SmallBodiesSharedPartAware)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallBodiesSharedPartSizeOnly)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
