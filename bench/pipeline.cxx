// The preset simplification pipeline at each level (feature size 1) on the sample models
// and on generated assemblies of 10^3, 10^4 and (with VORNA_BENCH_LARGE=1) 10^5 parts.
// Each run times the pipeline's tools one by one, as Perform runs them, and reports as
// counters the milliseconds of each tool (t1_SmallBodies ... t6_SmallBodies, or t7 with
// the splitter switched on by VORNA_BENCH_SPLITTER=1) and the bodies, B-rep faces and
// triangles before and after, summed over the part occurrences, with bodies_hash, which
// tells whether the same bodies came out at the same places. VORNA_BENCH_MESH_STORE=0
// leaves out the run's store of reading triangulations. PeakMB is the peak resident
// memory of the whole process so far (run one case per process to read it for that
// case); on an assembly, growth_exponent is log(total / total of the next smaller
// assembly) / log(10), from the smaller assembly's run at the same level earlier in the
// same process (run both together to get it). VORNA_BENCH_THREADS=n caps oneTBB at n
// threads for the whole run. The models are read or generated when their first case runs.
#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>

#include "VornaBenchStages_Pipeline.hxx"
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <VornaHelpers_Reading.hxx>

#include <Base/Base_Settings.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace vorna;

namespace {

struct Counts
{
    double Bodies = 0, Faces = 0, Triangles = 0;
    // Which bodies there are, where: a sum over the body occurrences, modulo a prime below
    // 10^6 (so that the counter prints in full), of a hash of the vertex count and the
    // vertices' placed mean rounded to 1e-6 of the model's scale. Independent of the order
    // of parts and bodies, and equal where the same bodies are kept at the same places.
    std::uint64_t BodiesHash = 0;
};

constexpr std::uint64_t THE_HASH_MODULUS = 999983;

std::uint64_t BodyHash(const TopoDS_Shape& body, const gp_Trsf& placement)
{
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(body, TopAbs_VERTEX, vertices);
    gp_XYZ sum(0, 0, 0);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        sum += BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Transformed(placement).XYZ();
    }
    std::size_t seed = std::hash<int>()(vertices.Extent());
    if (vertices.Extent() > 0) {
        sum /= vertices.Extent();
        for (int axis = 1; axis <= 3; ++axis) {
            const double rounded = std::round(sum.Coord(axis) * 1e6);
            seed = seed * 1000003u ^ std::hash<double>()(rounded == 0.0 ? 0.0 : rounded);
        }
    }
    return static_cast<std::uint64_t>(seed) % THE_HASH_MODULUS;
}

Counts CountModel(const ModelData_Model& model)
{
    struct Counter : ModelData_Model::ElementVisitor
    {
        Counts Result;
        std::vector<gp_Trsf> Placements{gp_Trsf()};
        void Visit(const ModelData_Part& part) override
        {
            const ModelData_BRepRepresentation brep = part.BRepRepresentation();
            if (!brep.IsNull()) {
                for (const ModelData_Body& body : brep.Get()) {
                    TopTools_IndexedMapOfShape faces;
                    TopExp::MapShapes(body.ToOCC(), TopAbs_FACE, faces);
                    Result.Bodies += 1;
                    Result.Faces += faces.Extent();
                    Result.BodiesHash =
                        (Result.BodiesHash + BodyHash(body.ToOCC(), Placements.back())) % THE_HASH_MODULUS;
                }
            }
            const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Any);
            if (!poly.IsNull()) {
                for (const ModelData_PolyVertexSet& shape : poly.Get()) {
                    const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
                    if (!set.IsNull()) {
                        Result.Triangles += static_cast<double>(set.NumberOfFaces());
                    }
                }
            }
        }
        bool VisitEnter(const ModelData_Instance& instance) override
        {
            Placements.push_back(Placements.back() * instance.Transformation().ToOCC());
            return true;
        }
        void VisitLeave(const ModelData_Instance&) override { Placements.pop_back(); }
        bool VisitEnter(const ModelData_Assembly&) override { return true; }
        void VisitLeave(const ModelData_Assembly&) override {}
    } counter;
    model.Accept(counter);
    return counter.Result;
}

// The reader is chosen by the text after the last dot, compared case-sensitively. Anything other
// than "stl", "brep" or "step" goes to the IGES reader, so a new format needs its own branch
// before the final else.
ModelData_Model ReadModel(const std::string& path)
{
    // For "models/hammer.iges" this gives "iges", and the next line names the part "hammer.iges".
    const std::string ext = path.substr(path.find_last_of('.') + 1);
    ModelData_Part part{Base_UTF16String(path.substr(path.find_last_of('/') + 1))};
    if (ext == "stl") {
        ModelData_PolyRepresentation poly;
        poly.Add(helpers::ReadStlFile(path));
        part.AddRepresentation(poly);
    } else {
        TopoDS_Shape shape;
        if (ext == "brep") {
            BRep_Builder builder;
            BRepTools::Read(shape, path.c_str(), builder);
        } else if (ext == "step") {
            STEPControl_Reader reader;
            reader.ReadFile(path.c_str());
            // The transfer has to come before OneShape, which gathers the shapes already
            // transferred; several results come back as one compound.
            reader.TransferRoots();
            shape = reader.OneShape();
        } else {
            IGESControl_Reader reader;
            reader.ReadFile(path.c_str());
            reader.TransferRoots();
            shape = reader.OneShape();
        }
        ModelData_BRepRepresentation rep;
        // Each solid becomes its own body, so an imported compound is not handled as one lump. A
        // shape without solids, such as a lone shell, is added whole instead; once a solid is
        // found, only solids are added.
        TopExp_Explorer solids(shape, TopAbs_SOLID);
        if (!solids.More()) {
            rep.Add(ModelData_Shape(shape));
        }
        for (; solids.More(); solids.Next()) {
            rep.Add(ModelData_Shape(solids.Current()));
        }
        part.AddRepresentation(rep);
    }
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

// `count` distinct parts (copies of one plate with a small through hole, every tenth with a
// small cube hidden inside), each instanced once on a grid of pitch 15, ten to a row and
// a hundred to a layer.
ModelData_Model MakeAssembly(int count)
{
    const TopoDS_Shape plate =
        BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 10, 10, 4),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp_Dir(0, 0, 1)), 0.3, 6).Shape())
            .Shape();
    const TopoDS_Shape pin = test::MakeCube(1, 1, 1, 0.5);
    ModelData_Assembly root(Base_UTF16String("grid"));
    for (int k = 0; k < count; ++k) {
        const TopoDS_Shape body = BRepBuilderAPI_Copy(plate).Shape();
        const ModelData_Part part = (k % 10 == 0) ? test::MakePart("plate+pin", body, BRepBuilderAPI_Copy(pin).Shape())
                                                  : test::MakePart("plate", body);
        const int row = k / 10 % 10, layer = k / 100;
        root.AddInstance(part, ModelData_Transformation(ModelData_Vector(15.0 * (k % 10), 15.0 * row, 15.0 * layer)));
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

// The text returned by typeid is implementation-defined and may be mangled, so the class is
// recognised by a substring. The first match in the list wins, and an unlisted tool is reported as
// "Tool".
std::string ToolName(const ModelSimplifier_SimplifierTool& tool)
{
    const std::string name = typeid(tool).name();
    for (const char* known : {"SmallBodies", "MeshSimplifier", "SolidSplitter", "HoleRemover", "InternalFaces"}) {
        if (name.find(known) != std::string::npos) {
            return known;
        }
    }
    return "Tool";
}

// The process's peak resident memory so far, in MB.
double PeakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The total pipeline milliseconds of the assemblies run so far, by level and part count.
std::map<std::pair<int, int>, double>& AssemblyTotals()
{
    static std::map<std::pair<int, int>, double> totals;
    return totals;
}

// `assemblyParts`: the part count of a generated assembly, 0 for a sample model.
void RunPipeline(benchmark::State& state, const ModelData_Model& model, int level, int assemblyParts)
{
    // VORNA_BENCH_MESH_STORE=0 runs every tool on meshes of its own, for comparison.
    const char* store = std::getenv("VORNA_BENCH_MESH_STORE");
    const bool useMeshStore = !(store && std::string(store) == "0");
    ModelSimplifier_SimplifierBuilder builder;
    builder.SetLevel(static_cast<ModelSimplifier_SimplifierBuilder::SimplificationLevel>(level));
    const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
    const auto tools = bench::PipelineTools(pipeline);
    std::vector<double> ms(tools.size(), 0.0);
    double retainMs = 0.0; // of it, pruning the store of reading triangulations
    ModelData_Model result = model;
    for (auto _ : state) {
        result = model;
        // As the pipeline's Perform runs them: one box cache and one store of reading
        // triangulations for the run, pruned after each tool.
        ModelAlgo_BoundingBoxCache boxes;
        const ModelAlgo_BoundingBoxCache::Scope scope(boxes);
        bench::ReadingMeshStore meshes(useMeshStore);
        for (std::size_t i = 0; i < tools.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            result = tools[i]->Perform(result);
            boxes.Retain(result);
            const auto pruning = std::chrono::steady_clock::now();
            meshes.Retain(result);
            const auto end = std::chrono::steady_clock::now();
            ms[i] += std::chrono::duration<double, std::milli>(end - start).count();
            retainMs += std::chrono::duration<double, std::milli>(end - pruning).count();
        }
    }
    const double runs = static_cast<double>(state.iterations());
    double total = 0.0;
    for (std::size_t i = 0; i < tools.size(); ++i) {
        state.counters["t" + std::to_string(i + 1) + "_" + ToolName(*tools[i])] = ms[i] / runs;
        total += ms[i] / runs;
    }
    // The yardstick of the pipeline's cost: one exact box of the whole model, uncached.
    const auto boxStart = std::chrono::steady_clock::now();
    ModelData_Box modelBox;
    ModelAlgo_BoundingBox::Compute(model, modelBox);
    const double boxMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - boxStart).count();
    state.counters["box_ms"] = boxMs;
    state.counters["mesh_retain_ms"] = retainMs / runs;
    state.counters["total_per_box"] = boxMs > 0.0 ? total / boxMs : 0.0;
    const Counts before = CountModel(model);
    const Counts after = CountModel(result);
    state.counters["bodies_before"] = before.Bodies;
    state.counters["bodies_after"] = after.Bodies;
    state.counters["faces_before"] = before.Faces;
    state.counters["faces_after"] = after.Faces;
    state.counters["bodies_hash"] = static_cast<double>(after.BodiesHash);
    state.counters["tris_before"] = before.Triangles;
    state.counters["tris_after"] = after.Triangles;
    state.counters["PeakMB"] = PeakMemoryMB();
    if (assemblyParts > 0) {
        AssemblyTotals()[{level, assemblyParts}] = total;
        const auto smaller = AssemblyTotals().find({level, assemblyParts / 10});
        if (smaller != AssemblyTotals().end() && smaller->second > 0.0 && total > 0.0) {
            state.counters["growth_exponent"] = std::log(total / smaller->second) / std::log(10.0);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* threads = std::getenv("VORNA_BENCH_THREADS");
    std::unique_ptr<tbb::global_control> limit;
    if (threads && std::atoi(threads) > 0) {
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      static_cast<std::size_t>(std::atoi(threads)));
    }
    const char* splitter = std::getenv("VORNA_BENCH_SPLITTER");
    if (splitter && std::string(splitter) == "1") {
        Base_Settings::Default().SetBoolValue(Base_Settings::PipelineIncludesSolidSplitter, true);
    }
    // Each model is made when its first case runs, and kept for its other levels: a
    // filtered run reads or generates only what it needs.
    struct Entry
    {
        std::string Name;
        std::function<ModelData_Model()> Make;
        int AssemblyParts;
    };
    std::vector<Entry> models;
    const std::string dir = test::ModelsDir();
    if (!dir.empty()) {
        for (const char* name :
             {"Ball.brep", "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep", "MODERN_Table_1.brep",
              "Pump_Nut.brep", "Pump_TopCover.brep", "bottle.brep", "fuse.brep", "hammer.brep", "solid.brep",
              "hammer.iges", "screw.step", "propeller.stl", "shape.stl"}) {
            const std::string path = dir + "/" + name;
            models.push_back({name, [path] { return ReadModel(path); }, 0});
        }
    }
    // The 10^5-part assembly takes about five minutes and 6 GB: only with VORNA_BENCH_LARGE=1.
    const char* large = std::getenv("VORNA_BENCH_LARGE");
    const bool withLarge = large && std::string(large) == "1";
    for (int parts : {1000, 10000, 100000}) {
        if (parts < 100000 || withLarge) {
            models.push_back({"assembly" + std::to_string(parts), [parts] { return MakeAssembly(parts); }, parts});
        }
    }
    for (const Entry& entry : models) {
        auto model = std::make_shared<ModelData_Model>(nullptr);
        const auto make = entry.Make;
        for (int level : {0, 1, 2}) {
            // The assemblies of 10^4 and 10^5 parts at the preset level only: each run takes
            // tens of seconds.
            if (entry.AssemblyParts > 1000 && level != 1) {
                continue;
            }
            const int parts = entry.AssemblyParts;
            benchmark::RegisterBenchmark(("BM_Pipeline/" + entry.Name + "/level" + std::to_string(level)).c_str(),
                                         [model, make, level, parts](benchmark::State& state) {
                                             if (model->IsNull()) {
                                                 *model = make();
                                             }
                                             RunPipeline(state, *model, level, parts);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
