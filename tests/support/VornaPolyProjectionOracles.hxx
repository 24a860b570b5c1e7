// OCCT's polygonal hidden-line removal on a meshed shape as a peer, a brute-force ray
// cast of the drawn edges of a triangle mesh as a visibility oracle, and the length
// that a set of 2D segments covers; shared by the mesh projection tests and benchmark.
#ifndef VORNA_TESTS_POLYPROJECTIONORACLES_HXX
#define VORNA_TESTS_POLYPROJECTIONORACLES_HXX

#include <ModelAlgo/ModelAlgo_MeshSewer.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <VornaBRepOracles.hxx>
#include <VornaMeshFixtures.hxx>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace vorna {
namespace test {

// The length that a set of 2D segments covers: overlapping collinear segments count
// once (an edge-on face draws all its triangle sides onto one line). Segments are put
// on lines by direction (within 1e-6 rad, either way round) and offset (within
// `tolerance`), grouping runs of nearby values rather than rounding them into bins, so
// that one line never splits in two: not at a bin's edge, and not where a nearly
// vertical line's tiny tilt changes sign. Then the intervals of each line are merged.
inline double CoveredLength(const std::vector<std::array<double, 4>>& segments, double tolerance)
{
    constexpr double angleTolerance = 1e-6;
    struct Piece
    {
        double Angle;  // of the direction, in [-angleTolerance, pi - angleTolerance)
        double Dx, Dy; // the unit direction at Angle
        std::size_t Segment;
        double Offset, Lo, Hi; // on the line's reference direction
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& s = segments[i];
        double dx = s[2] - s[0], dy = s[3] - s[1];
        const double length = std::hypot(dx, dy);
        if (!(length > tolerance) || !std::isfinite(length)) {
            continue;
        }
        dx /= length;
        dy /= length;
        if (dy < 0.0 || (dy == 0.0 && dx < 0.0)) {
            dx = -dx;
            dy = -dy;
        }
        double angle = std::atan2(dy, dx);
        if (angle >= M_PI - angleTolerance) {
            dx = -dx;
            dy = -dy;
            angle -= M_PI;
        }
        pieces.push_back({angle, dx, dy, i, 0.0, 0.0, 0.0});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.Angle < y.Angle; });
    double total = 0.0;
    std::size_t first = 0;
    while (first < pieces.size()) {
        std::size_t last = first + 1;
        while (last < pieces.size() && pieces[last].Angle - pieces[last - 1].Angle <= angleTolerance) {
            ++last;
        }
        // One direction: offsets and extents on its first segment's direction.
        const double dx = pieces[first].Dx, dy = pieces[first].Dy;
        for (std::size_t k = first; k < last; ++k) {
            const auto& s = segments[pieces[k].Segment];
            pieces[k].Offset = s[0] * dy - s[1] * dx;
            const double a = s[0] * dx + s[1] * dy, b = s[2] * dx + s[3] * dy;
            pieces[k].Lo = std::min(a, b);
            pieces[k].Hi = std::max(a, b);
        }
        const auto begin = pieces.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = pieces.begin() + static_cast<std::ptrdiff_t>(last);
        std::sort(begin, end, [](const Piece& x, const Piece& y) { return x.Offset < y.Offset; });
        for (auto line = begin; line != end;) {
            auto next = line + 1;
            while (next != end && next->Offset - (next - 1)->Offset <= tolerance) {
                ++next;
            }
            std::sort(line, next, [](const Piece& x, const Piece& y) { return x.Lo < y.Lo; });
            double lo = line->Lo, hi = line->Hi;
            for (auto i = line; i != next; ++i) {
                if (i->Lo > hi) {
                    total += hi - lo;
                    lo = i->Lo;
                }
                hi = std::max(hi, i->Hi);
            }
            total += hi - lo;
            line = next;
        }
        first = last;
    }
    return total;
}

// The straight edges of a shape as 2D segments (x, y of their vertices).
inline std::vector<std::array<double, 4>> EdgeSegments(const TopoDS_Shape& shape)
{
    std::vector<std::array<double, 4>> segments;
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
        BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
        const gp_Pnt a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
        segments.push_back({a.X(), a.Y(), b.X(), b.Y()});
    }
    return segments;
}

// OCCT's polygonal hidden-line removal of a shape with face triangulations, seen along
// `direction`: the visible length of its sharp edges and of its outlines.
struct PolyAlgoLengths
{
    double Sharp = 0.0;
    double Smooth = 0.0;
    double Outlines = 0.0;
    // The length that the visible sharp edges and outlines cover (CoveredLength).
    double Covered = 0.0;
    double Visible() const { return Sharp + Outlines; }
};

inline PolyAlgoLengths PolyAlgoVisibleLengths(const TopoDS_Shape& meshedShape, const gp_Dir& direction)
{
    Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo(meshedShape);
    algo->Projector(HLRAlgo_Projector(gp_Ax2(gp_Pnt(0, 0, 0), direction.Reversed())));
    algo->Update();
    HLRBRep_PolyHLRToShape extractor;
    extractor.Update(algo);
    PolyAlgoLengths lengths;
    lengths.Sharp = EdgesLength(extractor.VCompound());
    lengths.Smooth = EdgesLength(extractor.Rg1LineVCompound());
    lengths.Outlines = EdgesLength(extractor.OutLineVCompound());
    std::vector<std::array<double, 4>> segments = EdgeSegments(extractor.VCompound());
    const std::vector<std::array<double, 4>> outlines = EdgeSegments(extractor.OutLineVCompound());
    segments.insert(segments.end(), outlines.begin(), outlines.end());
    Bnd_Box box;
    BRepBndLib::Add(meshedShape, box);
    lengths.Covered = CoveredLength(segments, 1e-7 * std::sqrt(box.SquareExtent()));
    return lengths;
}

// Meshes the shape in place (BRepMesh, linear deflection relative to its box) and
// returns its triangulation as one set, the triangulation PolyAlgo then reads.
inline ModelData_IndexedTriangleSet MeshForProjection(const TopoDS_Shape& shape, double relativeDeflection = 2e-3,
                                                      double angularDeflection = 0.3)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return MeshShape(shape, relativeDeflection * std::sqrt(box.SquareExtent()), angularDeflection);
}

// Brute-force oracle: the mesh edges drawn for the view (boundaries, edges sharper
// than `smoothAngle`, silhouettes), welded within 1e-9 of the model size, each cut into `samples`
// steps; a step is visible when the ray from its middle towards the viewer meets no
// triangle (its border within 1e-9 included) farther than 1e-9 of the model size.
// Returns the visible steps as 2D segments in the (u, v) of the plane through the
// origin normal to `direction`.
inline std::vector<std::array<double, 4>> RayCastMeshVisibleSegments(const ModelData_IndexedTriangleSet& input,
                                                                     const gp_Dir& direction, int samples = 16,
                                                                     double smoothAngle = 0.5)
{
    // Welded within a billionth of the model's size: a mesh made face by face may give
    // the two faces of one edge copies of its vertices an ulp apart, and an exact weld
    // would draw that edge as two borders.
    Bnd_Box inputBox;
    for (const ModelData_Point& point : input.Coordinates()) {
        if (std::isfinite(point.X()) && std::isfinite(point.Y()) && std::isfinite(point.Z())) {
            inputBox.Add(point.ToOCC());
        }
    }
    ModelAlgo_MeshSewer sewer;
    sewer.SetTolerance(inputBox.IsVoid() ? 0.0 : 1e-9 * std::sqrt(inputBox.SquareExtent()));
    const ModelData_IndexedTriangleSet set = sewer.Perform(input);
    const std::vector<ModelData_Point>& p = set.Coordinates();
    const std::vector<int>& v = set.CoordinateIndices();
    const std::size_t faces = v.size() / 3;
    std::vector<gp_Vec> normals(faces);
    Bnd_Box box;
    for (std::size_t f = 0; f < faces; ++f) {
        const gp_Pnt a = p[v[3 * f]].ToOCC(), b = p[v[3 * f + 1]].ToOCC(), c = p[v[3 * f + 2]].ToOCC();
        normals[f] = gp_Vec(a, b).Crossed(gp_Vec(a, c));
        box.Add(a);
        box.Add(b);
        box.Add(c);
    }
    const double size = std::sqrt(box.SquareExtent());
    std::map<std::pair<int, int>, std::vector<std::size_t>> edges;
    for (std::size_t f = 0; f < faces; ++f) {
        for (int c = 0; c < 3; ++c) {
            const int a = v[3 * f + c], b = v[3 * f + (c + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    const gp_Pln plane(gp_Pnt(0, 0, 0), direction);
    const gp_Vec d(direction);
    const gp_Vec eye = -d;
    std::vector<std::array<double, 4>> visible;
    for (const auto& [key, faceList] : edges) {
        bool drawn = faceList.size() < 2;
        if (!drawn) {
            const gp_Vec& n1 = normals[faceList[0]];
            const gp_Vec& n2 = normals[faceList[1]];
            if (n1.Magnitude() > 0 && n2.Magnitude() > 0) {
                const double angle = n1.Angle(n2);
                const double s1 = d.Dot(n1) / n1.Magnitude(), s2 = d.Dot(n2) / n2.Magnitude();
                drawn = (angle > smoothAngle && std::fabs(angle - M_PI) >= 1e-7) || s1 * s2 < 0 ||
                        std::fabs(s1 * s2) < 1e-6;
            }
        }
        if (!drawn) {
            continue;
        }
        const gp_Pnt a = p[key.first].ToOCC(), b = p[key.second].ToOCC();
        const gp_Vec ab(a, b);
        for (int k = 0; k < samples; ++k) {
            const gp_Pnt m = a.Translated(ab * ((k + 0.5) / samples));
            bool hidden = false;
            for (std::size_t f = 0; f < faces && !hidden; ++f) {
                // Moeller-Trumbore with thresholds relative to the triangle.
                const gp_Pnt t0 = p[v[3 * f]].ToOCC(), t1 = p[v[3 * f + 1]].ToOCC(), t2 = p[v[3 * f + 2]].ToOCC();
                const gp_Vec e1(t0, t1), e2(t0, t2);
                const gp_Vec q = eye.Crossed(e2);
                const double det = e1.Dot(q);
                if (std::fabs(det) <= 1e-12 * e1.Magnitude() * e2.Magnitude()) {
                    continue;
                }
                const gp_Vec s(t0, m);
                const double u = s.Dot(q) / det;
                if (u < -1e-9 || u > 1 + 1e-9) {
                    continue;
                }
                const gp_Vec r = s.Crossed(e1);
                const double w = eye.Dot(r) / det;
                if (w < -1e-9 || u + w > 1 + 1e-9) {
                    continue;
                }
                hidden = e2.Dot(r) / det > 1e-9 * size;
            }
            if (!hidden) {
                double u0, v0, u1, v1;
                ElSLib::Parameters(plane, a.Translated(ab * (double(k) / samples)), u0, v0);
                ElSLib::Parameters(plane, a.Translated(ab * (double(k + 1) / samples)), u1, v1);
                visible.push_back({u0, v0, u1, v1});
            }
        }
    }
    return visible;
}

// The projected length of the visible steps of RayCastMeshVisibleSegments.
inline double RayCastMeshVisibleLength(const ModelData_IndexedTriangleSet& input, const gp_Dir& direction,
                                       int samples = 16, double smoothAngle = 0.5)
{
    double length = 0.0;
    for (const auto& s : RayCastMeshVisibleSegments(input, direction, samples, smoothAngle)) {
        length += std::hypot(s[2] - s[0], s[3] - s[1]);
    }
    return length;
}

} // namespace test
} // namespace vorna

#endif
