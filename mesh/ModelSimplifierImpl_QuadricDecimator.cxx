// Quadric edge-collapse decimation of an indexed triangle set.
//
// Follows M. Garland and P. S. Heckbert, "Surface Simplification Using Quadric Error
// Metrics", SIGGRAPH 1997: every vertex carries the sum of the quadrics of the planes of
// its triangles, and an edge collapses to the point that minimises the summed quadric of
// its two ends. Instead of a priority queue, collapses run in passes over the triangles
// with an error threshold that grows from pass to pass (threshold 1e-9 (pass + 3)^a for
// an aggressiveness a), which keeps every record in a flat array and the whole run
// cache-friendly. Border vertices are locked unless forced, in which case weighted
// planes through the border edges, perpendicular to their triangles, hold them on the
// border. A collapse is refused when it would fold a surrounding triangle over; corner
// normals, UV coordinates and colour indices are carried along.
#include "ModelSimplifierImpl_QuadricDecimator.hxx"

#include <gp_Dir.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

constexpr int THE_MAX_PASSES = 99;
// Squared length below which a vector has no direction.
constexpr double THE_MIN_SQUARED_LENGTH = 1e-40;
// Squared distance below which a moved corner lands on a neighbour (the triangle degenerates).
constexpr double THE_MIN_SQUARED_DISTANCE = 1e-14;
// Two corner normals closer than this (radians) share one averaged normal.
constexpr double THE_NORMAL_MERGE_ANGLE = 0.1;

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void Subtract(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// Divides `v` by its length and reports true; a vector of no length (or not finite)
// becomes (1, 0, 0) and reports false.
bool Normalize(double v[3])
{
    const double squared = Dot(v, v);
    if (!(squared >= THE_MIN_SQUARED_LENGTH) || !std::isfinite(squared)) {
        v[0] = 1.0;
        v[1] = 0.0;
        v[2] = 0.0;
        return false;
    }
    const double length = std::sqrt(squared);
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
    return true;
}

double Det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32, double a33)
{
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
}

// Moves the entries of the kept triangles (three per triangle) to the front, in order.
void KeepCorners(std::vector<int>& corners, const std::vector<char>& keep, std::size_t keptCount)
{
    if (corners.empty()) {
        return;
    }
    std::size_t out = 0;
    for (std::size_t t = 0; t < keep.size(); ++t) {
        if (keep[t]) {
            corners[3 * out] = corners[3 * t];
            corners[3 * out + 1] = corners[3 * t + 1];
            corners[3 * out + 2] = corners[3 * t + 2];
            ++out;
        }
    }
    corners.resize(3 * keptCount);
}

// Renumbers the used entries of an attribute (`width` doubles each) in their old order
// and rewrites the corner indices.
void CompactAttribute(std::vector<double>& values, std::size_t width, std::vector<int>& corners)
{
    if (corners.empty()) {
        return;
    }
    const std::size_t count = values.size() / width;
    std::vector<int> renumber(count, -1);
    for (int index : corners) {
        renumber[index] = 0;
    }
    int next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (renumber[i] >= 0) {
            std::copy_n(&values[i * width], width, &values[next * width]);
            renumber[i] = next++;
        }
    }
    values.resize(static_cast<std::size_t>(next) * width);
    for (int& index : corners) {
        index = renumber[index];
    }
}

} // namespace

ModelSimplifierImpl_QuadricDecimator::ModelSimplifierImpl_QuadricDecimator(
    const ModelSimplifierImpl_DecimationSettings& settings, const ModelData_IndexedTriangleSet& set)
    : mySettings(settings), mySet(set)
{
    if (set.IsNull()) {
        throw std::invalid_argument("ModelSimplifierImpl_QuadricDecimator: null triangle set");
    }
    // LoadMesh.
    const std::vector<ModelData_Point>& points = set.Coordinates();
    const std::vector<int>& corners = set.CoordinateIndices();
    const std::size_t faceCount = corners.size() / 3;
    if (points.size() > std::numeric_limits<Index>::max() || faceCount > std::numeric_limits<Index>::max()) {
        throw std::length_error("ModelSimplifierImpl_QuadricDecimator: the triangle set is too large");
    }
    myVertices.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        myVertices[i].p[0] = points[i].X();
        myVertices[i].p[1] = points[i].Y();
        myVertices[i].p[2] = points[i].Z();
    }
    myTriangles.resize(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f) {
        for (int c = 0; c < 3; ++c) {
            myTriangles[f].v[c] = static_cast<Index>(corners[3 * f + c]);
        }
    }
    if (set.HasColors()) {
        myColorIndices = set.ColorIndices();
    }
    if (set.HasNormals()) {
        myNormalIndices = set.NormalIndices();
    }
    if (set.HasUVCoordinates()) {
        myUVIndices = set.UVCoordinateIndices();
    }
    myNormals.reserve(3 * set.NumberOfNormals());
    for (const ModelData_Vectorf& n : set.Normals()) {
        myNormals.push_back(n.X());
        myNormals.push_back(n.Y());
        myNormals.push_back(n.Z());
    }
    myUVs.reserve(2 * set.NumberOfUVCoordinates());
    for (const ModelData_Point2d& uv : set.UVCoordinates()) {
        myUVs.push_back(uv.X());
        myUVs.push_back(uv.Y());
    }
    // The larger the set, the faster the threshold grows.
    if (faceCount > 0) {
        mySettings.Aggressiveness += std::log10(static_cast<double>(faceCount));
    }
    myInitialCount = faceCount;
    myDeletedCount = 0;
}

void ModelSimplifierImpl_QuadricDecimator::Initialize()
{
    InitQuadrics();
    RebuildRefs();
    DetectBorders();
    for (Triangle& t : myTriangles) {
        UpdateErrors(t);
    }
}

void ModelSimplifierImpl_QuadricDecimator::InitQuadrics()
{
    for (Triangle& t : myTriangles) {
        const double* p0 = myVertices[t.v[0]].p;
        double e1[3], e2[3];
        Subtract(myVertices[t.v[1]].p, p0, e1);
        Subtract(myVertices[t.v[2]].p, p0, e2);
        Cross(e1, e2, t.n);
        t.hasPlane = Normalize(t.n);
        if (!t.hasPlane) {
            // No plane to measure against: a false one would pull its vertices anywhere.
            continue;
        }
        const Quadric q = PlaneQuadric(t.n, -Dot(t.n, p0));
        for (int c = 0; c < 3; ++c) {
            AddQuadric(myVertices[t.v[c]].quadric, q);
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::RebuildRefs()
{
    for (Vertex& v : myVertices) {
        v.refCount = 0;
    }
    for (const Triangle& t : myTriangles) {
        for (int c = 0; c < 3; ++c) {
            ++myVertices[t.v[c]].refCount;
        }
    }
    std::size_t start = 0;
    for (Vertex& v : myVertices) {
        v.firstRef = start;
        start += v.refCount;
        v.refCount = 0;
    }
    myRefs.resize(start);
    myRefs.shrink_to_fit();
    for (std::size_t i = 0; i < myTriangles.size(); ++i) {
        const Triangle& t = myTriangles[i];
        for (Index c = 0; c < 3; ++c) {
            Vertex& v = myVertices[t.v[c]];
            myRefs[v.firstRef + v.refCount++] = Ref{static_cast<Index>(i), c};
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::DetectBorders()
{
    // Per vertex: its neighbours with the number of its triangles that hold them and the
    // last such triangle, sorted by neighbour. A neighbour held by exactly one triangle
    // ends a border edge; the edge is recorded from its lower end only, so once.
    struct Neighbour
    {
        Index vertex;
        Index count;
        Index tri;
    };
    struct BorderEdge
    {
        Index a, b, tri;
    };
    std::vector<Neighbour> neighbours;
    neighbours.reserve(20);
    std::vector<BorderEdge> borderEdges;
    for (Index i = 0; i < myVertices.size(); ++i) {
        const Vertex& v = myVertices[i];
        neighbours.clear();
        for (std::size_t k = 0; k < v.refCount; ++k) {
            const Ref& r = myRefs[v.firstRef + k];
            const Triangle& t = myTriangles[r.tri];
            for (int c = 0; c < 3; ++c) {
                const Index other = t.v[c];
                if (other == i) {
                    continue;
                }
                auto it = std::lower_bound(neighbours.begin(), neighbours.end(), other,
                                           [](const Neighbour& n, Index key) { return n.vertex < key; });
                if (it != neighbours.end() && it->vertex == other) {
                    ++it->count;
                    it->tri = r.tri;
                } else {
                    neighbours.insert(it, Neighbour{other, 1, r.tri});
                }
            }
        }
        for (const Neighbour& n : neighbours) {
            if (n.count == 1 && i < n.vertex) {
                borderEdges.push_back(BorderEdge{i, n.vertex, n.tri});
            }
        }
    }
    for (const BorderEdge& e : borderEdges) {
        for (Index end : {e.a, e.b}) {
            Vertex& v = myVertices[end];
            v.border = true;
            if (v.refCount == 1) {
                v.lone = true;
            }
        }
        if (mySettings.Force) {
            AddBorderPlane(e.a, e.b, myTriangles[e.tri]);
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::AddBorderPlane(Index a, Index b, const Triangle& t)
{
    if (!t.hasPlane) {
        return;
    }
    const double* pa = myVertices[a].p;
    double e[3], m[3];
    Subtract(myVertices[b].p, pa, e);
    Cross(e, t.n, m);
    if (!Normalize(m)) {
        return;
    }
    // The plane through the edge, perpendicular to its triangle, weighted by the edge's
    // squared length so that long borders hold harder.
    const Quadric q = PlaneQuadric(m, -Dot(m, pa));
    const double weight = std::min(10000.0, Dot(e, e) + 1.0);
    AddQuadric(myVertices[a].quadric, q, weight);
    AddQuadric(myVertices[b].quadric, q, weight);
}

double ModelSimplifierImpl_QuadricDecimator::VertexError(const Quadric& quadric, const double p[3])
{
    const double* q = quadric.q;
    const double x = p[0], y = p[1], z = p[2];
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z
           + 2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

void ModelSimplifierImpl_QuadricDecimator::AddQuadric(Quadric& target, const Quadric& source, double weight)
{
    for (int k = 0; k < 10; ++k) {
        target.q[k] += weight * source.q[k];
    }
}

ModelSimplifierImpl_QuadricDecimator::Quadric ModelSimplifierImpl_QuadricDecimator::PlaneQuadric(const double n[3],
                                                                                                 double d)
{
    const double a = n[0], b = n[1], c = n[2];
    Quadric q;
    q.q[0] = a * a;
    q.q[1] = a * b;
    q.q[2] = a * c;
    q.q[3] = a * d;
    q.q[4] = b * b;
    q.q[5] = b * c;
    q.q[6] = b * d;
    q.q[7] = c * c;
    q.q[8] = c * d;
    q.q[9] = d * d;
    return q;
}

double ModelSimplifierImpl_QuadricDecimator::CalculateError(Index i, Index j, double p[3]) const
{
    const Vertex& vi = myVertices[i];
    const Vertex& vj = myVertices[j];
    Quadric sum = vi.quadric;
    AddQuadric(sum, vj.quadric);
    const double* q = sum.q;
    const double det = Det3(q[0], q[1], q[2], q[1], q[4], q[5], q[2], q[5], q[7]);
    if (std::abs(det) > 0.001 && !vi.border && !vj.border) {
        // The point of least error: the 3x3 block times p equals -(q3, q6, q8).
        const double b0 = -q[3], b1 = -q[6], b2 = -q[8];
        p[0] = Det3(b0, q[1], q[2], b1, q[4], q[5], b2, q[5], q[7]) / det;
        p[1] = Det3(q[0], b0, q[2], q[1], b1, q[5], q[2], b2, q[7]) / det;
        p[2] = Det3(q[0], q[1], b0, q[1], q[4], b1, q[2], q[5], b2) / det;
        return VertexError(sum, p);
    }
    if (vi.border == vj.border) {
        const double ei = VertexError(sum, vi.p);
        const double ej = VertexError(sum, vj.p);
        const double* best = ej >= ei ? vi.p : vj.p;
        std::copy_n(best, 3, p);
        return std::min(ei, ej);
    }
    // Exactly one end is on the border: stay there.
    const double* border = vi.border ? vi.p : vj.p;
    std::copy_n(border, 3, p);
    return VertexError(sum, p);
}

void ModelSimplifierImpl_QuadricDecimator::UpdateErrors(Triangle& t) const
{
    double p[3];
    t.error[0] = CalculateError(t.v[0], t.v[1], p);
    t.error[1] = CalculateError(t.v[1], t.v[2], p);
    t.error[2] = CalculateError(t.v[2], t.v[0], p);
    t.error[3] = std::min(t.error[0], std::min(t.error[1], t.error[2]));
}

bool ModelSimplifierImpl_QuadricDecimator::NotFlipped(const double p[3], Index other, Index vertex,
                                                      std::vector<char>& flags) const
{
    const Vertex& v = myVertices[vertex];
    flags.assign(v.refCount, 0);
    for (std::size_t k = 0; k < v.refCount; ++k) {
        const Ref& r = myRefs[v.firstRef + k];
        const Triangle& t = myTriangles[r.tri];
        if (t.deleted) {
            continue;
        }
        const Index a = t.v[(r.corner + 1) % 3];
        const Index b = t.v[(r.corner + 2) % 3];
        if (a == other || b == other) {
            // The triangle holds the collapsing edge and goes away.
            flags[k] = 1;
            continue;
        }
        double d1[3], d2[3];
        Subtract(myVertices[a].p, p, d1);
        Subtract(myVertices[b].p, p, d2);
        if (Dot(d1, d1) < THE_MIN_SQUARED_DISTANCE || Dot(d2, d2) < THE_MIN_SQUARED_DISTANCE) {
            // The moved corner lands on a neighbour: the triangle degenerates and goes away.
            flags[k] = 1;
            continue;
        }
        if (!t.hasPlane) {
            // No initial orientation to keep.
            continue;
        }
        Normalize(d1);
        Normalize(d2);
        if (std::abs(Dot(d1, d2)) > 0.999999999999999) {
            return false;
        }
        double m[3];
        Cross(d1, d2, m);
        Normalize(m);
        if (Dot(m, t.n) < 0.2) {
            return false;
        }
    }
    return true;
}

bool ModelSimplifierImpl_QuadricDecimator::InterpolateUV(const Triangle& t, const int uvIndex[3], const double p[3],
                                                         double uv[2]) const
{
    const double* q0 = myVertices[t.v[0]].p;
    double e1[3], e2[3], g[3];
    Subtract(myVertices[t.v[1]].p, q0, e1);
    Subtract(myVertices[t.v[2]].p, q0, e2);
    Subtract(p, q0, g);
    const double d00 = Dot(e1, e1), d01 = Dot(e1, e2), d11 = Dot(e2, e2);
    const double d20 = Dot(g, e1), d21 = Dot(g, e2);
    const double den = d00 * d11 - d01 * d01;
    if (!(den > 1e-12 * d00 * d11)) {
        // Collinear corners: no barycentric coordinates.
        return false;
    }
    const double beta = (d11 * d20 - d01 * d21) / den;
    const double gamma = (d00 * d21 - d01 * d20) / den;
    const double alpha = 1.0 - beta - gamma;
    const double* w0 = &myUVs[2 * uvIndex[0]];
    const double* w1 = &myUVs[2 * uvIndex[1]];
    const double* w2 = &myUVs[2 * uvIndex[2]];
    uv[0] = alpha * w0[0] + beta * w1[0] + gamma * w2[0];
    uv[1] = alpha * w0[1] + beta * w1[1] + gamma * w2[1];
    return std::isfinite(uv[0]) && std::isfinite(uv[1]);
}

int ModelSimplifierImpl_QuadricDecimator::AppendUV(const double uv[2])
{
    const std::size_t last = myUVs.size() - 2;
    if (std::abs(myUVs[last] - uv[0]) > 1e-7 || std::abs(myUVs[last + 1] - uv[1]) > 1e-7) {
        myUVs.push_back(uv[0]);
        myUVs.push_back(uv[1]);
    }
    return static_cast<int>(myUVs.size() / 2 - 1);
}

void ModelSimplifierImpl_QuadricDecimator::UpdateUVs(Index vertex, const double p[3], const std::vector<char>& flags)
{
    // Each kept triangle around the vertex gets at this corner the UV at p, interpolated
    // in its current shape. A triangle too thin for that takes the UV at p of a triangle
    // of the same chart (one with the same UV at this vertex): a kept one, or else one
    // that the collapse removes; failing both it keeps its UV. No UV is extrapolated from
    // a degenerate shape.
    const Vertex& v = myVertices[vertex];
    myThinCorners.clear();
    myChartUVs.clear();
    myRemovedUVs.clear();
    for (std::size_t k = 0; k < v.refCount; ++k) {
        const Ref r = myRefs[v.firstRef + k];
        const Triangle& t = myTriangles[r.tri];
        if (t.deleted) {
            continue;
        }
        int* uvIndex = &myUVIndices[3 * r.tri];
        double uv[2];
        if (flags[k]) {
            if (InterpolateUV(t, uvIndex, p, uv)) {
                myRemovedUVs.push_back({uvIndex[r.corner], uv[0], uv[1]});
            }
            continue;
        }
        if (!InterpolateUV(t, uvIndex, p, uv)) {
            myThinCorners.push_back(r);
            continue;
        }
        const int moved = AppendUV(uv);
        myChartUVs.emplace_back(uvIndex[r.corner], moved);
        uvIndex[r.corner] = moved;
    }
    for (const Ref& r : myThinCorners) {
        int& uvIndex = myUVIndices[3 * r.tri + r.corner];
        const auto kept = std::find_if(myChartUVs.begin(), myChartUVs.end(),
                                       [uvIndex](const std::pair<int, int>& m) { return m.first == uvIndex; });
        if (kept != myChartUVs.end()) {
            uvIndex = kept->second;
            continue;
        }
        const auto removed = std::find_if(myRemovedUVs.begin(), myRemovedUVs.end(),
                                          [uvIndex](const RemovedUV& m) { return m.Index == uvIndex; });
        if (removed != myRemovedUVs.end()) {
            const double uv[2] = {removed->U, removed->V};
            uvIndex = AppendUV(uv);
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::MergeNormals(Index i0, Index i1)
{
    // Group the corners around both ends by their normals: a corner joins the first
    // group whose first member is within the merge angle, else opens a group. Corners
    // whose normal has no direction join none and keep their normal.
    myNormalCorners.clear();
    myNormalGroups.clear();
    myNormalLeaders.clear();
    for (Index vertex : {i0, i1}) {
        const Vertex& v = myVertices[vertex];
        for (std::size_t k = 0; k < v.refCount; ++k) {
            const Ref& r = myRefs[v.firstRef + k];
            if (myTriangles[r.tri].deleted) {
                continue;
            }
            double n[3];
            std::copy_n(&myNormals[3 * myNormalIndices[3 * r.tri + r.corner]], 3, n);
            if (!Normalize(n)) {
                continue;
            }
            const gp_Dir dir(n[0], n[1], n[2]);
            std::size_t group = 0;
            while (group < myNormalLeaders.size() / 3) {
                const double* leader = &myNormalLeaders[3 * group];
                if (gp_Dir(leader[0], leader[1], leader[2]).Angle(dir) < THE_NORMAL_MERGE_ANGLE) {
                    break;
                }
                ++group;
            }
            if (group == myNormalLeaders.size() / 3) {
                myNormalLeaders.insert(myNormalLeaders.end(), n, n + 3);
            }
            myNormalCorners.emplace_back(r.tri, r.corner);
            myNormalGroups.push_back(group);
        }
    }
    for (std::size_t group = 0; group < myNormalLeaders.size() / 3; ++group) {
        double sum[3] = {0, 0, 0};
        for (std::size_t m = 0; m < myNormalCorners.size(); ++m) {
            if (myNormalGroups[m] == group) {
                const double* n = &myNormals[3 * myNormalIndices[3 * myNormalCorners[m].first + myNormalCorners[m].second]];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
            }
        }
        if (!Normalize(sum)) {
            // Cannot happen for members within the merge angle of one direction; keep them.
            continue;
        }
        const int index = static_cast<int>(myNormals.size() / 3);
        myNormals.insert(myNormals.end(), sum, sum + 3);
        for (std::size_t m = 0; m < myNormalCorners.size(); ++m) {
            if (myNormalGroups[m] == group) {
                myNormalIndices[3 * myNormalCorners[m].first + myNormalCorners[m].second] = index;
            }
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::UpdateTriangles(Index i0, Index vertex, const std::vector<char>& flags)
{
    const std::size_t first = myVertices[vertex].firstRef;
    const std::size_t count = myVertices[vertex].refCount;
    for (std::size_t k = 0; k < count; ++k) {
        const Ref r = myRefs[first + k];
        Triangle& t = myTriangles[r.tri];
        if (t.deleted) {
            continue;
        }
        if (flags[k]) {
            t.deleted = true;
            ++myDeletedCount;
            continue;
        }
        t.v[r.corner] = i0;
        t.dirty = true;
        UpdateErrors(t);
        myRefs.push_back(r);
    }
}

void ModelSimplifierImpl_QuadricDecimator::CompactTriangles()
{
    std::vector<char> keep(myTriangles.size());
    std::size_t out = 0;
    for (std::size_t i = 0; i < myTriangles.size(); ++i) {
        keep[i] = !myTriangles[i].deleted;
        if (keep[i]) {
            myTriangles[out++] = myTriangles[i];
        }
    }
    myTriangles.resize(out);
    KeepCorners(myUVIndices, keep, out);
    KeepCorners(myColorIndices, keep, out);
    KeepCorners(myNormalIndices, keep, out);
    RebuildRefs();
}

void ModelSimplifierImpl_QuadricDecimator::Pass(double threshold, double lengthLimit)
{
    const bool force = mySettings.Force;
    const bool hasUVs = !myUVIndices.empty();
    const bool hasNormals = !myNormalIndices.empty();
    for (std::size_t ti = 0; ti < myTriangles.size(); ++ti) {
        const Triangle& t = myTriangles[ti];
        if (t.deleted || t.dirty || t.error[3] > threshold) {
            continue;
        }
        if (myVertices[t.v[0]].border && myVertices[t.v[1]].border && myVertices[t.v[2]].border) {
            continue;
        }
        for (int j = 0; j < 3; ++j) {
            const Index i0 = t.v[j];
            const Index i1 = t.v[(j + 1) % 3];
            Vertex& v0 = myVertices[i0];
            const Vertex& v1 = myVertices[i1];
            if ((!force && (v0.border || v1.border)) || v0.lone || v1.lone || t.error[j] > threshold) {
                continue;
            }
            double d[3];
            Subtract(v0.p, v1.p, d);
            if (!(std::sqrt(Dot(d, d)) < lengthLimit)) {
                continue;
            }
            double p[3];
            if (CalculateError(i0, i1, p) > threshold) {
                continue;
            }
            if (!NotFlipped(p, i1, i0, myFlags0) || !NotFlipped(p, i0, i1, myFlags1)) {
                continue;
            }

            // Collapse i1 into i0 at p.
            if (hasUVs) {
                UpdateUVs(i0, p, myFlags0);
                UpdateUVs(i1, p, myFlags1);
            }
            if (hasNormals) {
                MergeNormals(i0, i1);
            }
            std::copy_n(p, 3, v0.p);
            AddQuadric(v0.quadric, v1.quadric);
            v0.border = v0.border || v1.border;
            v0.lone = v0.lone || v1.lone;

            const std::size_t start = myRefs.size();
            UpdateTriangles(i0, i0, myFlags0);
            UpdateTriangles(i0, i1, myFlags1);
            const std::size_t added = myRefs.size() - start;
            if (added <= v0.refCount) {
                // The new run fits over the old one: reuse it and drop the tail.
                std::copy(myRefs.begin() + static_cast<std::ptrdiff_t>(start), myRefs.end(),
                          myRefs.begin() + static_cast<std::ptrdiff_t>(v0.firstRef));
                myRefs.resize(start);
            } else {
                v0.firstRef = start;
            }
            v0.refCount = static_cast<Index>(added);
            break;
        }
    }
}

int ModelSimplifierImpl_QuadricDecimator::RunPasses()
{
    int it = 1;
    for (;; ++it) {
        if (it % 5 == 0) {
            CompactTriangles();
        }
        for (Triangle& t : myTriangles) {
            t.dirty = false;
        }
        const double threshold = 1e-9 * std::pow(it + 3.0, mySettings.Aggressiveness);
        const double lengthLimit = 1e-5 * std::pow(it + 3.0, mySettings.Aggressiveness - 2.0);
        Pass(threshold, lengthLimit);

        const std::size_t remaining = myInitialCount - myDeletedCount;
        if (remaining <= 5) {
            const bool interior = std::any_of(myTriangles.begin(), myTriangles.end(), [this](const Triangle& t) {
                return !t.deleted && !myVertices[t.v[0]].border && !myVertices[t.v[1]].border
                       && !myVertices[t.v[2]].border;
            });
            if (interior) {
                break;
            }
        }
        if (threshold > mySettings.ErrorCap) {
            break;
        }
        if (mySettings.TargetRatio > static_cast<double>(remaining) / static_cast<double>(myInitialCount)) {
            break;
        }
        if (it == THE_MAX_PASSES) {
            break;
        }
    }
    return it;
}

void ModelSimplifierImpl_QuadricDecimator::Compact()
{
    CompactTriangles();
    myRefs.clear();
    myRefs.shrink_to_fit();

    std::vector<Index> renumber(myVertices.size(), std::numeric_limits<Index>::max());
    for (const Triangle& t : myTriangles) {
        for (int c = 0; c < 3; ++c) {
            renumber[t.v[c]] = 0;
        }
    }
    Index next = 0;
    for (std::size_t i = 0; i < myVertices.size(); ++i) {
        if (renumber[i] != std::numeric_limits<Index>::max()) {
            myVertices[next] = myVertices[i];
            renumber[i] = next++;
        }
    }
    myVertices.resize(next);
    for (Triangle& t : myTriangles) {
        for (int c = 0; c < 3; ++c) {
            t.v[c] = renumber[t.v[c]];
        }
    }
    CompactAttribute(myNormals, 3, myNormalIndices);
    CompactAttribute(myUVs, 2, myUVIndices);
}

ModelData_IndexedTriangleSet ModelSimplifierImpl_QuadricDecimator::WriteMesh() const
{
    std::vector<ModelData_Point> points;
    points.reserve(myVertices.size());
    for (const Vertex& v : myVertices) {
        points.emplace_back(v.p[0], v.p[1], v.p[2]);
    }
    std::vector<int> corners;
    corners.reserve(3 * myTriangles.size());
    for (const Triangle& t : myTriangles) {
        for (int c = 0; c < 3; ++c) {
            corners.push_back(static_cast<int>(t.v[c]));
        }
    }
    ModelData_IndexedTriangleSet result;
    result.AddCoordinates(points.data(), points.size(), corners.data(), corners.size());
    if (mySet.HasColors()) {
        result.AddColors(mySet.Colors().data(), mySet.NumberOfColors(), myColorIndices.data(), myColorIndices.size());
    }
    if (mySet.HasNormals()) {
        std::vector<ModelData_Vectorf> normals;
        normals.reserve(myNormals.size() / 3);
        for (std::size_t i = 0; i + 2 < myNormals.size(); i += 3) {
            normals.emplace_back(static_cast<float>(myNormals[i]), static_cast<float>(myNormals[i + 1]),
                                 static_cast<float>(myNormals[i + 2]));
        }
        result.AddNormals(normals.data(), normals.size(), myNormalIndices.data(), myNormalIndices.size());
    }
    if (mySet.HasUVCoordinates()) {
        std::vector<ModelData_Point2d> uvs;
        uvs.reserve(myUVs.size() / 2);
        for (std::size_t i = 0; i + 1 < myUVs.size(); i += 2) {
            uvs.emplace_back(myUVs[i], myUVs[i + 1]);
        }
        result.AddUVCoordinates(uvs.data(), uvs.size(), myUVIndices.data(), myUVIndices.size());
    }
    result.SetAppearance(mySet.Appearance());
    return result;
}

ModelData_IndexedTriangleSet ModelSimplifierImpl_QuadricDecimator::Decimate(
    const ModelSimplifierImpl_DecimationSettings& settings, const ModelData_IndexedTriangleSet& set)
{
    ModelSimplifierImpl_QuadricDecimator decimator(settings, set);
    decimator.Initialize();
    decimator.RunPasses();
    decimator.Compact();
    return decimator.WriteMesh();
}

} // namespace internal
} // namespace vorna
