// Exact B-rep projection with hidden lines removed: our generator against OCCT's
// HLRBRep_Algo (Update, Hide and the extraction of the visible sharp and smooth
// edges and outlines of curved faces) against ours with silhouettes, on the same shapes and view: plates with 100, 400
// and 900 drilled holes and the B-rep models of the sample corpus (among them the unsewn IGES hammer and the
// thin-walled sink), and a wireframe grid of crossing lines and arcs without faces,
// seen along an isometric direction.
//
// Ours is timed whole per drawing (load, projection, result) with concurrency off and
// on (8 threads); OCCT on one thread (its hidden-line removal is serial). Reported per
// run: curves drawn, the visible length of the drawing, and for ours the visible
// length relative to OCCT's (seams left out of both) next to the time of OCCT's run
// on the same shape ("occt_ms"), so the speed ratio reads off one line.
#include "ModelProjectorImpl_BRepProjectionGenerator.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <VornaBRepOracles.hxx>
#include <VornaTestFixtures.hxx>

#include <VornaHelpers_Reading.hxx>

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

using namespace vorna;

namespace {

const gp_Dir THE_DIRECTION(1, 1, 1);
constexpr int THE_THREADS = 8;

struct OcctRun
{
    double Length = 0.0;
    double Milliseconds = 0.0;
    int Edges = 0;
};

// OCCT's viewer looks against its projector's axis: it gets the opposite direction.
OcctRun RunOcct(const TopoDS_Shape& shape)
{
    const auto start = std::chrono::steady_clock::now();
    const test::OcctHiddenLines lines = test::OcctHiddenLineRemoval(shape, THE_DIRECTION);
    OcctRun run;
    run.Milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const test::OcctLengths lengths = test::MeasureHiddenLines(lines);
    // Sharp, smooth and outline curves: ours draws the silhouettes too.
    run.Length = lengths.Visible + lengths.VisibleOutlines;
    run.Edges = lengths.VisibleEdges;
    return run;
}

std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> RunOurs(const ModelData_Model& model, bool concurrency)
{
    ModelProjector_ProjectorParameters parameters;
    parameters.SetAllowConcurrency(concurrency);
    internal::ModelProjectorImpl_BRepProjectionGenerator generator;
    generator.SetParameters(parameters);
    generator.LoadModel(model);
    generator.Perform(ModelData_Plane(ModelData_Point(0, 0, 0),
                                      ModelData_Direction(THE_DIRECTION.X(), THE_DIRECTION.Y(), THE_DIRECTION.Z())));
    return generator.Result();
}

double VisibleLength(const internal::ModelProjectorImpl_ProjectedModel& result)
{
    double length = 0.0;
    for (const ModelData_Curve2d& curve : result.Curves()) {
        length += GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve.Curve()), 1e-7);
    }
    return length;
}

// Shapes are made or read once; the 900-hole plate takes seconds to drill.
struct Subject
{
    TopoDS_Shape Shape;
    ModelData_Model Model;
    OcctRun Occt;
    bool HasOcct = false;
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

const OcctRun& OcctFor(Subject& subject)
{
    if (!subject.HasOcct) {
        subject.Occt = RunOcct(subject.Shape);
        subject.HasOcct = true;
    }
    return subject.Occt;
}

void BM_Exact(benchmark::State& state, const std::string& name, const std::function<TopoDS_Shape()>& make,
              bool concurrency)
{
    Subject& subject = SubjectFor(name, make);
    const OcctRun& occt = OcctFor(subject);
    std::unique_ptr<tbb::global_control> threads;
    if (concurrency) {
        threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, THE_THREADS);
    }
    std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> result;
    for (auto _ : state) {
        result = RunOurs(subject.Model, concurrency);
        benchmark::DoNotOptimize(result);
    }
    const double length = VisibleLength(*result);
    state.counters["curves"] = static_cast<double>(result->Curves().size());
    state.counters["length"] = length;
    state.counters["length_vs_occt"] = occt.Length > 0.0 ? length / occt.Length : 0.0;
    state.counters["occt_ms"] = occt.Milliseconds;
}

void BM_Occt(benchmark::State& state, const std::string& name, const std::function<TopoDS_Shape()>& make)
{
    Subject& subject = SubjectFor(name, make);
    test::OcctHiddenLines lines;
    for (auto _ : state) {
        lines = test::OcctHiddenLineRemoval(subject.Shape, THE_DIRECTION);
        benchmark::DoNotOptimize(lines);
    }
    const test::OcctLengths lengths = test::MeasureHiddenLines(lines);
    state.counters["curves"] = lengths.VisibleEdges;
    state.counters["length"] = lengths.Visible + lengths.VisibleOutlines;
    state.counters["outlines"] = lengths.VisibleOutlines;
}

void Register(const std::string& name, const std::function<TopoDS_Shape()>& make)
{
    benchmark::RegisterBenchmark(("exact_serial/" + name).c_str(), BM_Exact, name, make, false)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("exact_8threads/" + name).c_str(), BM_Exact, name, make, true)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("occt_hlr/" + name).c_str(), BM_Occt, name, make)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    for (const int side : {10, 20, 30}) {
        Register("plate_" + std::to_string(side * side) + "_holes", [side] { return test::MakeDrilledPlate(side); });
    }
    for (const int side : {20, 50}) {
        Register("wire_grid_" + std::to_string((side + 1) * 2 + side * side) + "_edges",
                 [side] { return test::MakeWireGrid(side); });
    }
    const std::string dir = VORNA_MODELS_DIR;
    for (const char* file : {"Ball.brep", "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep",
                             "MODERN_Table_1.brep", "Pump_Nut.brep", "Pump_TopCover.brep", "bottle.brep", "fuse.brep",
                             "hammer.brep", "hammer.iges", "screw.step", "solid.brep"}) {
        const std::string path = dir + "/" + file;
        if (std::FILE* probe = std::fopen(path.c_str(), "r")) {
            std::fclose(probe);
            Register(file, [path] { return helpers::ReadShapeFile(path); });
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
