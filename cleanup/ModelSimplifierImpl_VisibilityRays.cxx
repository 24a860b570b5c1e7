// Sample points and ray directions of the visibility test.
//
// Directions follow the generalised spiral of E. B. Saff and A. B. J. Kuijlaars,
// "Distributing many points on a sphere", Mathematical Intelligencer 19(1), 1997.
// Sample points are a greedy thinning of dense random-free candidates (stratified over
// each triangle by area), keeping a point and dropping every candidate closer than the
// spacing along the surface, as in Poisson-disk sampling by dart throwing.
#include "ModelSimplifierImpl_VisibilityRays.hxx"

#include "AdvancedGeomImpl_Assert.hxx"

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
#include <limits>
#include <map>
#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_PI = 3.14159265358979323846;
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

using CellKey = std::array<std::int64_t, 3>;

struct Candidate
{
    int Triangle; // from 1
    double U;     // weight of the first node
    double V;     // weight of the second node
    gp_XYZ Point;
    bool Alive;
};

struct TriangleData
{
    gp_XYZ Nodes[3];
    gp_XYZ Normal; // unit, (N2 - N1) x (N0 - N1)
};

CellKey KeyOf(const gp_XYZ& point, double spacing)
{
    CellKey key;
    for (int k = 0; k < 3; ++k) {
        const double cell = std::floor(point.Coord(k + 1) / spacing);
        // Points far outside the cell range (a spacing tiny against the coordinates)
        // fall into the outermost cells: still a valid grid.
        const double limit = 4.0e18;
        key[k] = static_cast<std::int64_t>(std::max(-limit, std::min(limit, cell)));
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
    if (!(angle >= 1e-3 && angle <= THE_PI)) {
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

std::vector<ModelSimplifierImpl_FaceSample> SampleFacePoints(const Handle(Poly_Triangulation)& triangulation,
                                                             const TopLoc_Location& location, bool reversed,
                                                             double spacing, double minArea, std::size_t maxSamples)
{
    std::vector<ModelSimplifierImpl_FaceSample> samples;
    if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
        return samples;
    }
    const gp_Trsf placement = location.Transformation();
    const int nbTriangles = triangulation->NbTriangles();
    std::vector<TriangleData> triangles(static_cast<std::size_t>(nbTriangles) + 1);
    std::vector<double> areas(static_cast<std::size_t>(nbTriangles) + 1, 0.0);
    double total = 0.0;
    for (int t = 1; t <= nbTriangles; ++t) {
        int n[3];
        triangulation->Triangle(t).Get(n[0], n[1], n[2]);
        TriangleData& data = triangles[t];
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
    if (!(total >= minArea) || !(total > 0.0)) {
        return samples;
    }
    const bool finiteSpacing = spacing > 0.0 && std::isfinite(spacing);
    const double d = finiteSpacing ? spacing : std::numeric_limits<double>::infinity();
    const double target = finiteSpacing ? std::max(1.0, std::ceil(total / (std::sqrt(3.0) / 2.0 * d * d))) : 1.0;

    // Candidates, stratified over each triangle: the first coordinate runs through
    // (j + 0.5) / n, the second through the golden-ratio sequence, mapped onto the
    // triangle with the square-root warp so that they spread evenly by area.
    std::vector<Candidate> candidates;
    std::map<CellKey, std::vector<int>> grid;
    for (int t = 1; t <= nbTriangles; ++t) {
        if (!(areas[t] >= minArea) || areas[t] <= 0.0) {
            continue;
        }
        const double wanted = std::ceil(areas[t] * THE_CANDIDATES_PER_POINT * target / total);
        const int count = static_cast<int>(std::min(wanted, 1.0e7));
        const TriangleData& data = triangles[t];
        for (int j = 0; j < count; ++j) {
            const double s = (j + 0.5) / count;
            const double r = std::fmod((j + 0.5) * THE_GOLDEN, 1.0);
            const double root = std::sqrt(s);
            const double u = 1.0 - root;
            const double v = root * (1.0 - r);
            const gp_XYZ point = data.Nodes[0] * u + data.Nodes[1] * v + data.Nodes[2] * (1.0 - u - v);
            grid[finiteSpacing ? KeyOf(point, d) : CellKey{0, 0, 0}].push_back(static_cast<int>(candidates.size()));
            candidates.push_back({t, u, v, point, true});
        }
    }

    const bool hasUV = triangulation->HasUVNodes();
    while (!grid.empty() && samples.size() < maxSamples) {
        auto first = grid.begin();
        std::vector<int>& cell = first->second;
        const auto alive = std::find_if(cell.begin(), cell.end(), [&](int i) { return candidates[i].Alive; });
        if (alive == cell.end()) {
            grid.erase(first);
            continue;
        }
        const Candidate selected = candidates[*alive];
        const TriangleData& data = triangles[selected.Triangle];
        const CellKey key = first->first;
        // Every candidate within the spacing, the selected one included, is dropped.
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto neighbour = grid.find({key[0] + dx, key[1] + dy, key[2] + dz});
                    if (neighbour == grid.end()) {
                        continue;
                    }
                    for (int i : neighbour->second) {
                        Candidate& q = candidates[i];
                        if (q.Alive &&
                            SurfaceDistance(selected.Point, data.Normal, q.Point, triangles[q.Triangle].Normal) <= d) {
                            q.Alive = false;
                        }
                    }
                }
            }
        }
        candidates[*alive].Alive = false;

        ModelSimplifierImpl_FaceSample sample;
        sample.Point = selected.Point;
        sample.TriangleNormal = data.Normal;
        if (hasUV) {
            int n[3];
            triangulation->Triangle(selected.Triangle).Get(n[0], n[1], n[2]);
            const gp_XY uv = triangulation->UVNode(n[0]).XY() * selected.U +
                             triangulation->UVNode(n[1]).XY() * selected.V +
                             triangulation->UVNode(n[2]).XY() * (1.0 - selected.U - selected.V);
            sample.UV = gp_Pnt2d(uv);
            sample.HasUV = true;
        }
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
    const TopoDS_Face& face = record.LocatedFace;
    // The outward side: turned for a reversed face, and again for a mirrored placement,
    // which turns the located surface's normal inwards.
    const bool reversed = (face.Orientation() == TopAbs_REVERSED) != face.Location().Transformation().IsNegative();
    const std::vector<ModelSimplifierImpl_FaceSample> samples =
        SampleFacePoints(record.Triangulation, face.Location(), reversed, spacing, minArea, maxSamples);
    if (samples.empty()) {
        return rays;
    }
    const std::size_t count = directions.Count;
    const std::vector<gp_Ax1>& sphere = directions.Sphere;
    const std::vector<gp_Ax1>& hemisphere = directions.Hemisphere;

    struct Frame
    {
        gp_Trsf Trsf;
        bool FullSphere;
        gp_XYZ Normal;
    };
    std::vector<Frame> frames;
    frames.reserve(samples.size());
    BRepAdaptor_Surface surface(face, Standard_True);
    Handle(Geom_Surface) geometry; // for samples without surface parameters
    for (const ModelSimplifierImpl_FaceSample& sample : samples) {
        gp_Pnt point(sample.Point);
        gp_XYZ normal;
        bool defined = false;
        gp_Pnt2d uv = sample.UV;
        bool hasUV = sample.HasUV;
        if (!hasUV) {
            // A triangulation without parameter nodes: find them on the surface.
            if (geometry.IsNull()) {
                geometry = BRep_Tool::Surface(face);
            }
            if (!geometry.IsNull()) {
                GeomAPI_ProjectPointOnSurf projector(point, geometry);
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
        } else if (sample.TriangleNormal.SquareModulus() > 0.0) {
            normal = sample.TriangleNormal;
            defined = true;
        }
        Frame frame;
        const gp_Ax2 axes = defined ? gp_Ax2(point, gp_Dir(normal)) : gp_Ax2(point, gp::DZ());
        frame.Trsf.SetTransformation(axes, gp::XOY());
        frame.FullSphere = !(defined && record.IsClosed);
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
    return rays;
}

} // namespace internal
} // namespace vorna
