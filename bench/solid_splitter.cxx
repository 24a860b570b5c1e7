// Piece decomposition of the solid splitter on plates with N x N features: a drilled
// plate (through holes of radius 3 in 10 x 10 cells) and a pocketed plate (4 x 4 x 2
// pockets in 10 x 10 cells). Each iteration runs the stages on the plate's outer shell:
// the edge-face incidence map, the choice of split edges, the grouping of faces and
// the folding of single planar faces; the counters give the shell's faces, the pieces
// and the mean milliseconds per stage.
#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_SplitEdges.hxx"
#include "AlgoSplitter_Topology.hxx"
#include "VornaTestFixtures.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <utility>

using namespace vorna;
using namespace vorna::internal;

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

// The outer shell of the plate of each kind and size, built once.
const TopoDS_Shape& PlateShell(int kind, int side)
{
    static std::map<std::pair<int, int>, TopoDS_Shape> cache;
    TopoDS_Shape& shell = cache[{kind, side}];
    if (shell.IsNull()) {
        const TopoDS_Shape plate = kind == 0 ? test::MakeDrilledPlate(side) : MakePocketedPlate(side);
        TopExp_Explorer solid(plate, TopAbs_SOLID);
        shell = OuterShellOfSolid(solid.Current());
    }
    return shell;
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
    state.SetLabel(kind == 0 ? "drilled" : "pocketed");
    int faces = 0;
    for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
        ++faces;
    }
    double mapMs = 0.0, edgesMs = 0.0, groupMs = 0.0, mergeMs = 0.0;
    std::size_t pieces = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const AlgoTopo_EdgeFaceIncidenceMap map(shell);
        const auto t1 = std::chrono::steady_clock::now();
        const AlgoSplitter_ShapeSet split = CollectSplitEdges(shell, map);
        const auto t2 = std::chrono::steady_clock::now();
        std::vector<TopoDS_Shape> grouped = GroupFacesIntoShells(shell, split, map);
        const auto t3 = std::chrono::steady_clock::now();
        MergeSinglePlanarFacePieces(grouped, map);
        const auto t4 = std::chrono::steady_clock::now();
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
    ->ArgsProduct({{0, 1}, {5, 10, 20, 30}})
    ->ArgNames({"pocketed", "N"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
