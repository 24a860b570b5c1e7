// The solid splitter on plates with N x N features in 10 x 10 cells: a drilled plate
// (through holes of radius 3), a pocketed plate (4 x 4 x 2 pockets) and a plate with
// rounded pockets (obround, radius 2, 3 long, 2 deep); and plates with N x N bosses of
// each rebuilt primitive: cylinders (radius 3, 3 high), boxes (4 x 4 x 3), cone frusta
// (radius 3 to 1.5, 3 high) and drafted boxes (wedges, 4 x 4 at the plate, 3 x 3 on top).
//
// BM_PieceDecomposition runs the stages of the piece decomposition on the plate's outer
// shell: the edge-face incidence map, the choice of split edges, the grouping of faces
// and the folding of single planar faces; the counters give the shell's faces, the
// pieces and the mean milliseconds per stage.
//
// BM_Split runs the whole Split (pieces, hole graph and grouping timed on their own as
// well), and BM_Defeaturing, as the reference of what one OCCT call costs, removes the
// same features with BRepAlgoAPI_Defeaturing; both report the volume they leave.
// BM_SplitCorpus splits every solid of the sample B-rep models. Both report the share of
// openings closed per hole kind (rebuilt or capped, over all openings of that kind).
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "VornaBenchStages_SolidSplitter.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace vorna;
using namespace vorna::bench;

namespace {

TopoDS_Shape MakePocketedPlate(int side)
{
    BRep_Builder builder;
    TopoDS_Compound pockets;
    builder.MakeCompound(pockets);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            builder.Add(pockets, test::MakeBox(3.0 + 10.0 * i, 3.0 + 10.0 * j, 3.0, 4.0, 4.0, 3.0));
        }
    }
    return BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 10.0 * side, 10.0 * side, 5.0), pockets).Shape();
}

// A rounded pocket: an obround profile (radius 2, centres 3 apart) at (x, y), 2 deep
// from the top of a 5 thick plate.
TopoDS_Shape RoundedPocketTool(double x, double y)
{
    const double r = 2.0, l = 3.0, z = 3.0;
    const gp_Pnt a(x, y - r, z), b(x + l, y - r, z), c(x + l, y + r, z), d(x, y + r, z);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(b, gp_Pnt(x + l + r, y, z), c).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(d, gp_Pnt(x - r, y, z), a).Value()).Edge());
    const TopoDS_Face profile = BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
    return BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, 3)).Shape();
}

TopoDS_Shape MakeRoundedPocketPlate(int side)
{
    BRep_Builder builder;
    TopoDS_Compound pockets;
    builder.MakeCompound(pockets);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            builder.Add(pockets, RoundedPocketTool(3.5 + 10.0 * i, 5.0 + 10.0 * j));
        }
    }
    return BRepAlgoAPI_Cut(test::MakeBox(0, 0, 0, 10.0 * side, 10.0 * side, 5.0), pockets).Shape();
}

// A plate 10 N x 10 N x 5 with one boss of the kind (3 cylinder, 4 box, 5 cone, 6 wedge)
// on its top in every cell.
TopoDS_Shape MakeBossPlate(int kind, int side)
{
    TopTools_ListOfShape arguments, tools;
    arguments.Append(test::MakeBox(0, 0, 0, 10.0 * side, 10.0 * side, 5.0));
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = 5.0 + 10.0 * i, y = 5.0 + 10.0 * j;
            const gp_Ax2 up(gp_Pnt(x, y, 5.0), gp_Dir(0, 0, 1));
            switch (kind) {
            case 3: tools.Append(BRepPrimAPI_MakeCylinder(up, 3.0, 3.0).Shape()); break;
            case 4: tools.Append(test::MakeBox(x - 2, y - 2, 5.0, 4.0, 4.0, 3.0)); break;
            case 5: tools.Append(BRepPrimAPI_MakeCone(up, 3.0, 1.5, 3.0).Shape()); break;
            default:
                tools.Append(BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(x - 2, y + 2, 5.0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)),
                                                   4.0, 3.0, 4.0, 0.5, 0.5, 3.5, 3.5)
                                 .Shape());
                break;
            }
        }
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.Build();
    return fuse.Shape();
}

const char* const THE_KIND_NAMES[] = {"drilled",    "pocketed",    "rounded pockets", "cylinder bosses",
                                      "box bosses", "cone bosses", "wedge bosses"};

// Openings per kind and how many of them the grouping closed (rebuilt, capped or
// accepted), over the pieces of one solid.
struct HoleKindCounts : SplitHoleKindCounts
{
    void Report(benchmark::State& state) const
    {
        for (int k = 0; k < THE_SPLIT_HOLE_KINDS; ++k) {
            if (Total[k] > 0.0) {
                state.counters[std::string("closed_share_") + SplitHoleKindName(k)] = Closed[k] / Total[k];
                state.counters[std::string("openings_") + SplitHoleKindName(k)] = Total[k];
            }
        }
    }
};

// The hole graph and grouping of one solid with the sewer's body box, as the split
// driver runs them; the counts of closed openings are added.
void GroupAndCount(const std::vector<TopoDS_Shape>& shells, HoleKindCounts* counts)
{
    GroupHoles(shells, counts);
}

// The plate solid of each kind and size, built once.
const TopoDS_Shape& PlateSolid(int kind, int side)
{
    static std::map<std::pair<int, int>, TopoDS_Shape> cache;
    TopoDS_Shape& solid = cache[{kind, side}];
    if (solid.IsNull()) {
        const TopoDS_Shape plate = kind == 0   ? test::MakeDrilledPlate(side)
                                   : kind == 1 ? MakePocketedPlate(side)
                                   : kind == 2 ? MakeRoundedPocketPlate(side)
                                               : MakeBossPlate(kind, side);
        TopExp_Explorer it(plate, TopAbs_SOLID);
        solid = it.Current();
    }
    return solid;
}

const TopoDS_Shape& PlateShell(int kind, int side)
{
    static std::map<std::pair<int, int>, TopoDS_Shape> cache;
    TopoDS_Shape& shell = cache[{kind, side}];
    if (shell.IsNull()) {
        shell = OuterShellOfSolid(PlateSolid(kind, side));
    }
    return shell;
}

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_PieceDecomposition(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const TopoDS_Shape& shell = PlateShell(kind, side);
    state.SetLabel(THE_KIND_NAMES[kind]);
    int faces = 0;
    for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
        ++faces;
    }
    double mapMs = 0.0, edgesMs = 0.0, groupMs = 0.0, mergeMs = 0.0;
    std::size_t pieces = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PieceDecomposition decomposition(shell);
        const auto t1 = std::chrono::steady_clock::now();
        decomposition.CollectSplitEdges();
        const auto t2 = std::chrono::steady_clock::now();
        decomposition.GroupFaces();
        const auto t3 = std::chrono::steady_clock::now();
        decomposition.MergeSinglePlanarFacePieces();
        const auto t4 = std::chrono::steady_clock::now();
        const std::vector<TopoDS_Shape>& grouped = decomposition.Pieces();
        mapMs += Milliseconds(t0, t1);
        edgesMs += Milliseconds(t1, t2);
        groupMs += Milliseconds(t2, t3);
        mergeMs += Milliseconds(t3, t4);
        pieces = grouped.size();
        benchmark::DoNotOptimize(grouped.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["faces"] = faces;
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["map_ms"] = mapMs / n;
    state.counters["split_edges_ms"] = edgesMs / n;
    state.counters["group_ms"] = groupMs / n;
    state.counters["merge_ms"] = mergeMs / n;
    state.counters["us_per_face"] = 1000.0 * (mapMs + edgesMs + groupMs + mergeMs) / n / faces;
}

BENCHMARK(BM_PieceDecomposition)
    ->ArgsProduct({{0, 1, 2}, {5, 10, 20, 30}})
    ->ArgNames({"kind", "N"})
    ->Unit(benchmark::kMillisecond);

void BM_Split(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const TopoDS_Shape& solid = PlateSolid(kind, side);
    state.SetLabel(THE_KIND_NAMES[kind]);
    double piecesMs = 0.0, graphMs = 0.0, splitMs = 0.0, gateMs = 0.0, copyMs = 0.0, volume = 0.0;
    std::size_t bodies = 0, pieces = 0;
    AdvancedGeom_SolidSplitter splitter;
    HoleKindCounts counts;
    for (auto _ : state) {
        // The stages before the solids are made, on their own (the hole graph, the caps
        // and the rebuilds, and the grouping), on a copy: the sewer adds caps to pieces.
        const TopoDS_Shape copy = BRepBuilderAPI_Copy(solid, true, false).Shape();
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<TopoDS_Shape> shells = BuildShellsFromFaces(OuterShellOfSolid(copy));
        const auto t1 = std::chrono::steady_clock::now();
        counts = HoleKindCounts();
        GroupAndCount(shells, &counts);
        const auto t2 = std::chrono::steady_clock::now();
        const ModelData_BodyList result = splitter.Split(ModelData_Solid::Cast(ModelData_Shape(solid)));
        const auto t3 = std::chrono::steady_clock::now();
        // The gates and the copy that Split makes before the split itself.
        benchmark::DoNotOptimize(SplittableOuterShell(solid));
        const auto t4 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BRepBuilderAPI_Copy(solid, true, false).Shape());
        const auto t5 = std::chrono::steady_clock::now();
        gateMs += Milliseconds(t3, t4);
        copyMs += Milliseconds(t4, t5);
        piecesMs += Milliseconds(t0, t1);
        graphMs += Milliseconds(t1, t2);
        splitMs += Milliseconds(t2, t3);
        pieces = shells.size();
        bodies = result.Size();
        volume = 0.0;
        for (const ModelData_Body& body : result) {
            volume += Volume(body.ToOCC());
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["pieces_ms"] = piecesMs / n;
    state.counters["graph_and_grouping_ms"] = graphMs / n;
    state.counters["split_ms"] = splitMs / n;
    state.counters["gates_ms"] = gateMs / n;
    state.counters["copy_ms"] = copyMs / n;
    state.counters["volume"] = volume;
    state.counters["input_volume"] = Volume(solid);
    counts.Report(state);
}

BENCHMARK(BM_Split)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {5, 10, 20, 30}})
    ->ArgNames({"kind", "N"})
    ->Unit(benchmark::kMillisecond);

// Removes every face of the plate that is not on its six outer planes.
void BM_Defeaturing(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const TopoDS_Shape& solid = PlateSolid(kind, side);
    state.SetLabel(THE_KIND_NAMES[kind]);
    TopTools_ListOfShape features;
    const double extent = 10.0 * side;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        Bnd_Box box;
        BRepBndLib::Add(it.Current(), box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        const auto onSide = [extent](double low, double high) {
            return high - low < 1e-3 && (std::abs(low) < 1e-3 || std::abs(low - extent) < 1e-3);
        };
        const bool outer = (x1 - x0 > extent - 1e-3 && y1 - y0 > extent - 1e-3) || onSide(x0, x1) || onSide(y0, y1);
        if (!outer) {
            features.Append(it.Current());
        }
    }
    double volume = 0.0;
    bool done = false;
    for (auto _ : state) {
        BRepAlgoAPI_Defeaturing defeaturing;
        defeaturing.SetShape(solid);
        defeaturing.AddFacesToRemove(features);
        defeaturing.SetRunParallel(false);
        defeaturing.Build();
        done = defeaturing.IsDone();
        volume = done ? Volume(defeaturing.Shape()) : 0.0;
    }
    state.counters["features_faces"] = features.Extent();
    state.counters["done"] = done ? 1 : 0;
    state.counters["volume"] = volume;
}

// One OCCT call takes seconds already at N = 10: larger plates are left out.
BENCHMARK(BM_Defeaturing)->ArgsProduct({{0, 1, 2}, {5, 10}})->ArgNames({"kind", "N"})->Unit(benchmark::kMillisecond);

void BM_SplitCorpus(benchmark::State& state)
{
    const std::string dir = test::ModelsDir();
    if (dir.empty()) {
        state.SkipWithError("sample models folder not found");
        return;
    }
    static const char* const names[] = {
        "Ball.brep",  "CrankArm.brep",      "Pump_Nut.brep",       "Pump_TopCover.brep",  "bottle.brep", "hammer.brep",
        "solid.brep", "MODERN_Sink_1.brep", "MODERN_Table_1.brep", "MODERN_Chair_1.brep", "fuse.brep"};
    const char* name = names[state.range(0)];
    TopoDS_Shape model;
    BRep_Builder builder;
    BRepTools::Read(model, (dir + "/" + name).c_str(), builder);
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer it(model, TopAbs_SOLID); it.More(); it.Next()) {
        solids.push_back(it.Current());
    }
    state.SetLabel(name);
    AdvancedGeom_SolidSplitter splitter;
    std::size_t bodies = 0, pieces = 0;
    double piecesMs = 0.0, graphMs = 0.0, splitMs = 0.0;
    HoleKindCounts counts;
    for (auto _ : state) {
        bodies = 0;
        pieces = 0;
        counts = HoleKindCounts();
        for (const TopoDS_Shape& solid : solids) {
            const TopoDS_Shape copy = BRepBuilderAPI_Copy(solid, true, false).Shape();
            const auto t0 = std::chrono::steady_clock::now();
            const std::vector<TopoDS_Shape> shells = BuildShellsFromFaces(OuterShellOfSolid(copy));
            const auto t1 = std::chrono::steady_clock::now();
            if (shells.size() > 1) {
                GroupAndCount(shells, &counts);
            }
            const auto t2 = std::chrono::steady_clock::now();
            bodies += splitter.Split(ModelData_Solid::Cast(ModelData_Shape(solid))).Size();
            const auto t3 = std::chrono::steady_clock::now();
            pieces += shells.size();
            piecesMs += Milliseconds(t0, t1);
            graphMs += Milliseconds(t1, t2);
            splitMs += Milliseconds(t2, t3);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["pieces_ms"] = piecesMs / n;
    state.counters["graph_and_grouping_ms"] = graphMs / n;
    state.counters["split_ms"] = splitMs / n;
    counts.Report(state);
    state.counters["solids"] = static_cast<double>(solids.size());
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["bodies"] = static_cast<double>(bodies);
}

BENCHMARK(BM_SplitCorpus)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
