// Hole removal on perforated plates (10 to 5,000 holes of radius 0.4 in cells of 10 by
// 10 on a plate 2 thick) and on the B-rep sample models, with OCCT's
// BRepAlgoAPI_Defeaturing as the peer, given the same faces that our tool drops (the
// walls of the holes it fills).
//
// Reported: the time per run; as counters, the holes (regions) removed and the faces
// removed, the resulting volume (Volume), and for the peer its volume and face count and
// whether it succeeded.
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>

#include "VornaTestFixtures.hxx"
#include <VornaBenchStages_HoleRemoval.hxx>

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// The benchmark argument is a position in this array, not a name: ModelArgs registers each index
// and the ModelOurs and ModelDefeaturing runs turn it back into a file name. Reordering the
// entries changes which model a given argument stands for.
const char* const THE_MODELS[] = {"Ball.brep",           "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep",
                                  "MODERN_Table_1.brep", "Pump_Nut.brep", "Pump_TopCover.brep",  "bottle.brep",
                                  "fuse.brep",           "hammer.brep",   "solid.brep"};

// Plate layouts: columns by rows of holes.
const std::map<int, std::pair<int, int>> THE_PLATES = {
    {10, {5, 2}}, {100, {10, 10}}, {1000, {40, 25}}, {5000, {100, 50}}};

// Plates are drilled once per hole count and shared by both plate benchmarks. The returned
// reference stays valid when more plates are cached, since a std::map does not move its nodes.
// `holes` must be a key of THE_PLATES, otherwise at() throws.
const TopoDS_Shape& PerforatedPlate(int holes)
{
    static std::map<int, TopoDS_Shape> cache;
    auto found = cache.find(holes);
    if (found != cache.end()) {
        return found->second;
    }
    const auto layout = THE_PLATES.at(holes);
    BRep_Builder builder;
    // All cylinders go into one compound, so a single cut drills every hole instead of one boolean
    // operation per hole.
    TopoDS_Compound drills;
    builder.MakeCompound(drills);
    for (int i = 0; i < layout.first; ++i) {
        for (int j = 0; j < layout.second; ++j) {
            // Each hole sits at the centre of its cell: column 9 of the 100-hole plate is at x =
            // 95 on a plate 100 wide. The cylinder runs from z = -1 to z = 3, past both sides of
            // the plate (0 to 2), so no end cap coincides with a plate face.
            const gp_Ax2 axis(gp_Pnt(5.0 + 10.0 * i, 5.0 + 10.0 * j, -1.0), gp_Dir(0, 0, 1));
            builder.Add(drills, BRepPrimAPI_MakeCylinder(axis, 0.4, 4.0).Shape());
        }
    }
    const TopoDS_Shape plate =
        BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 10.0 * layout.first, 10.0 * layout.second, 2.0), drills).Shape();
    // Only the first solid of the cut is kept, so ModelOf receives a solid and not a wrapping
    // compound.
    TopExp_Explorer solid(plate, TopAbs_SOLID);
    return cache.emplace(holes, solid.Current()).first->second;
}

TopoDS_Shape ReadShape(const std::string& name)
{
    const std::string dir = test::ModelsDir();
    TopoDS_Shape shape;
    BRep_Builder builder;
    // A missing directory and a failed read both end in a null shape, which the model benchmarks
    // test before they use it.
    if (dir.empty() || !BRepTools::Read(shape, (dir + "/" + name).c_str(), builder)) {
        return TopoDS_Shape();
    }
    return shape;
}

ModelData_Model ModelOf(const TopoDS_Shape& shape)
{
    ModelData_Part part{Base_UTF16String("part")};
    part.AddRepresentation(test::BodiesOf(shape));
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    // With the default unit density the mass is the volume.
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

std::size_t FaceCount(const TopoDS_Shape& shape)
{
    std::size_t n = 0;
    // The explorer visits occurrences, so a face shared by two solids counts twice.
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        ++n;
    }
    return n;
}

// The faces our tool drops from the solids of `shape` (the removed regions of each
// shell whose rebuild is used), and the number of removed regions.
TopTools_ListOfShape DroppedFaces(const TopoDS_Shape& shape, std::size_t& regions)
{
    return bench::DroppedHoleFaces(shape, regions);
}

TopoDS_Shape ResultShape(const ModelData_Model& model)
{
    struct Collector : ModelData_Model::VoidElementVisitor
    {
        TopoDS_Compound All;
        void Visit(const ModelData_Part& part) override
        {
            // Bodies are added without any placement, which is enough here because ModelOf puts
            // its single part directly at the root.
            for (const ModelData_Body& body : part.BRepRepresentation().Get()) {
                BRep_Builder().Add(All, body.ToOCC());
            }
        }
    } collector;
    // The compound must be made before the visit, because a builder cannot add to a null compound.
    BRep_Builder().MakeCompound(collector.All);
    model.Accept(collector);
    return collector.All;
}

void RunOurs(benchmark::State& state, const TopoDS_Shape& shape)
{
    const ModelData_Model model = ModelOf(shape);
    ModelSimplifier_HoleRemoverTool tool;
    ModelData_Model result;
    for (auto _ : state) {
        result = tool.Perform(model);
    }
    const TopoDS_Shape out = ResultShape(result);
    std::size_t regions = 0;
    // This separate pass over the input shape, outside the timed loop, supplies only the region
    // count; its face list is dropped.
    DroppedFaces(shape, regions);
    state.counters["HolesRemoved"] = static_cast<double>(regions);
    // Both counts are converted before the subtraction, so an output with more faces than the
    // input gives a negative number and not an unsigned wrap. A plate with 10 holes has 6 + 10 =
    // 16 faces, so filling them all gives 10.
    state.counters["FacesRemoved"] = static_cast<double>(FaceCount(shape)) - static_cast<double>(FaceCount(out));
    state.counters["Volume"] = Volume(out);
    state.counters["Faces"] = static_cast<double>(FaceCount(out));
}

void RunPeer(benchmark::State& state, const TopoDS_Shape& shape)
{
    std::size_t regions = 0;
    const TopTools_ListOfShape faces = DroppedFaces(shape, regions);
    // Starting from the input keeps Volume and Faces meaningful when there is nothing to remove
    // and the loop body is skipped; Done then stays 1.
    TopoDS_Shape out = shape;
    bool done = true;
    for (auto _ : state) {
        if (faces.IsEmpty()) {
            continue;
        }
        BRepAlgoAPI_Defeaturing defeaturing;
        defeaturing.SetShape(shape);
        defeaturing.AddFacesToRemove(faces);
        // Parallel mode and history are switched off, so the measured time holds neither threading
        // gains nor the cost of recording modifications.
        defeaturing.SetRunParallel(false);
        defeaturing.SetToFillHistory(false);
        defeaturing.Build();
        done = defeaturing.IsDone();
        // A failed build falls back to the input, so its Volume and Faces are those of the
        // unchanged shape; only Done tells this apart from a success.
        out = done ? defeaturing.Shape() : shape;
    }
    state.counters["HolesGiven"] = static_cast<double>(regions);
    state.counters["Done"] = done ? 1.0 : 0.0;
    state.counters["Volume"] = Volume(out);
    state.counters["Faces"] = static_cast<double>(FaceCount(out));
}

void BM_PlateOurs(benchmark::State& state)
{
    RunOurs(state, PerforatedPlate(static_cast<int>(state.range(0))));
}

void BM_PlateDefeaturing(benchmark::State& state)
{
    RunPeer(state, PerforatedPlate(static_cast<int>(state.range(0))));
}

void BM_ModelOurs(benchmark::State& state)
{
    // The file is read before the timed loop starts, so reading is not part of the reported time.
    const TopoDS_Shape shape = ReadShape(THE_MODELS[state.range(0)]);
    if (shape.IsNull()) {
        state.SkipWithError("sample model not found");
        return;
    }
    state.SetLabel(THE_MODELS[state.range(0)]);
    RunOurs(state, shape);
}

void BM_ModelDefeaturing(benchmark::State& state)
{
    const TopoDS_Shape shape = ReadShape(THE_MODELS[state.range(0)]);
    if (shape.IsNull()) {
        state.SkipWithError("sample model not found");
        return;
    }
    state.SetLabel(THE_MODELS[state.range(0)]);
    RunPeer(state, shape);
}

void PlateArgs(benchmark::internal::Benchmark* b)
{
    // The map iterates by ascending key, so the plates are registered as 10, 100, 1000 and 5000
    // holes.
    for (const auto& plate : THE_PLATES) {
        b->Arg(plate.first);
    }
}

void ModelArgs(benchmark::internal::Benchmark* b)
{
    for (std::size_t i = 0; i < sizeof(THE_MODELS) / sizeof(THE_MODELS[0]); ++i) {
        b->Arg(static_cast<long>(i));
    }
}

} // namespace

// One iteration per case keeps the large plates affordable. The plate itself is drilled on first
// use, before the timed loop.
BENCHMARK(BM_PlateOurs)->ArgName("holes")->Apply(PlateArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlateDefeaturing)->ArgName("holes")->Apply(PlateArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ModelOurs)->ArgName("model")->Apply(ModelArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ModelDefeaturing)->ArgName("model")->Apply(ModelArgs)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
