// Mesh decimation: our quadric decimator (default settings, through the mesh simplifier)
// against meshoptimizer's meshopt_simplify and CGAL's edge collapse with Garland-Heckbert
// plane policies, on the same welded meshes. Each peer is asked for our output's
// triangle count; the peers are compiled in only when their packages are found.
//
// Reported per run: time (the benchmark's own), faces in and out, the peak heap growth
// during the call next to the input mesh's size, the sampled symmetric Hausdorff
// distance of the output to the input (the same measure for every decimator), absolute
// and relative to the input's box diagonal, and the pinched vertices (whose faces form
// more than one fan) of the input and the output. Cases marked "force" let border
// vertices move (ours with ForceSimplification; meshoptimizer's border vertices move by
// default). The case with UVs runs ours alone (meshopt_simplify reads positions only)
// and reports the seam drift: the output vertices whose corners carry different UVs
// farther than 1e-4 and 1e-2 of the diagonal from every input seam edge and vertex.
#include "VornaMeshFixtures.hxx"

#include <VornaHelpers_Measures.hxx>
#include <VornaHelpers_Meshing.hxx>
#include <VornaHelpers_Reading.hxx>

#include "VornaBenchStages_MeshDecimation.hxx"

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include <benchmark/benchmark.h>

#ifdef VORNA_BENCH_WITH_MESHOPT
#include <meshoptimizer.h>
#endif
#ifdef VORNA_BENCH_WITH_CGAL
// Eigen's 4x4 matrices, instantiated by CGAL's quadrics, trip GCC's flow analysis.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Count_stop_predicate.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/GarlandHeckbert_plane_policies.h>
#include <CGAL/Surface_mesh_simplification/edge_collapse.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <iomanip>
#include <iostream>
#include <limits>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

// Heap accounting: every operator new of the process (the standard containers of all
// three decimators go through it) adds its block's usable size.
namespace {
std::atomic<long long> theHeapBytes{0};
std::atomic<long long> theHeapPeak{0};

void* CountedAlloc(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    const long long now = theHeapBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = theHeapPeak.load();
    while (now > peak && !theHeapPeak.compare_exchange_weak(peak, now)) {}
    return p;
}

void CountedFree(void* p) noexcept
{
    if (p) {
        theHeapBytes -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
} // namespace

void* operator new(std::size_t size)
{
    return CountedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    CountedFree(p);
}

using namespace vorna;

namespace {

struct MeshCase
{
    std::string Name;
    ModelData_IndexedTriangleSet Welded = nullptr;
    double Diagonal = 0.0;
    std::size_t Target = 0; // our output's face count, given to the peers
    bool Force = false;
    // The input's UV seam edges (x0, y0, z0, x1, y1, z1 each); empty without UVs.
    std::vector<std::array<double, 6>> Seams;
};

// The edges whose two faces carry different UVs at both ends, and the vertices whose
// corners carry different UVs.
std::vector<std::array<double, 6>> SeamEdges(const ModelData_IndexedTriangleSet& set)
{
    std::map<std::pair<int, int>, std::vector<std::size_t>> faces;
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const int a = set.CoordinateIndex(f, c), b = set.CoordinateIndex(f, (c + 1) % 3);
            faces[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    const auto uvAt = [&set](std::size_t f, int vertex) {
        for (int c = 0; c < 3; ++c) {
            if (set.CoordinateIndex(f, c) == vertex) {
                return set.UVCoordinate(f, c);
            }
        }
        return ModelData_Point2d();
    };
    std::vector<std::array<double, 6>> seams;
    // The vertices whose corners differ, as points: a pole or an apex whose triangles each
    // carry their own UV is a seam of no length.
    std::map<int, ModelData_Point2d> first;
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const int v = set.CoordinateIndex(f, c);
            const auto it = first.emplace(v, set.UVCoordinate(f, c)).first;
            if (it->second.Distance(set.UVCoordinate(f, c)) > 1e-7) {
                const ModelData_Point& p = set.Coordinate(static_cast<std::size_t>(v));
                seams.push_back({p.X(), p.Y(), p.Z(), p.X(), p.Y(), p.Z()});
            }
        }
    }
    for (const auto& entry : faces) {
        if (entry.second.size() != 2) {
            continue;
        }
        const int a = entry.first.first, b = entry.first.second;
        const std::size_t f = entry.second[0], g = entry.second[1];
        if (uvAt(f, a).Distance(uvAt(g, a)) > 1e-7 && uvAt(f, b).Distance(uvAt(g, b)) > 1e-7) {
            const ModelData_Point& p = set.Coordinate(static_cast<std::size_t>(a));
            const ModelData_Point& q = set.Coordinate(static_cast<std::size_t>(b));
            seams.push_back({p.X(), p.Y(), p.Z(), q.X(), q.Y(), q.Z()});
        }
    }
    return seams;
}

// The output vertices whose corners carry different UVs and that lie farther than
// 1e-4 (first) and 1e-2 (second) of the diagonal from every seam edge of the input.
std::pair<std::size_t, std::size_t> SeamDrift(const MeshCase& mesh, const ModelData_IndexedTriangleSet& output)
{
    std::map<int, std::vector<ModelData_Point2d>> uvs;
    for (std::size_t f = 0; f < output.NumberOfFaces(); ++f) {
        for (int c = 0; c < 3; ++c) {
            std::vector<ModelData_Point2d>& at = uvs[output.CoordinateIndex(f, c)];
            const ModelData_Point2d uv = output.UVCoordinate(f, c);
            if (std::none_of(at.begin(), at.end(),
                             [&uv](const ModelData_Point2d& o) { return o.Distance(uv) <= 1e-7; })) {
                at.push_back(uv);
            }
        }
    }
    std::pair<std::size_t, std::size_t> drift(0, 0);
    for (const auto& entry : uvs) {
        if (entry.second.size() < 2) {
            continue;
        }
        const gp_XYZ p = output.Coordinate(static_cast<std::size_t>(entry.first)).ToOCC().XYZ();
        double best = std::numeric_limits<double>::infinity();
        for (const std::array<double, 6>& e : mesh.Seams) {
            const gp_XYZ a(e[0], e[1], e[2]), d = gp_XYZ(e[3], e[4], e[5]) - a;
            const double t = std::clamp((p - a).Dot(d) / std::max(d.SquareModulus(), 1e-300), 0.0, 1.0);
            best = std::min(best, (p - (a + t * d)).Modulus());
            if (best <= 1e-4 * mesh.Diagonal) {
                break; // counted by neither bound: no nearer seam changes that
            }
        }
        drift.first += best > 1e-4 * mesh.Diagonal;
        drift.second += best > 1e-2 * mesh.Diagonal;
    }
    return drift;
}

// The size of a triangle set as this library holds it: coordinates and corner indices.
double SetMegabytes(const ModelData_IndexedTriangleSet& set)
{
    return (set.NumberOfVertices() * sizeof(ModelData_Point) + set.CoordinateIndices().size() * sizeof(int)) /
           1048576.0;
}

double Diagonal(const ModelData_IndexedTriangleSet& set)
{
    Bnd_Box box;
    for (const ModelData_Point& p : set.Coordinates()) {
        box.Add(p.ToOCC());
    }
    return std::sqrt(box.SquareExtent());
}

#ifdef VORNA_BENCH_WITH_MESHOPT
// A set of only the vertices that the faces use, from positions and corner indices.
ModelData_IndexedTriangleSet Compacted(const std::vector<ModelData_Point>& points, const std::vector<int>& corners)
{
    std::unordered_map<int, int> renumber;
    std::vector<ModelData_Point> used;
    std::vector<int> indices;
    indices.reserve(corners.size());
    for (int c : corners) {
        const auto it = renumber.emplace(c, static_cast<int>(used.size()));
        if (it.second) {
            used.push_back(points[c]);
        }
        indices.push_back(it.first->second);
    }
    return helpers::MakeTriangleSet(used, indices);
}
#endif

// Runs `decimate` in the timed loop (with `prepare` untimed before each call) and sets
// the counters from the output of the first run.
void Measure(benchmark::State& state, const MeshCase& mesh, const std::function<void()>& prepare,
             const std::function<ModelData_IndexedTriangleSet()>& decimate)
{
    ModelData_IndexedTriangleSet output = nullptr;
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        output = ModelData_IndexedTriangleSet(nullptr);
        prepare();
        const long long base = theHeapBytes.load();
        theHeapPeak = base;
        state.ResumeTiming();
        output = decimate();
        state.PauseTiming();
        peak = std::max(peak, theHeapPeak.load() - base);
        state.ResumeTiming();
    }
    const double hausdorff = helpers::SampledHausdorff(mesh.Welded, output);
    state.counters["faces_in"] = static_cast<double>(mesh.Welded.NumberOfFaces());
    state.counters["faces_out"] = static_cast<double>(output.NumberOfFaces());
    state.counters["input_MB"] = SetMegabytes(mesh.Welded);
    state.counters["peak_MB"] = peak / 1048576.0;
    state.counters["peak_per_input"] = peak / 1048576.0 / SetMegabytes(mesh.Welded);
    state.counters["hausdorff"] = hausdorff;
    state.counters["hausdorff_rel"] = hausdorff / mesh.Diagonal;
    state.counters["pinched_in"] = static_cast<double>(test::PinchedVertices(mesh.Welded));
    state.counters["pinched_out"] = static_cast<double>(test::PinchedVertices(output));
    if (!mesh.Seams.empty() && output.HasUVCoordinates()) {
        const std::pair<std::size_t, std::size_t> drift = SeamDrift(mesh, output);
        state.counters["seam_drift_1e-4"] = static_cast<double>(drift.first);
        state.counters["seam_drift_1e-2"] = static_cast<double>(drift.second);
    }
}

ModelData_IndexedTriangleSet DecimateOurs(const MeshCase& mesh)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetForceSimplification(mesh.Force);
    return test::DecimateSet(mesh.Welded, parameters);
}

void BM_Ours(benchmark::State& state, const MeshCase* mesh)
{
    Measure(
        state, *mesh, [] {}, [mesh] { return DecimateOurs(*mesh); });
}

#ifdef VORNA_BENCH_WITH_MESHOPT
void BM_Meshoptimizer(benchmark::State& state, const MeshCase* mesh)
{
    std::vector<float> positions;
    for (const ModelData_Point& p : mesh->Welded.Coordinates()) {
        positions.insert(positions.end(),
                         {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())});
    }
    const std::vector<unsigned int> indices(mesh->Welded.CoordinateIndices().begin(),
                                            mesh->Welded.CoordinateIndices().end());
    Measure(
        state, *mesh, [] {},
        [&] {
            std::vector<unsigned int> result(indices.size());
            // The error bound is the whole mesh extent: the triangle count alone decides.
            const std::size_t count =
                meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(), positions.size() / 3,
                                 3 * sizeof(float), 3 * mesh->Target, 1.0f, 0, nullptr);
            result.resize(count);
            return Compacted(mesh->Welded.Coordinates(), std::vector<int>(result.begin(), result.end()));
        });
}
#endif

#ifdef VORNA_BENCH_WITH_CGAL
using CgalKernel = CGAL::Simple_cartesian<double>;
using CgalMesh = CGAL::Surface_mesh<CgalKernel::Point_3>;

void BM_CGAL(benchmark::State& state, const MeshCase* mesh)
{
    CgalMesh source;
    std::vector<CgalMesh::Vertex_index> vertices;
    for (const ModelData_Point& p : mesh->Welded.Coordinates()) {
        vertices.push_back(source.add_vertex(CgalKernel::Point_3(p.X(), p.Y(), p.Z())));
    }
    const std::vector<int>& corners = mesh->Welded.CoordinateIndices();
    std::size_t skipped = 0;
    for (std::size_t f = 0; 3 * f < corners.size(); ++f) {
        // Non-manifold faces cannot enter a halfedge mesh.
        if (source.add_face(vertices[corners[3 * f]], vertices[corners[3 * f + 1]], vertices[corners[3 * f + 2]]) ==
            CgalMesh::null_face()) {
            ++skipped;
        }
    }
    CgalMesh work;
    Measure(
        state, *mesh, [&] { work = source; },
        [&] {
            namespace SMS = CGAL::Surface_mesh_simplification;
            SMS::GarlandHeckbert_plane_policies<CgalMesh, CgalKernel> policies(work);
            // A closed triangle mesh has 3/2 edges per face.
            const SMS::Count_stop_predicate<CgalMesh> stop(3 * mesh->Target / 2);
            SMS::edge_collapse(work, stop,
                               CGAL::parameters::get_cost(policies.get_cost()).get_placement(policies.get_placement()));
            std::vector<ModelData_Point> points;
            std::unordered_map<std::size_t, int> index;
            for (CgalMesh::Vertex_index v : work.vertices()) {
                index[v] = static_cast<int>(points.size());
                const CgalKernel::Point_3& p = work.point(v);
                points.emplace_back(p.x(), p.y(), p.z());
            }
            std::vector<int> faces;
            for (CgalMesh::Face_index f : work.faces()) {
                for (CgalMesh::Vertex_index v : work.vertices_around_face(work.halfedge(f))) {
                    faces.push_back(index[v]);
                }
            }
            return helpers::MakeTriangleSet(points, faces);
        });
    state.counters["faces_skipped"] = static_cast<double>(skipped);
}
#endif

MeshCase MakeCase(const std::string& name, const ModelData_IndexedTriangleSet& set)
{
    MeshCase mesh;
    mesh.Name = name;
    mesh.Welded = set.Clone();
    mesh.Welded.Merge();
    mesh.Diagonal = Diagonal(mesh.Welded);
    return mesh;
}

// A sphere of radius 10 meshed by OCCT to about `faces` triangles. BRepMesh slows down
// more than linearly on one large face, so the sphere is first split by `cuts` - 1
// planes across each axis into faces that share their edges (and so their edge nodes),
// and the faces are meshed in parallel.
MeshCase SphereCase(const std::string& name, double faces, int cuts)
{
    TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(10.0).Shape();
    if (cuts > 1) {
        TopTools_ListOfShape arguments, tools;
        arguments.Append(sphere);
        for (int i = 1; i < cuts; ++i) {
            const double c = -10.0 + 20.0 * i / cuts;
            tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(c, 0, 0), gp::DX()), -20, 20, -20, 20).Face());
            tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, c, 0), gp::DY()), -20, 20, -20, 20).Face());
            tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, c), gp::DZ()), -20, 20, -20, 20).Face());
        }
        BRepAlgoAPI_Splitter splitter;
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.Build();
        sphere = splitter.Shape();
    }
    // BRepMesh gives about 1e5 triangles at deflection 1e-3, inversely to the deflection.
    const double deflection = 1e-3 * 1e5 / faces;
    const BRepMesh_IncrementalMesh mesher(sphere, deflection, Standard_False, 0.5, Standard_True);
    return MakeCase(name, helpers::MeshShape(sphere, deflection));
}

std::vector<MeshCase> MakeCases()
{
    std::vector<MeshCase> cases;
    // Small meshes, where the fixed costs of a call (the weld and the copies) weigh most.
    cases.push_back(SphereCase("sphere_13k5", 1.35e4, 1));
    cases.push_back(SphereCase("sphere_50k", 5e4, 1));
    cases.push_back(SphereCase("sphere_67k", 6.7e4, 1));
    cases.push_back(SphereCase("sphere_2M", 2e6, 6));
    const std::string dir = VORNA_MODELS_DIR;
    TopoDS_Shape part;
    BRep_Builder builder;
    if (BRepTools::Read(part, (dir + "/CrankArm.brep").c_str(), builder)) {
        Bnd_Box box;
        BRepBndLib::Add(part, box);
        cases.push_back(MakeCase("crank_arm", helpers::MeshShape(part, 2e-4 * std::sqrt(box.SquareExtent()), 0.1)));
    } else {
        std::cerr << "CrankArm.brep not found in " << dir << ": the CAD part case is left out\n";
    }
    // A CAD model of many open sheets (14 pinched vertices as meshed), with its border
    // vertices free to move; and an open shell meshed with UVs.
    if (BRepTools::Read(part, (dir + "/MODERN_Refrigerator_1_opened.brep").c_str(), builder)) {
        Bnd_Box box;
        BRepBndLib::Add(part, box);
        cases.push_back(
            MakeCase("refrigerator_force", helpers::MeshShape(part, 2e-4 * std::sqrt(box.SquareExtent()), 0.1)));
        cases.back().Force = true;
    } else {
        std::cerr << "MODERN_Refrigerator_1_opened.brep not found in " << dir << ": its case is left out\n";
    }
    if (BRepTools::Read(part, (dir + "/shell1.brep").c_str(), builder)) {
        Bnd_Box box;
        BRepBndLib::Add(part, box);
        MeshCase mesh;
        mesh.Name = "shell1_uv";
        mesh.Welded = test::MeshShapeWithUVs(part, 2e-4 * std::sqrt(box.SquareExtent()), 0.1);
        mesh.Diagonal = Diagonal(mesh.Welded);
        mesh.Seams = SeamEdges(mesh.Welded);
        cases.push_back(mesh);
    } else {
        std::cerr << "shell1.brep not found in " << dir << ": its case is left out\n";
    }
    try {
        cases.push_back(MakeCase("propeller_stl", helpers::ReadStlFile(dir + "/propeller.stl")));
    } catch (const std::exception& e) {
        std::cerr << e.what() << ": the STL case is left out\n";
    }
    return cases;
}

#ifdef VORNA_BENCH_WITH_MESHOPT
// The corpus table: every STL mesh of the models folder and a BRepMesh mesh (2e-4 of
// the diagonal, 0.1 rad) of every B-rep model, decimated by ours at the three degrees
// and at a 0.1 target ratio (the strongest degree's other settings), and by
// meshoptimizer at ours' face count. Printed as a markdown table, outside the
// benchmark's own runs. A B-rep model is meshed a second time with the UV coordinates
// of its faces, for the seam columns.
struct CorpusCase
{
    MeshCase Positions;
    MeshCase WithUVs; // a null set for STL meshes
};

std::vector<CorpusCase> CorpusCases()
{
    std::vector<CorpusCase> cases;
    const std::string dir = VORNA_MODELS_DIR;
    std::vector<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            names.emplace_back(entry->d_name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    const auto endsWith = [](const std::string& name, const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    for (const std::string& name : names) {
        std::string path = dir;
        path += '/';
        path += name;
        try {
            if (endsWith(name, ".stl")) {
                CorpusCase entry;
                entry.Positions = MakeCase(name, helpers::ReadStlFile(path));
                cases.push_back(entry);
            } else if (endsWith(name, ".brep")) {
                TopoDS_Shape part;
                BRep_Builder builder;
                if (!BRepTools::Read(part, path.c_str(), builder)) {
                    continue;
                }
                Bnd_Box box;
                BRepBndLib::Add(part, box);
                const double deflection = 2e-4 * std::sqrt(box.SquareExtent());
                CorpusCase entry;
                entry.Positions = MakeCase(name, helpers::MeshShape(part, deflection, 0.1));
                entry.WithUVs.Name = name;
                entry.WithUVs.Welded = test::MeshShapeWithUVs(part, deflection, 0.1);
                entry.WithUVs.Diagonal = Diagonal(entry.WithUVs.Welded);
                entry.WithUVs.Seams = SeamEdges(entry.WithUVs.Welded);
                cases.push_back(entry);
            }
        } catch (const std::exception& e) {
            std::cerr << name << ": " << e.what() << "\n";
        }
    }
    return cases;
}

// meshopt_simplify's input, prepared once per mesh: float positions and corner indices.
struct MeshoptInput
{
    std::vector<float> Positions;
    std::vector<unsigned int> Indices;

    explicit MeshoptInput(const ModelData_IndexedTriangleSet& set)
        : Indices(set.CoordinateIndices().begin(), set.CoordinateIndices().end())
    {
        for (const ModelData_Point& p : set.Coordinates()) {
            Positions.insert(Positions.end(),
                             {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())});
        }
    }
};

// meshoptimizer at `target` faces (the error bound is the whole extent, so the count
// alone decides), as the indices it keeps into the input's vertices.
std::vector<int> MeshoptCorners(const MeshoptInput& input, std::size_t target)
{
    std::vector<unsigned int> result(input.Indices.size());
    const std::size_t count =
        meshopt_simplify(result.data(), input.Indices.data(), input.Indices.size(), input.Positions.data(),
                         input.Positions.size() / 3, 3 * sizeof(float), 3 * target, 1.0f, 0, nullptr);
    return std::vector<int>(result.begin(), result.begin() + static_cast<std::ptrdiff_t>(count));
}

// The input vertices whose corners carry different UVs.
std::vector<bool> SeamVertexFlags(const ModelData_IndexedTriangleSet& set)
{
    std::vector<bool> seam(set.NumberOfVertices(), false);
    std::vector<ModelData_Point2d> first(set.NumberOfVertices());
    std::vector<bool> seen(set.NumberOfVertices(), false);
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const auto v = static_cast<std::size_t>(set.CoordinateIndex(f, c));
            const ModelData_Point2d uv = set.UVCoordinate(f, c);
            if (!seen[v]) {
                seen[v] = true;
                first[v] = uv;
            } else if (first[v].Distance(uv) > 1e-7) {
                seam[v] = true;
            }
        }
    }
    return seam;
}

// One setting of the table: degrees 0-2 through the mesh simplifier, 3 the 0.1 ratio.
ModelData_IndexedTriangleSet DecimateAt(const ModelData_IndexedTriangleSet& set, int setting, bool force)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetForceSimplification(force);
    parameters.SetDegreeOfSimplification(
        static_cast<ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType>(
            std::min(setting, static_cast<int>(ModelSimplifier_MeshSimplifierParameters::High))));
    return setting < 3 ? test::DecimateSet(set, parameters) : bench::DecimateToRatio(set, parameters, 0.1);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The seam columns of one setting on a model meshed with UVs: ours' seam drift (output
// vertices with differing UVs farther than 1e-4 / 1e-2 of the diagonal from every input
// seam) and its seam vertices out; meshoptimizer reads positions only and never moves a
// vertex it keeps, so its kept vertices lie on the input exactly and drift cannot arise:
// what it shows is how many of the input's seam vertices it keeps.
struct SeamRow
{
    std::pair<std::size_t, std::size_t> Drift;
    std::size_t OursSeamVertices = 0;
    std::size_t MeshoptKeptSeamVertices = 0;
};

SeamRow SeamColumns(const MeshCase& uvMesh, const std::vector<bool>& seamIn, const MeshoptInput& uvInput, int setting,
                    bool force)
{
    SeamRow row;
    const ModelData_IndexedTriangleSet ours = DecimateAt(uvMesh.Welded, setting, force);
    row.Drift = SeamDrift(uvMesh, ours);
    const std::vector<bool> oursSeam = SeamVertexFlags(ours);
    row.OursSeamVertices = static_cast<std::size_t>(std::count(oursSeam.begin(), oursSeam.end(), true));
    std::vector<bool> kept(seamIn.size(), false);
    for (int v : MeshoptCorners(uvInput, ours.NumberOfFaces())) {
        kept[static_cast<std::size_t>(v)] = true;
    }
    for (std::size_t v = 0; v < seamIn.size(); ++v) {
        row.MeshoptKeptSeamVertices += kept[v] && seamIn[v];
    }
    return row;
}

void PrintErrorTable(bool force)
{
    std::cout << "Force " << (force ? "on" : "off")
              << ". Times: best of the interleaved runs, positions only, meshoptimizer at ours' face count.\n\n"
              << "| mesh | faces in | setting | faces out ours / meshopt | ours ms | meshopt ms | × time | "
                 "ours err/diag | meshopt err/diag | × err | pinched in / ours / meshopt | "
                 "ours seam drift 1e-4 / 1e-2 | seam vertices in / ours out / meshopt kept |\n"
              << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    double worstError = 0.0, worstTime = 0.0;
    std::size_t worstDrift = 0;
    for (const CorpusCase& entry : CorpusCases()) {
        const MeshCase& mesh = entry.Positions;
        const MeshoptInput input(mesh.Welded);
        const bool hasUVs = !entry.WithUVs.Welded.IsNull();
        std::vector<bool> seamIn;
        std::size_t seamInCount = 0;
        std::unique_ptr<MeshoptInput> uvInput;
        if (hasUVs) {
            seamIn = SeamVertexFlags(entry.WithUVs.Welded);
            seamInCount = static_cast<std::size_t>(std::count(seamIn.begin(), seamIn.end(), true));
            uvInput = std::make_unique<MeshoptInput>(entry.WithUVs.Welded);
        }
        const std::size_t pinchedIn = test::PinchedVertices(mesh.Welded);
        const int runs = mesh.Welded.NumberOfFaces() > 100000 ? 3 : 5;
        for (int setting = 0; setting < 4; ++setting) {
            // Ours and meshoptimizer take turns, so that the machine's load weighs on both alike.
            ModelData_IndexedTriangleSet ours = nullptr, peer = nullptr;
            double oursMs = std::numeric_limits<double>::infinity(), peerMs = oursMs;
            for (int run = 0; run < runs; ++run) {
                auto start = std::chrono::steady_clock::now();
                ours = DecimateAt(mesh.Welded, setting, force);
                oursMs = std::min(oursMs, MillisecondsSince(start));
                start = std::chrono::steady_clock::now();
                peer = Compacted(mesh.Welded.Coordinates(), MeshoptCorners(input, ours.NumberOfFaces()));
                peerMs = std::min(peerMs, MillisecondsSince(start));
            }
            const double ourError = helpers::SampledHausdorff(mesh.Welded, ours) / mesh.Diagonal;
            const double peerError = helpers::SampledHausdorff(mesh.Welded, peer) / mesh.Diagonal;
            const double errorRatio = ourError / std::max(peerError, 1e-300);
            worstError = std::max(worstError, errorRatio);
            worstTime = std::max(worstTime, oursMs / peerMs);
            std::string seams = "n/a (no UVs) | n/a";
            if (hasUVs) {
                const SeamRow row = SeamColumns(entry.WithUVs, seamIn, *uvInput, setting, force);
                worstDrift = std::max(worstDrift, row.Drift.first);
                seams = std::to_string(row.Drift.first) + " / " + std::to_string(row.Drift.second) + " | " +
                        std::to_string(seamInCount) + " / " + std::to_string(row.OursSeamVertices) + " / " +
                        std::to_string(row.MeshoptKeptSeamVertices);
            }
            static const char* const theSettings[] = {"degree 0", "degree 1", "degree 2", "ratio 0.1"};
            std::cout << std::setprecision(3) << "| " << mesh.Name << " | " << mesh.Welded.NumberOfFaces() << " | "
                      << theSettings[setting] << " | " << ours.NumberOfFaces() << " / " << peer.NumberOfFaces() << " | "
                      << oursMs << " | " << peerMs << " | " << oursMs / peerMs << " | " << ourError << " | "
                      << peerError << " | " << errorRatio << " | " << pinchedIn << " / " << test::PinchedVertices(ours)
                      << " / " << test::PinchedVertices(peer) << " | " << seams << " |" << std::endl;
        }
    }
    std::cout << "\nworst × err " << worstError << ", worst × time " << worstTime << ", worst seam drift (1e-4) "
              << worstDrift << "\n";
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef VORNA_BENCH_WITH_MESHOPT
    // --error_table[=force]: the corpus table alone, then exit.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--error_table", 13) == 0) {
            PrintErrorTable(std::strcmp(argv[i], "--error_table=force") == 0);
            return 0;
        }
    }
#endif
    benchmark::Initialize(&argc, argv);
    static std::vector<MeshCase> cases = MakeCases();
    for (MeshCase& mesh : cases) {
        // Ours first, with default settings: its output's size is the peers' target.
        mesh.Target = DecimateOurs(mesh).NumberOfFaces();
        const int iterations = mesh.Welded.NumberOfFaces() > 1000000 ? 1 : 3;
        benchmark::RegisterBenchmark(("ours/" + mesh.Name).c_str(), BM_Ours, &mesh)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        if (!mesh.Seams.empty()) {
            continue;
        }
#ifdef VORNA_BENCH_WITH_MESHOPT
        benchmark::RegisterBenchmark(("meshoptimizer/" + mesh.Name).c_str(), BM_Meshoptimizer, &mesh)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
#endif
#ifdef VORNA_BENCH_WITH_CGAL
        benchmark::RegisterBenchmark(("cgal_garland_heckbert/" + mesh.Name).c_str(), BM_CGAL, &mesh)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
#endif
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
