// Sample points and ray directions of the visibility test.
//
// Directions follow the generalised spiral of E. B. Saff and A. B. J. Kuijlaars,
// "Distributing many points on a sphere", Mathematical Intelligencer 19(1), 1997.
// Sample points are a greedy thinning of dense random-free candidates (stratified over
// each triangle by area), keeping a point and dropping every candidate closer than the
// spacing along the surface, as in Poisson-disk sampling by dart throwing.
#include "ModelSimplifierImpl_VisibilityRays.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <gp.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include <tbb/task_arena.h>

namespace vorna {
namespace internal {

namespace {

// Candidates per target point, spread over the triangles by area.
constexpr double THE_CANDIDATES_PER_POINT = 100.0;
// Below this distance two points coincide.
constexpr double THE_COINCIDENT = 1e-7;
// Below this the two normals are taken as parallel (the arc is the chord).
constexpr double THE_PARALLEL = 1e-9;
// Resolution of the surface evaluation.
constexpr double THE_SURFACE_RESOLUTION = 1e-7;
// Fraction of the golden ratio spreading the second coordinate of the candidates.
const double THE_GOLDEN = (std::sqrt(5.0) - 1.0) / 2.0;
// Faces with at least this many candidates make them on several threads, in chunks of
// about THE_CANDIDATE_GRAIN.
constexpr std::size_t THE_PARALLEL_CANDIDATES = std::size_t(1) << 16;
constexpr std::size_t THE_CANDIDATE_GRAIN = std::size_t(1) << 14;
// The flat cell array may hold this many entries per candidate (and a few dozen for any
// face) before the cells are hashed instead.
constexpr double THE_FLAT_CELLS_PER_CANDIDATE = 2.0;
constexpr double THE_FLAT_CELLS_MIN = 64.0;

using CellKey = ModelSimplifierImpl_FacePointSampler::CellKey;

CellKey KeyOf(const gp_XYZ& point, double spacing)
{
    CellKey key;
    for (int k = 0; k < 3; ++k) {
        // Points far outside the cell range (a spacing tiny against the coordinates, or
        // not a number) fall into the outermost cells: still a valid grid.
        const double limit = 4.0e18;
        const double q = point.Coord(k + 1) / spacing;
        if (q > -limit && q < limit) {
            // The floor: the truncation, one less below zero where q has a fraction.
            const auto whole = static_cast<std::int64_t>(q);
            key[k] = static_cast<double>(whole) > q ? whole - 1 : whole;
        } else {
            key[k] = static_cast<std::int64_t>(std::max(-limit, std::min(limit, std::floor(q))));
        }
    }
    return key;
}

double Clamped(double x)
{
    return std::max(-1.0, std::min(1.0, x));
}

// The length of the circular arc through P (normal n) and Q (normal m) that meets both
// normals: points are compared along a curved surface rather than through it.
double SurfaceDistance(const gp_XYZ& p, const gp_XYZ& n, const gp_XYZ& q, const gp_XYZ& m)
{
    const gp_XYZ d = q - p;
    const double delta = d.Modulus();
    if (delta < THE_COINCIDENT) {
        return 0.0;
    }
    const gp_XYZ u = d / delta;
    const double mu = m.Dot(u);
    const double nu = n.Dot(u);
    const double c = mu - nu;
    if (std::abs(c) >= THE_PARALLEL) {
        return delta * (std::asin(Clamped(mu)) - std::asin(Clamped(nu))) / c;
    }
    return delta;
}

} // namespace

std::size_t SpiralDirectionCount(double angle)
{
    if (!(angle >= 1e-3 && angle <= M_PI)) {
        throw std::invalid_argument("internal-faces removal: the angular tolerance must lie in [0.001, pi]");
    }
    return static_cast<std::size_t>(std::ceil(2.0 / (1.0 - std::cos(angle))));
}

std::vector<gp_Ax1> MakeSpiralDirections(const gp_Ax2& frame, std::size_t count, bool fullSphere)
{
    std::vector<gp_Ax1> directions;
    if (count == 0) {
        return directions;
    }
    const gp_XYZ x = frame.XDirection().XYZ();
    const gp_XYZ y = frame.YDirection().XYZ();
    const gp_XYZ z = frame.Direction().XYZ();
    if (fullSphere && count == 1) {
        directions.emplace_back(frame.Location(), frame.Direction());
        return directions;
    }
    const double m = fullSphere ? double(count) : double(2 * count + 1);
    directions.reserve(count);
    double phi = 0.0;
    for (std::size_t k = 1; k <= count; ++k) {
        const double h = 2.0 * double(k - 1) / (m - 1.0) - 1.0;
        const double theta = std::acos(Clamped(h));
        if (k < 2 || double(k) >= m) {
            phi = 0.0;
        } else {
            phi += 3.6 / std::sqrt(m * (1.0 - h * h));
        }
        const gp_XYZ d = x * (std::cos(phi) * std::sin(theta)) + y * (std::sin(phi) * std::sin(theta)) - z * h;
        directions.emplace_back(frame.Location(), gp_Dir(d));
    }
    return directions;
}

ModelSimplifierImpl_SpiralDirections::ModelSimplifierImpl_SpiralDirections(double angle)
    : Count(SpiralDirectionCount(angle)), Sphere(MakeSpiralDirections(gp::XOY(), Count, true)),
      Hemisphere(MakeSpiralDirections(gp::XOY(), Count / 2, false))
{
}

namespace {

// The number of points a face of area `total` is thinned towards.
double TargetPoints(double total, double spacing)
{
    const bool finiteSpacing = spacing > 0.0 && std::isfinite(spacing);
    return finiteSpacing ? std::max(1.0, std::ceil(total / (std::sqrt(3.0) / 2.0 * spacing * spacing))) : 1.0;
}

// The candidates of one triangle: its share of the face's candidates, by area.
int CandidateCount(double area, double target, double total)
{
    const double wanted = std::ceil(area * THE_CANDIDATES_PER_POINT * target / total);
    return static_cast<int>(std::min(wanted, 1.0e7));
}

// The node weights of candidate j of n on a triangle: the first coordinate runs through
// (j + 0.5) / n, the second through the golden-ratio sequence, mapped onto the triangle
// with the square-root warp so that they spread evenly by area.
void CandidateWeights(int j, int n, double& u, double& v)
{
    const double s = (j + 0.5) / n;
    // The fractional part of a non-negative value below 2^53, as fmod(x, 1) gives it: x
    // minus its integer part is exact.
    const double x = (j + 0.5) * THE_GOLDEN;
    const double r = x - static_cast<double>(static_cast<std::int64_t>(x));
    const double root = std::sqrt(s);
    u = 1.0 - root;
    v = root * (1.0 - r);
}

struct CellKeyHash
{
    std::size_t operator()(const CellKey& key) const
    {
        std::size_t seed = 0;
        for (const std::int64_t k : key) {
            seed ^= std::hash<std::int64_t>()(k) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
};

// The candidates of every triangle (from index 1; none for a triangle below `minArea`),
// and their sum.
std::size_t CountCandidates(const std::vector<double>& areas, double total, double spacing, double minArea,
                            std::vector<int>& counts)
{
    const double target = TargetPoints(total, spacing);
    counts.assign(areas.size(), 0);
    std::size_t all = 0;
    for (std::size_t t = 1; t < areas.size(); ++t) {
        if (areas[t] >= minArea && areas[t] > 0.0) {
            counts[t] = CandidateCount(areas[t], target, total);
            all += static_cast<std::size_t>(counts[t]);
        }
    }
    return all;
}

} // namespace

double ModelSimplifierImpl_FacePointSampler::PlaceTriangles(const Handle(Poly_Triangulation)& triangulation,
                                                            const TopLoc_Location& location, bool reversed,
                                                            std::vector<Triangle>& triangles,
                                                            std::vector<double>& areas)
{
    const gp_Trsf placement = location.Transformation();
    const int nbTriangles = triangulation->NbTriangles();
    triangles.assign(static_cast<std::size_t>(nbTriangles) + 1, Triangle());
    areas.assign(static_cast<std::size_t>(nbTriangles) + 1, 0.0);
    double total = 0.0;
    for (int t = 1; t <= nbTriangles; ++t) {
        int n[3];
        triangulation->Triangle(t).Get(n[0], n[1], n[2]);
        Triangle& data = triangles[t];
        for (int k = 0; k < 3; ++k) {
            data.Nodes[k] = triangulation->Node(n[k]).Transformed(placement).XYZ();
        }
        gp_XYZ normal = (data.Nodes[2] - data.Nodes[1]).Crossed(data.Nodes[0] - data.Nodes[1]);
        const double length = normal.Modulus();
        areas[t] = 0.5 * length;
        if (length > 0.0) {
            normal /= length;
        }
        data.Normal = reversed ? normal.Reversed() : normal;
        total += areas[t];
    }
    return total;
}

std::size_t ModelSimplifierImpl_FacePointSampler::EstimatedCandidates(const Handle(Poly_Triangulation)& triangulation,
                                                                      const TopLoc_Location& location, double spacing,
                                                                      double minArea)
{
    if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
        return 0;
    }
    std::vector<Triangle> triangles;
    std::vector<double> areas;
    const double total = PlaceTriangles(triangulation, location, false, triangles, areas);
    if (!(total >= minArea) || !(total > 0.0) || !std::isfinite(total)) {
        return 0;
    }
    std::vector<int> counts;
    return CountCandidates(areas, total, spacing, minArea, counts);
}

ModelSimplifierImpl_FacePointSampler::ModelSimplifierImpl_FacePointSampler(
    const Handle(Poly_Triangulation)& triangulation, const TopLoc_Location& location, bool reversed, double spacing,
    double minArea, bool allowConcurrency)
    : myTriangulation(triangulation)
{
    if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
        return;
    }
    std::vector<double> areas;
    const double total = PlaceTriangles(triangulation, location, reversed, myTriangles, areas);
    const int nbTriangles = triangulation->NbTriangles();
    if (!(total >= minArea) || !(total > 0.0) || !std::isfinite(total)) {
        return;
    }
    const bool finiteSpacing = spacing > 0.0 && std::isfinite(spacing);
    mySpacing = finiteSpacing ? spacing : std::numeric_limits<double>::infinity();
    const double d = mySpacing;

    // Candidates, stratified over each triangle (CandidateWeights): candidate j of
    // triangle t goes to slot first[t] + j, so that chunks of slots can be made apart.
    const std::size_t all = CountCandidates(areas, total, spacing, minArea, myCounts);
    std::vector<std::size_t> first(static_cast<std::size_t>(nbTriangles) + 2, 0);
    for (int t = 1; t <= nbTriangles; ++t) {
        first[t + 1] = first[t] + static_cast<std::size_t>(myCounts[t]);
    }
    myCandidates.resize(all);
    const bool parallel = allowConcurrency && all >= THE_PARALLEL_CANDIDATES;
    // The box of the candidates' points, merged from the chunks (min and max in any
    // order). The key of a coordinate grows with it, so the keys of the box's corners
    // bound the candidates' keys.
    gp_XYZ lowPoint(HUGE_VAL, HUGE_VAL, HUGE_VAL);
    gp_XYZ highPoint(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    std::mutex boxMutex;
    const auto makeCandidates = [&](std::size_t begin, std::size_t end) {
        // The triangle of slot `begin`: the last one whose first slot is not after it.
        std::size_t t =
            static_cast<std::size_t>(std::upper_bound(first.begin() + 1, first.end(), begin) - first.begin()) - 1;
        gp_XYZ chunkLow(HUGE_VAL, HUGE_VAL, HUGE_VAL);
        gp_XYZ chunkHigh(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
        for (std::size_t i = begin; i < end;) {
            while (first[t + 1] <= i) {
                ++t;
            }
            const int count = myCounts[t];
            const Triangle& data = myTriangles[t];
            const std::size_t stop = std::min(end, first[t + 1]);
            for (; i < stop; ++i) {
                const int j = static_cast<int>(i - first[t]);
                double u = 0.0;
                double v = 0.0;
                CandidateWeights(j, count, u, v);
                const gp_XYZ point = data.Nodes[0] * u + data.Nodes[1] * v + data.Nodes[2] * (1.0 - u - v);
                myCandidates[i] = {{point.X(), point.Y(), point.Z()}, static_cast<int>(t), j};
                for (int k = 1; k <= 3; ++k) {
                    chunkLow.SetCoord(k, std::min(chunkLow.Coord(k), point.Coord(k)));
                    chunkHigh.SetCoord(k, std::max(chunkHigh.Coord(k), point.Coord(k)));
                }
            }
        }
        const std::lock_guard<std::mutex> lock(boxMutex);
        for (int k = 1; k <= 3; ++k) {
            lowPoint.SetCoord(k, std::min(lowPoint.Coord(k), chunkLow.Coord(k)));
            highPoint.SetCoord(k, std::max(highPoint.Coord(k), chunkHigh.Coord(k)));
        }
    };
    // Isolated: a thread waiting for the chunks takes no other face, whose candidate
    // budget could keep it waiting in turn.
    const auto forChunks = [&](const auto& body) {
        if (parallel) {
            tbb::this_task_arena::isolate(
                [&] { AdvancedGeomImpl_ParallelForChunks(true, all, THE_CANDIDATE_GRAIN, body); });
        } else if (all > 0) {
            body(std::size_t(0), all);
        }
    };
    forChunks(makeCandidates);

    // A flat array over the key box when the box is small against the candidates, else a
    // hash of the keys (also for points that are not finite, which the box may miss).
    const bool keyed = finiteSpacing && all > 0;
    const CellKey low = keyed ? KeyOf(lowPoint, d) : CellKey{0, 0, 0};
    const CellKey high = keyed ? KeyOf(highPoint, d) : CellKey{0, 0, 0};
    bool finitePoints = true;
    for (int k = 1; k <= 3; ++k) {
        finitePoints = finitePoints && std::isfinite(lowPoint.Coord(k)) && std::isfinite(highPoint.Coord(k));
    }
    double volume = finitePoints || all == 0 ? 1.0 : HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
        volume *= static_cast<double>(high[k]) - static_cast<double>(low[k]) + 1.0;
    }
    if (volume > std::max(THE_FLAT_CELLS_MIN, THE_FLAT_CELLS_PER_CANDIDATE * static_cast<double>(all))) {
        FileCellsByHash(finiteSpacing);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        myLow[k] = low[k];
        myExtent[k] = high[k] - low[k] + 1;
    }
    const std::size_t cells = static_cast<std::size_t>(myExtent[0] * myExtent[1] * myExtent[2]);
    // The flat index of every candidate's cell, and the candidates per flat index.
    std::vector<std::uint32_t> flatOf(all, 0);
    if (finiteSpacing) {
        forChunks([&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const CellKey key = KeyOf(myCandidates[i].Position(), d);
                flatOf[i] = static_cast<std::uint32_t>(
                    ((key[0] - myLow[0]) * myExtent[1] + (key[1] - myLow[1])) * myExtent[2] + (key[2] - myLow[2]));
            }
        });
    }
    myFlatCells.assign(cells, 0);
    for (std::size_t i = 0; i < all; ++i) {
        ++myFlatCells[flatOf[i]];
    }
    // The cells in flat order, which is key order, each a run of the grouping of the
    // candidates by cell; the array then gives each key's cell.
    std::size_t begin = 0;
    for (std::size_t f = 0; f < cells; ++f) {
        const int size = myFlatCells[f];
        if (size == 0) {
            myFlatCells[f] = -1;
            continue;
        }
        const std::int64_t flat = static_cast<std::int64_t>(f);
        const CellKey key{myLow[0] + flat / (myExtent[1] * myExtent[2]), myLow[1] + flat / myExtent[2] % myExtent[1],
                          myLow[2] + flat % myExtent[2]};
        myFlatCells[f] = static_cast<int>(myCells.size());
        myCells.push_back({key, begin, begin});
        begin += static_cast<std::size_t>(size);
    }
    // In creation order within a cell.
    myOrder.resize(all);
    for (std::size_t i = 0; i < all; ++i) {
        myOrder[myCells[static_cast<std::size_t>(myFlatCells[flatOf[i]])].End++] = static_cast<int>(i);
    }
}

void ModelSimplifierImpl_FacePointSampler::FileCellsByHash(bool finiteSpacing)
{
    // Cells are numbered in the order their first candidate comes. Looking a key up
    // before inserting it makes no map node for the candidates of a known cell.
    std::vector<int> cellOf(myCandidates.size());
    std::vector<CellKey> cellKeys;
    std::vector<std::size_t> cellSizes;
    std::unordered_map<CellKey, int, CellKeyHash> cellIds;
    for (std::size_t i = 0; i < myCandidates.size(); ++i) {
        const CellKey key = finiteSpacing ? KeyOf(myCandidates[i].Position(), mySpacing) : CellKey{0, 0, 0};
        const auto cell = cellIds.try_emplace(key, static_cast<int>(cellKeys.size()));
        if (cell.second) {
            cellKeys.push_back(key);
            cellSizes.push_back(0);
        }
        ++cellSizes[static_cast<std::size_t>(cell.first->second)];
        cellOf[i] = cell.first->second;
    }

    // The grid: the candidates grouped by cell, in creation order within a cell, and the
    // cells in key order, each a run of that grouping.
    myCells.resize(cellKeys.size());
    std::size_t begin = 0;
    for (std::size_t c = 0; c < cellKeys.size(); ++c) {
        myCells[c] = {cellKeys[c], begin, begin};
        begin += cellSizes[c];
    }
    myOrder.resize(myCandidates.size());
    for (std::size_t i = 0; i < myCandidates.size(); ++i) {
        myOrder[myCells[static_cast<std::size_t>(cellOf[i])].End++] = static_cast<int>(i);
    }
    std::sort(myCells.begin(), myCells.end(), [](const Cell& a, const Cell& b) { return a.Key < b.Key; });
}

const ModelSimplifierImpl_FacePointSampler::Cell*
ModelSimplifierImpl_FacePointSampler::FindCell(const CellKey& key) const
{
    if (!myFlatCells.empty()) {
        std::int64_t flat = 0;
        for (int k = 0; k < 3; ++k) {
            const std::int64_t offset = key[k] - myLow[k];
            if (offset < 0 || offset >= myExtent[k]) {
                return nullptr;
            }
            flat = flat * myExtent[k] + offset;
        }
        const int cell = myFlatCells[static_cast<std::size_t>(flat)];
        return cell >= 0 ? &myCells[static_cast<std::size_t>(cell)] : nullptr;
    }
    const auto found = std::lower_bound(myCells.begin(), myCells.end(), key,
                                        [](const Cell& cell, const CellKey& k) { return cell.Key < k; });
    return found != myCells.end() && found->Key == key ? &*found : nullptr;
}

bool ModelSimplifierImpl_FacePointSampler::Next(ModelSimplifierImpl_FaceSample& sample)
{
    // The first cell in key order that still has a candidate, and in it the first one
    // alive: cells before it hold only dropped candidates and stay behind.
    int selectedIndex = -1;
    while (myCell < myCells.size()) {
        Cell& cell = myCells[myCell];
        while (cell.Begin < cell.End && !myCandidates[myOrder[cell.Begin]].IsAlive()) {
            ++cell.Begin;
        }
        if (cell.Begin < cell.End) {
            selectedIndex = myOrder[cell.Begin];
            break;
        }
        ++myCell;
    }
    if (selectedIndex < 0) {
        return false;
    }
    const Candidate selected = myCandidates[selectedIndex];
    const gp_XYZ point = selected.Position();
    const Triangle& data = myTriangles[selected.Triangle];
    const CellKey key = myCells[myCell].Key;
    // Every candidate within the spacing, the selected one included, is dropped.
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const Cell* neighbour = FindCell({key[0] + dx, key[1] + dy, key[2] + dz});
                if (!neighbour) {
                    continue;
                }
                for (std::size_t k = neighbour->Begin; k < neighbour->End; ++k) {
                    Candidate& q = myCandidates[myOrder[k]];
                    if (q.IsAlive() && SurfaceDistance(point, data.Normal, q.Position(),
                                                       myTriangles[q.Triangle].Normal) <= mySpacing) {
                        q.Triangle = -q.Triangle;
                    }
                }
            }
        }
    }
    Candidate& taken = myCandidates[selectedIndex];
    taken.Triangle = -std::abs(taken.Triangle);

    sample = ModelSimplifierImpl_FaceSample();
    sample.Point = point;
    sample.TriangleNormal = data.Normal;
    if (myTriangulation->HasUVNodes()) {
        int n[3];
        myTriangulation->Triangle(selected.Triangle).Get(n[0], n[1], n[2]);
        double u = 0.0;
        double v = 0.0;
        CandidateWeights(selected.Index, myCounts[selected.Triangle], u, v);
        const gp_XY uv = myTriangulation->UVNode(n[0]).XY() * u + myTriangulation->UVNode(n[1]).XY() * v +
                         myTriangulation->UVNode(n[2]).XY() * (1.0 - u - v);
        sample.UV = gp_Pnt2d(uv);
        sample.HasUV = true;
    }
    return true;
}

std::vector<ModelSimplifierImpl_FaceSample> SampleFacePoints(const Handle(Poly_Triangulation)& triangulation,
                                                             const TopLoc_Location& location, bool reversed,
                                                             double spacing, double minArea, std::size_t maxSamples)
{
    std::vector<ModelSimplifierImpl_FaceSample> samples;
    ModelSimplifierImpl_FacePointSampler sampler(triangulation, location, reversed, spacing, minArea);
    ModelSimplifierImpl_FaceSample sample;
    while (samples.size() < maxSamples && sampler.Next(sample)) {
        samples.push_back(sample);
    }
    return samples;
}

std::vector<ModelSimplifierImpl_Ray> MakeFaceSampleRays(const ModelSimplifierImpl_FaceRecord& record, double angle,
                                                        double spacing, double minArea, std::size_t maxSamples)
{
    return MakeFaceSampleRays(record, ModelSimplifierImpl_SpiralDirections(angle), spacing, minArea, maxSamples);
}

std::vector<ModelSimplifierImpl_Ray> MakeFaceSampleRays(const ModelSimplifierImpl_FaceRecord& record,
                                                        const ModelSimplifierImpl_SpiralDirections& directions,
                                                        double spacing, double minArea, std::size_t maxSamples)
{
    std::vector<ModelSimplifierImpl_Ray> rays;
    ModelSimplifierImpl_FaceRaySource(record, directions, spacing, minArea).NextRays(maxSamples, rays);
    return rays;
}

namespace {

// The outward side of a located face: turned for a reversed face, and again for a
// mirrored placement, which turns the located surface's normal inwards.
bool IsTurned(const TopoDS_Face& face)
{
    return (face.Orientation() == TopAbs_REVERSED) != face.Location().Transformation().IsNegative();
}

// The face's surface to evaluate at the sample points. Bounding it by the face's
// parameter range (BRepTools::UVBounds, a walk over every edge's curve on the surface) is
// the costliest part of making it, and only spline surfaces and the surfaces built on
// curves evaluate differently at the bounds of their range: the elementary surfaces
// (plane, cylinder, cone, sphere, torus) give the same values unbounded.
std::unique_ptr<BRepAdaptor_Surface> MakeSurface(const TopoDS_Face& face)
{
    auto surface = std::make_unique<BRepAdaptor_Surface>(face, Standard_False);
    switch (surface->GetType()) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus: return surface;
    default: surface->Initialize(face, Standard_True); return surface;
    }
}

} // namespace

ModelSimplifierImpl_FaceRaySource::ModelSimplifierImpl_FaceRaySource(
    const ModelSimplifierImpl_FaceRecord& record, const ModelSimplifierImpl_SpiralDirections& directions,
    double spacing, double minArea, bool allowConcurrency)
    : myRecord(record), myDirections(directions), myReversed(IsTurned(record.LocatedFace)),
      mySampler(std::make_unique<ModelSimplifierImpl_FacePointSampler>(
          record.Triangulation, record.LocatedFace.Location(), myReversed, spacing, minArea, allowConcurrency))
{
}

ModelSimplifierImpl_FaceRaySource::~ModelSimplifierImpl_FaceRaySource() = default;

bool ModelSimplifierImpl_FaceRaySource::NextRays(std::size_t maxSamples, std::vector<ModelSimplifierImpl_Ray>& rays)
{
    rays.clear();
    if (!mySampler) {
        return false;
    }
    std::vector<ModelSimplifierImpl_FaceSample> samples;
    ModelSimplifierImpl_FaceSample sample;
    while (samples.size() < maxSamples && mySampler->Next(sample)) {
        samples.push_back(sample);
    }
    if (samples.size() < maxSamples) {
        mySampler.reset(); // every point is out: its candidates are no longer needed
    }
    if (samples.empty()) {
        return false;
    }

    const TopoDS_Face& face = myRecord.LocatedFace;
    const bool reversed = myReversed;
    const std::size_t count = myDirections.Count;
    const std::vector<gp_Ax1>& sphere = myDirections.Sphere;
    const std::vector<gp_Ax1>& hemisphere = myDirections.Hemisphere;

    struct Frame
    {
        gp_Trsf Trsf;
        bool FullSphere;
        gp_XYZ Normal;
    };
    std::vector<Frame> frames;
    frames.reserve(samples.size());
    if (!mySurface) {
        mySurface = MakeSurface(face);
    }
    const BRepAdaptor_Surface& surface = *mySurface;
    for (const ModelSimplifierImpl_FaceSample& s : samples) {
        gp_Pnt point(s.Point);
        gp_XYZ normal;
        bool defined = false;
        gp_Pnt2d uv = s.UV;
        bool hasUV = s.HasUV;
        if (!hasUV) {
            // A triangulation without parameter nodes: find them on the surface.
            if (myGeometry.IsNull()) {
                myGeometry = BRep_Tool::Surface(face);
            }
            if (!myGeometry.IsNull()) {
                GeomAPI_ProjectPointOnSurf projector(point, myGeometry);
                if (projector.IsDone() && projector.NbPoints() > 0) {
                    double u = 0.0;
                    double v = 0.0;
                    projector.LowerDistanceParameters(u, v);
                    uv.SetCoord(u, v);
                    hasUV = true;
                }
            }
        }
        if (hasUV) {
            BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, THE_SURFACE_RESOLUTION);
            if (props.IsNormalDefined()) {
                point = props.Value();
                normal = props.Normal().XYZ();
                if (reversed) {
                    normal.Reverse();
                }
                defined = true;
            }
        } else if (s.TriangleNormal.SquareModulus() > 0.0) {
            normal = s.TriangleNormal;
            defined = true;
        }
        Frame frame;
        const gp_Ax2 axes = defined ? gp_Ax2(point, gp_Dir(normal)) : gp_Ax2(point, gp::DZ());
        frame.Trsf.SetTransformation(axes, gp::XOY());
        frame.FullSphere = !(defined && myRecord.IsClosed);
        frame.Normal = defined ? normal : gp_XYZ(0.0, 0.0, 0.0);
        frames.push_back(frame);
    }

    rays.reserve(count * frames.size());
    for (std::size_t i = 0; i < count; ++i) {
        for (const Frame& frame : frames) {
            const gp_Ax1* entry = nullptr;
            if (frame.FullSphere) {
                entry = &sphere[i];
            } else if (i < hemisphere.size()) {
                entry = &hemisphere[i];
            } else {
                continue;
            }
            const gp_Ax1 placed = entry->Transformed(frame.Trsf);
            ModelSimplifierImpl_Ray ray;
            ray.Data[0] = placed.Location().X();
            ray.Data[1] = placed.Location().Y();
            ray.Data[2] = placed.Location().Z();
            ray.Data[3] = placed.Direction().X();
            ray.Data[4] = placed.Direction().Y();
            ray.Data[5] = placed.Direction().Z();
            ray.Normal = frame.Normal;
            rays.push_back(ray);
        }
    }
    return true;
}

} // namespace internal
} // namespace vorna
