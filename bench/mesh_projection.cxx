// Mesh projection with hidden lines removed: our mesh generator against OCCT's
// HLRBRep_PolyAlgo (with HLRBRep_PolyHLRToShape extracting the visible sharp edges and
// outlines) on the same triangulations, seen along an isometric direction: the sample
// B-rep models meshed in place (OCCT reads the very triangulation we project), a
// meshed plate with 900 drilled holes, and the STL meshes (given to OCCT as one face
// carrying the triangulation), these also along +X and +Z ("@+X", "@+Z").
//
// Ours is timed whole per drawing (load, projection, result) with concurrency off and
// on (8 threads); OCCT on one thread (its polygonal algorithm is serial). Reported per
// run: curves drawn, the visible length the drawing covers (overlapping collinear
// strokes count once, on both sides), and for ours the ratio to OCCT's covered length
// next to the time of OCCT's run on the same triangulation ("occt_ms").
#include <ModelData/ModelData_Model.hxx>

#include <VornaBenchStages_MeshProjection.hxx>
#include <VornaPolyProjectionOracles.hxx>
#include <VornaTestFixtures.hxx>

#include <VornaHelpers_Meshing.hxx>
#include <VornaHelpers_Reading.hxx>

#include <BRep_Builder.hxx>
#include <TopoDS_Face.hxx>

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace vorna;

namespace {

const gp_Dir theIso(1, 1, 1);
constexpr int theThreads = 8;

struct Subject
{
    TopoDS_Shape Shape; // carries the triangulation OCCT reads
    ModelData_Model Model;
    double Size = 1.0;
    double OcctLength = 0.0;
    double OcctMilliseconds = 0.0;
    bool HasOcct = false;
};

ModelData_Model MeshModel(const std::string& name, const ModelData_IndexedTriangleSet& set)
{
    ModelData_Part part{Base_UTF16String(name)};
    ModelData_PolyRepresentation rep;
    rep.Add(set);
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

// A B-rep shape meshed in place (deflection 1/500 of its diagonal, 0.3 rad).
Subject FromBRep(const std::string& name, const TopoDS_Shape& shape)
{
    Subject subject;
    subject.Shape = shape;
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    subject.Size = std::sqrt(box.SquareExtent());
    subject.Model = MeshModel(name, helpers::MeshShape(shape, 2e-3 * subject.Size, 0.3));
    return subject;
}

// An STL mesh: ours reads it as a triangle set, OCCT as one face carrying it.
Subject FromStl(const std::string& name, const std::string& path)
{
    Subject subject;
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    TopoDS_Face face;
    BRep_Builder().MakeFace(face, mesh);
    subject.Shape = face;
    Bnd_Box box;
    for (int i = 1; i <= mesh->NbNodes(); ++i) {
        box.Add(mesh->Node(i));
    }
    subject.Size = std::sqrt(box.SquareExtent());
    subject.Model = MeshModel(name, test::TriangleSetFromTriangulation(mesh));
    return subject;
}

Subject& SubjectFor(const std::string& name, const std::function<Subject()>& make)
{
    static std::map<std::string, Subject> subjects;
    auto it = subjects.find(name);
    if (it == subjects.end()) {
        it = subjects.emplace(name, make()).first;
    }
    return it->second;
}

const Subject& WithOcct(Subject& subject, const gp_Dir& direction)
{
    if (!subject.HasOcct) {
        const auto start = std::chrono::steady_clock::now();
        const test::PolyAlgoLengths lengths = test::PolyAlgoVisibleLengths(subject.Shape, direction);
        subject.OcctMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        subject.OcctLength = lengths.Covered;
        subject.HasOcct = true;
    }
    return subject;
}

std::shared_ptr<const std::vector<ModelData_Curve2d>> RunOurs(const ModelData_Model& model, bool concurrency,
                                                              const gp_Dir& direction)
{
    return bench::ProjectMesh(model, concurrency, direction);
}

void BM_Mesh(benchmark::State& state, const std::string& name, const std::function<Subject()>& make, bool concurrency,
             const gp_Dir& direction)
{
    const Subject& subject = WithOcct(SubjectFor(name, make), direction);
    std::unique_ptr<tbb::global_control> threads;
    if (concurrency) {
        threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, theThreads);
    }
    std::shared_ptr<const std::vector<ModelData_Curve2d>> result;
    for (auto _ : state) {
        result = RunOurs(subject.Model, concurrency, direction);
        benchmark::DoNotOptimize(result);
    }
    std::vector<std::array<double, 4>> segments;
    for (const ModelData_Curve2d& curve : *result) {
        const ModelData_Point2d a = curve.StartPoint(), b = curve.EndPoint();
        segments.push_back({a.X(), a.Y(), b.X(), b.Y()});
    }
    const double length = test::CoveredLength(segments, 1e-7 * subject.Size);
    state.counters["curves"] = static_cast<double>(result->size());
    state.counters["length"] = length;
    state.counters["length_vs_occt"] = subject.OcctLength > 0.0 ? length / subject.OcctLength : 0.0;
    state.counters["occt_ms"] = subject.OcctMilliseconds;
}

void BM_PolyAlgo(benchmark::State& state, const std::string& name, const std::function<Subject()>& make,
                 const gp_Dir& direction)
{
    const Subject& subject = SubjectFor(name, make);
    test::PolyAlgoLengths lengths;
    for (auto _ : state) {
        lengths = test::PolyAlgoVisibleLengths(subject.Shape, direction);
        benchmark::DoNotOptimize(lengths);
    }
    state.counters["length"] = lengths.Covered;
}

// `name` keys the subject, so a view other than the isometric one names its own.
void Register(const std::string& name, const std::function<Subject()>& make, const gp_Dir& direction = theIso)
{
    benchmark::RegisterBenchmark(("mesh_serial/" + name).c_str(), BM_Mesh, name, make, false, direction)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("mesh_8threads/" + name).c_str(), BM_Mesh, name, make, true, direction)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("occt_polyalgo/" + name).c_str(), BM_PolyAlgo, name, make, direction)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

bool Exists(const std::string& path)
{
    if (std::FILE* probe = std::fopen(path.c_str(), "r")) {
        std::fclose(probe);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Register("plate_900_holes", [] { return FromBRep("plate", test::MakeDrilledPlate(30)); });
    const std::string dir = VORNA_MODELS_DIR;
    for (const char* file : {"Ball.brep", "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep",
                             "MODERN_Table_1.brep", "Pump_Nut.brep", "Pump_TopCover.brep", "bottle.brep", "fuse.brep",
                             "hammer.brep", "hammer.iges", "screw.step", "solid.brep"}) {
        const std::string path = dir + "/" + file;
        if (Exists(path)) {
            Register(file, [path, file] { return FromBRep(file, helpers::ReadShapeFile(path)); });
        }
    }
    for (const char* file : {"propeller.stl", "shape.stl"}) {
        const std::string path = dir + "/" + file;
        if (Exists(path)) {
            Register(file, [path, file] { return FromStl(file, path); });
            // Along the axes, faces seen edge-on draw many strokes to a line.
            Register(
                std::string(file) + "@+X", [path, file] { return FromStl(file, path); }, gp_Dir(1, 0, 0));
            Register(
                std::string(file) + "@+Z", [path, file] { return FromStl(file, path); }, gp_Dir(0, 0, 1));
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
