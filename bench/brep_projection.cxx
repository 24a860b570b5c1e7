// Exact B-rep projection with hidden lines removed, ours against OCCT's HLRBRep_Algo
// (Update, Hide and the extraction of the visible sharp and smooth edges and outlines
// of curved faces) on the same shapes and views: every B-rep model of the sample
// folder (BREP, STEP and IGES files) in five views (the three axes, (1,1,1) and
// (-1,2,3)), and plates with 100, 400 and 900 drilled holes and wireframe grids of
// crossing lines and arcs seen along (1,1,1).
//
// Per model and view the three runs follow one another in one process: OCCT on one
// thread (its hidden-line removal is serial), then ours with concurrency off and on (8
// threads), each timed whole for a single view (LoadModel, Perform and the result).
// Reported per run of ours: curves drawn, the visible length, the speed relative to
// OCCT's run just before ("occt_over_ours", above 1 when ours is faster), and the
// ray-cast judge's shares of its visible length that ours draws although hidden
// ("drawn_hidden") and leaves out although visible ("missed").
#include <ModelData/ModelData_Model.hxx>

#include <VornaBRepOracles.hxx>
#include <VornaBenchStages_BRepProjection.hxx>
#include <VornaTestFixtures.hxx>

#include <VornaHelpers_Reading.hxx>

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vorna;

namespace {

constexpr int THE_THREADS = 8;

struct View
{
    const char* Name;
    gp_Dir Direction;
};

const View THE_VIEWS[] = {{"+X", gp_Dir(1, 0, 0)},
                          {"+Y", gp_Dir(0, 1, 0)},
                          {"+Z", gp_Dir(0, 0, 1)},
                          {"iso", gp_Dir(1, 1, 1)},
                          {"(-1,2,3)", gp_Dir(-1, 2, 3)}};

// Shapes are made or read once; the 900-hole plate takes seconds to drill.
struct Subject
{
    TopoDS_Shape Shape;
    ModelData_Model Model;
};

Subject& SubjectFor(const std::string& name, const std::function<TopoDS_Shape()>& make)
{
    static std::map<std::string, Subject> subjects;
    auto it = subjects.find(name);
    if (it == subjects.end()) {
        Subject subject;
        subject.Shape = make();
        subject.Model.AddRoot(test::MakePart(name, subject.Shape));
        it = subjects.emplace(name, std::move(subject)).first;
    }
    return it->second;
}

// OCCT's time per (subject, view), from its run just before ours.
std::map<std::string, double>& OcctMilliseconds()
{
    static std::map<std::string, double> times;
    return times;
}

std::shared_ptr<bench::BRepProjectionRun> RunOurs(const ModelData_Model& model, const gp_Dir& direction,
                                                  bool concurrency)
{
    auto generator = std::make_shared<bench::BRepProjectionRun>(model, direction, concurrency);
    benchmark::DoNotOptimize(generator);
    return generator;
}

void BM_Ours(benchmark::State& state, const std::string& name, const std::function<TopoDS_Shape()>& make,
             const View& view, bool concurrency)
{
    Subject& subject = SubjectFor(name, make);
    std::unique_ptr<tbb::global_control> threads;
    if (concurrency) {
        threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, THE_THREADS);
    }
    std::shared_ptr<bench::BRepProjectionRun> generator;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        generator = RunOurs(subject.Model, view.Direction, concurrency);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double milliseconds = total / static_cast<double>(state.iterations());
    state.counters["curves"] = static_cast<double>(generator->CurveCount());
    state.counters["length"] = generator->VisibleLength();
    const auto occt = OcctMilliseconds().find(name + view.Name);
    if (occt != OcctMilliseconds().end() && milliseconds > 0.0) {
        state.counters["occt_over_ours"] = occt->second / milliseconds;
    }
    // The judge's shares, outside the timed loop.
    const bench::RayCastShares judged = generator->JudgeByRayCast(view.Direction);
    if (judged.Visible > 0.0) {
        state.counters["drawn_hidden"] = judged.DrawnHidden / judged.Visible;
        state.counters["missed"] = judged.MissedVisible / judged.Visible;
    }
}

// OCCT's viewer looks against its projector's axis: it gets the opposite direction
// (OcctHiddenLineRemoval turns it).
void BM_Occt(benchmark::State& state, const std::string& name, const std::function<TopoDS_Shape()>& make,
             const View& view)
{
    Subject& subject = SubjectFor(name, make);
    test::OcctHiddenLines lines;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lines = test::OcctHiddenLineRemoval(subject.Shape, view.Direction);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(lines);
    }
    OcctMilliseconds()[name + view.Name] = total / static_cast<double>(state.iterations());
    const test::OcctLengths lengths = test::MeasureHiddenLines(lines);
    state.counters["curves"] = lengths.VisibleEdges;
    state.counters["length"] = lengths.Visible + lengths.VisibleOutlines;
    state.counters["outlines"] = lengths.VisibleOutlines;
}

void Register(const std::string& name, const std::function<TopoDS_Shape()>& make, const View& view)
{
    const std::string suffix = "/" + name + "/" + view.Name;
    benchmark::RegisterBenchmark(("occt_hlr" + suffix).c_str(), BM_Occt, name, make, view)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("exact_serial" + suffix).c_str(), BM_Ours, name, make, view, false)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("exact_8threads" + suffix).c_str(), BM_Ours, name, make, view, true)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    const View& iso = THE_VIEWS[3];
    for (const int side : {10, 20, 30}) {
        Register(
            "plate_" + std::to_string(side * side) + "_holes", [side] { return test::MakeDrilledPlate(side); }, iso);
    }
    for (const int side : {20, 50}) {
        Register(
            "wire_grid_" + std::to_string((side + 1) * 2 + side * side) + "_edges",
            [side] { return test::MakeWireGrid(side); }, iso);
    }
    // Every B-rep model of the sample folder, in name order.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(VORNA_MODELS_DIR, error)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".brep" || extension == ".step" || extension == ".iges") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string path = file.string();
        for (const View& view : THE_VIEWS) {
            Register(
                file.filename().string(), [path] { return helpers::ReadShapeFile(path); }, view);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
