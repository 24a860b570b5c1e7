// Quadric edge-collapse decimation of an indexed triangle set.
//
// Follows M. Garland and P. S. Heckbert, "Surface Simplification Using Quadric Error
// Metrics", SIGGRAPH 1997: every vertex carries the sum of the quadrics of the planes of
// its triangles, and an edge collapses to the point that minimises the summed quadric of
// its two ends. The pass schedule, the fold test and the record layout follow
// S. Forstmann, "Fast Quadric Mesh Simplification" (2014): instead of a priority queue,
// collapses run in passes over the triangles with an error threshold that grows from
// pass to pass (threshold 1e-9 (pass + 3)^a for an aggressiveness a), which keeps every
// record in a flat array and the whole run cache-friendly. Unlike there, a pass tries its
// triangles cheapest first (bucketed by error), and with a target it stops there and
// takes no collapse far above the error of the one that would reach it, as a priority
// queue would have it: collapsing in mesh order under a threshold that has outgrown most
// errors spends expensive collapses first, which shows at strong reduction. Border vertices are locked
// unless forced, in which case weighted planes through the border edges, perpendicular
// to their triangles, hold them on the border. UV and normal seams are held the same
// way, without forcing: a seam vertex moves only along its seam, onto a seam neighbour,
// and one where seams meet or end stays. A collapse is refused when it would fold
// a surrounding triangle over, break the link condition (a fin or an edge of four
// faces), or take a connected piece below a tetrahedron; corner normals, UV coordinates
// and colour indices are carried along, one UV per chart and one normal per smoothing
// group at the moved vertex.
//
// The stored edge errors are a cache: an edge's error depends only on the state of its
// two ends, which changes only when a collapse moves one of them, so an error computed
// when a pass reads it equals the one computed right after the last collapse at its
// ends. A collapse therefore only marks the errors of the edges at the vertex it moves
// stale, and a pass recomputes them when it reads them (most are changed again, or never
// read, before that). The errors are kept as floats rounded down: they only ever decide
// "above the threshold or not", a rounded-down value above the threshold proves the
// exact one above it, and the exact value is recomputed in the rare case where the
// rounding leaves it open. The initial errors are computed once per edge, for both of
// its triangles.
#include "ModelSimplifierImpl_QuadricDecimator.hxx"

#include <gp_Dir.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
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
// The two bounds above are in model units for a set of unit size or larger; a smaller set
// scales them by its size (squared distances by its square, the squared length of a
// cross product of two sides by its fourth power), so that its triangles are not all
// taken for degenerate ones.
// Two corner normals closer than this (radians) share one averaged normal.
constexpr double THE_NORMAL_MERGE_ANGLE = 0.1;
// References per block of the runs that collapses append: an eighth of the dense runs,
// within these bounds, so that a block costs little next to the mesh.
constexpr std::size_t THE_MIN_REF_BLOCK_SIZE = 256;
constexpr std::size_t THE_MAX_REF_BLOCK_SIZE = std::size_t(1) << 16;
// The fewest triangles a connected piece keeps: a tetrahedron, the smallest closed surface.
constexpr std::size_t THE_MIN_PIECE_FACES = 4;
// How many triangles ahead a pass asks for the data of a possible collapse.
constexpr std::size_t THE_LOOKAHEAD = 16;
// How many vertices ahead a sweep over the vertices asks for their triangles.
constexpr std::size_t THE_SWEEP_AHEAD = 4;
// The quadric system of a collapse is solved for its point of least error only when its
// determinant exceeds this.
constexpr double THE_MIN_DETERMINANT = 0.001;
// Two sides of a moved triangle whose unit vectors have a dot product above this are
// parallel; its new normal must make at least this cosine with the old one.
constexpr double THE_PARALLEL_COSINE = 0.999999999999999;
constexpr double THE_MIN_FOLD_COSINE = 0.2;
// The weight of a border plane is the border edge's squared length plus one, at most this.
constexpr double THE_MAX_BORDER_WEIGHT = 10000.0;
// A pass with a target takes collapses up to this many times the error of the one that
// would reach the target (see Pass).
constexpr double THE_GOAL_ERROR_FACTOR = 1.5;
// A new UV is appended unless it equals the last one within this in each coordinate.
constexpr double THE_UV_TOLERANCE = 1e-7;

inline double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline void Subtract(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// Divides `v`, of squared length `squared`, by its length and reports true; a vector of
// no length (or not finite) becomes (1, 0, 0) and reports false.
inline bool NormalizeSquared(double v[3], double squared, double minSquared = THE_MIN_SQUARED_LENGTH)
{
    if (!(squared >= minSquared) || !std::isfinite(squared)) {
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

inline bool Normalize(double v[3])
{
    return NormalizeSquared(v, Dot(v, v));
}

inline double Det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                   double a33)
{
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
}

// Upper triangle of the symmetric 4x4 matrix, as in the decimator's quadrics.
inline double VertexError(const double q[10], const double p[3])
{
    const double x = p[0], y = p[1], z = p[2];
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

// The quadric of the plane n.x + d = 0 (n of unit length), times `weight`, added to `q`.
inline void AddPlaneQuadric(double q[10], const double n[3], double d, double weight)
{
    const double a = n[0], b = n[1], c = n[2];
    const double plane[10] = {a * a, a * b, a * c, a * d, b * b, b * c, b * d, c * c, c * d, d * d};
    for (int k = 0; k < 10; ++k) {
        q[k] += weight * plane[k];
    }
}

// The error of collapsing the edge (i, j) and the point p it collapses to, from the
// quadrics, positions and border flags of its ends: the point of least summed error
// when the system is well conditioned and neither end is on the border; else the end of
// least error (i on a tie) when both or neither are on the border; else the border end.
// With `backward`, also the error of collapsing (j, i), which differs only on the tie
// between the ends, where the minimum of two errors of which one is NaN depends on their
// order.
inline double CollapseError(const double qi[10], const double qj[10], const double pi[3], const double pj[3],
                            bool borderI, bool borderJ, double p[3], double* backward = nullptr)
{
    double q[10];
    for (int k = 0; k < 10; ++k) {
        q[k] = qi[k] + qj[k];
    }
    const double det = Det3(q[0], q[1], q[2], q[1], q[4], q[5], q[2], q[5], q[7]);
    double error;
    if (std::abs(det) > THE_MIN_DETERMINANT && !borderI && !borderJ) {
        // The point of least error: the 3x3 block times p equals -(q3, q6, q8).
        const double b0 = -q[3], b1 = -q[6], b2 = -q[8];
        p[0] = Det3(b0, q[1], q[2], b1, q[4], q[5], b2, q[5], q[7]) / det;
        p[1] = Det3(q[0], b0, q[2], q[1], b1, q[5], q[2], b2, q[7]) / det;
        p[2] = Det3(q[0], q[1], b0, q[1], q[4], b1, q[2], q[5], b2) / det;
        error = VertexError(q, p);
    } else if (borderI == borderJ) {
        const double ei = VertexError(q, pi);
        const double ej = VertexError(q, pj);
        const double* best = ej >= ei ? pi : pj;
        std::copy_n(best, 3, p);
        if (backward) {
            *backward = std::min(ej, ei);
        }
        return std::min(ei, ej);
    } else {
        // Exactly one end is on the border: stay there.
        const double* border = borderI ? pi : pj;
        std::copy_n(border, 3, p);
        error = VertexError(q, p);
    }
    if (backward) {
        *backward = error;
    }
    return error;
}

// Whether the triangle spanned from the moved corner by d1 and d2 (of squared lengths s1
// and s2, at least 1e-14) keeps the orientation of its unit plane normal n: its sides
// are not parallel, and its unit normal makes a cosine of at least 0.2 with n. Computed
// as stated, on the normalised sides; this is the test that decides.
inline bool KeepsOrientation(double d1[3], double d2[3], double s1, double s2, const double n[3])
{
    NormalizeSquared(d1, s1);
    NormalizeSquared(d2, s2);
    if (std::abs(Dot(d1, d2)) > THE_PARALLEL_COSINE) {
        return false;
    }
    double m[3];
    Cross(d1, d2, m);
    Normalize(m);
    // A NaN cosine keeps the orientation, as the fold test compares "below the minimum".
    return !(Dot(m, n) < THE_MIN_FOLD_COSINE);
}

enum class FoldAnswer
{
    Keeps,
    Folds,
    Unsure
};

// KeepsOrientation's answer where it is clear by a wide margin, found without its
// divisions and with two square roots instead of three: with c = d1 x d2, the cosine is
// c.n / |c|, and the sides are far from parallel when (d1.d2)^2 < (1 - 1e-12)^2 s1 s2.
// KeepsOrientation's rounding moves its cosine by less than 50 eps / sin(angle) (eps =
// 2^-53: about 3 eps per normalised component, 14 eps on their cross product of length
// sin(angle), doubled by the normalisation), and this one's by less than 20 eps /
// sin(angle); the margin 1e-11 / sin(angle), written 1e-11 |d1| |d2| / |c|, covers both
// a thousand times over. The parallel test of KeepsOrientation (|cos| > 1 - 1e-15, its
// cosine off by less than 30 eps) cannot fire below 1 - 1e-12. Huge or non-finite sides
// (squared lengths from 1e150) are left to KeepsOrientation.
inline FoldAnswer QuickFoldTest(const double d1[3], const double d2[3], double s1, double s2, const double n[3])
{
    if (!(s1 < 1e150 && s2 < 1e150)) {
        return FoldAnswer::Unsure;
    }
    const double s12 = s1 * s2;
    const double dd = Dot(d1, d2);
    if (!(dd * dd < 0.999999999998 * s12)) {
        return FoldAnswer::Unsure;
    }
    double c[3];
    Cross(d1, d2, c);
    const double excess = Dot(c, n) - THE_MIN_FOLD_COSINE * std::sqrt(Dot(c, c)); // (cosine - 0.2) |c|
    const double margin = 1e-11 * std::sqrt(s12);
    if (excess > margin) {
        return FoldAnswer::Keeps;
    }
    if (excess < -margin) {
        return FoldAnswer::Folds;
    }
    return FoldAnswer::Unsure;
}

// The largest float not above `x` (NaN stays NaN). Rounding to the nearest float goes up
// about half the time, and errors near zero take either sign, so the step back down is
// taken without branches.
inline float RoundDown(double x)
{
    const float nearest = static_cast<float>(x);
    std::uint32_t bits;
    std::memcpy(&bits, &nearest, sizeof bits);
    // One unit towards zero for a positive float, away from it for a negative one; +0
    // (whose step gives all ones) goes to the negative denormal next to it.
    std::uint32_t below = bits + (((bits >> 31) << 1) - 1u);
    below ^= (0xFFFFFFFFu ^ 0x80000001u) & (0u - static_cast<std::uint32_t>(bits == 0));
    const std::uint32_t above = 0u - static_cast<std::uint32_t>(static_cast<double>(nearest) > x);
    bits ^= (bits ^ below) & above;
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// Asks for the cache line at `address` ahead of its use; a hint only.
inline void Prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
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
        VORNA_ASSERT(index >= 0 && static_cast<std::size_t>(index) < count);
        renumber[index] = 0;
    }
    int next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (renumber[i] >= 0) {
            std::copy_n(&values[i * width], width, &values[static_cast<std::size_t>(next) * width]);
            renumber[i] = next++;
        }
    }
    values.resize(static_cast<std::size_t>(next) * width);
    for (int& index : corners) {
        index = renumber[index];
    }
}

// Orders (bound, triangle) pairs by bound, NaN last, in buckets of the bound's top 11
// bits made monotone (sign, exponent and two bits of mantissa: bounds within a factor of
// 2^(1/4) share a bucket), keeping triangle order within a bucket: one counting-sort
// pass, and collapses within a bucket walk the mesh in memory order. A comparison sort
// of a pass's candidates cost more than the pass's collapses on small meshes.
template <typename IndexType>
void SortByBound(std::vector<std::pair<float, IndexType>>& items, std::vector<std::pair<float, IndexType>>& scratch)
{
    constexpr int theShift = 21;
    const auto bucket = [](float bound) {
        if (std::isnan(bound)) {
            return 0xFFFFFFFFu >> theShift;
        }
        std::uint32_t bits;
        std::memcpy(&bits, &bound, sizeof bits);
        return ((bits & 0x80000000u) ? ~bits : (bits | 0x80000000u)) >> theShift;
    };
    std::vector<std::uint32_t> counts((0xFFFFFFFFu >> theShift) + 1u, 0u);
    for (const std::pair<float, IndexType>& item : items) {
        ++counts[bucket(item.first)];
    }
    std::uint32_t offset = 0;
    for (std::uint32_t& count : counts) {
        const std::uint32_t c = count;
        count = offset;
        offset += c;
    }
    scratch.resize(items.size());
    for (const std::pair<float, IndexType>& item : items) {
        scratch[counts[bucket(item.first)]++] = item;
    }
    items.swap(scratch);
}

template <typename T>
void Release(std::vector<T>& values)
{
    std::vector<T>().swap(values);
}

} // namespace

ModelSimplifierImpl_QuadricDecimator::ModelSimplifierImpl_QuadricDecimator(
    const ModelSimplifierImpl_DecimationSettings& settings, const ModelData_IndexedTriangleSet& set)
    : mySettings(settings)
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
    myPositions.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        double* p = myPositions[i].v;
        p[0] = points[i].X();
        p[1] = points[i].Y();
        p[2] = points[i].Z();
    }
    myTriangles.resize(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f) {
        for (int c = 0; c < 3; ++c) {
            const int corner = corners[3 * f + c];
            VORNA_ASSERT(corner >= 0 && static_cast<std::size_t>(corner) < points.size());
            myTriangles[f].v[c] = static_cast<Index>(corner);
        }
        // Welded input: no triangle repeats a vertex.
        VORNA_ASSERT(myTriangles[f].v[0] != myTriangles[f].v[1] && myTriangles[f].v[1] != myTriangles[f].v[2] &&
                     myTriangles[f].v[2] != myTriangles[f].v[0]);
    }
    myHasColors = set.HasColors();
    myHasNormals = set.HasNormals();
    myHasUVs = set.HasUVCoordinates();
    if (myHasColors) {
        myColorIndices = set.ColorIndices();
        myColors = set.Colors();
    }
    if (myHasNormals) {
        myNormalIndices = set.NormalIndices();
    }
    if (myHasUVs) {
        myUVIndices = set.UVCoordinateIndices();
    }
    // Every corner of every face has an attribute index in range.
    VORNA_ASSERT(!myHasColors || myColorIndices.size() == 3 * faceCount);
    VORNA_ASSERT(!myHasNormals || myNormalIndices.size() == 3 * faceCount);
    VORNA_ASSERT(!myHasUVs || myUVIndices.size() == 3 * faceCount);
    VORNA_ASSERT(std::all_of(myNormalIndices.begin(), myNormalIndices.end(), [&set](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < set.NumberOfNormals();
    }));
    VORNA_ASSERT(std::all_of(myUVIndices.begin(), myUVIndices.end(), [&set](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < set.NumberOfUVCoordinates();
    }));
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
    myAppearance = set.Appearance();
    // The size of the set (the mean edge of the box of its finite vertices) sets the
    // bounds of degeneracy of a set smaller than one unit.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Vec3& p : myPositions) {
        if (std::isfinite(p.v[0]) && std::isfinite(p.v[1]) && std::isfinite(p.v[2])) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p.v[k]);
                hi[k] = std::max(hi[k], p.v[k]);
            }
        }
    }
    const double size = (hi[0] - lo[0] + hi[1] - lo[1] + hi[2] - lo[2]) / 3.0;
    const double scale = size > 0.0 && size < 1.0 ? size : 1.0;
    myMinSquaredDistance = THE_MIN_SQUARED_DISTANCE * scale * scale;
    myMinSquaredCross = THE_MIN_SQUARED_LENGTH * scale * scale * scale * scale;
    // Collapses on a flat stretch cost rounding errors of about this, not zero.
    myNoiseError = std::isfinite(size) ? 1e-14 * size * size : 0.0;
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
    myVertexFlags.assign(myPositions.size(), 0);
    if (!myUVIndices.empty() || !myNormalIndices.empty()) {
        InitSeams();
    }
    InitBordersAndErrors();
    myLinkMarks.assign(myPositions.size(), 0u);
    myLinkStamp = 0;
}

inline void ModelSimplifierImpl_QuadricDecimator::PrefetchQuadric(Index v) const
{
    Prefetch(&myQuadrics[v]);
    Prefetch(&myQuadrics[v].q[9]);
}

void ModelSimplifierImpl_QuadricDecimator::InitQuadrics()
{
    myQuadrics.assign(myPositions.size(), Quadric());
    for (std::size_t i = 0; i < myTriangles.size(); ++i) {
        Triangle& t = myTriangles[i];
        double* n = t.n;
        const double* p0 = myPositions[t.v[0]].v;
        double e1[3], e2[3];
        Subtract(myPositions[t.v[1]].v, p0, e1);
        Subtract(myPositions[t.v[2]].v, p0, e2);
        Cross(e1, e2, n);
        if (!NormalizeSquared(n, Dot(n, n), myMinSquaredCross)) {
            // No plane to measure against: a false one would pull its vertices anywhere.
            continue;
        }
        t.flags |= THE_HAS_PLANE;
        const double d = -Dot(n, p0);
        for (int c = 0; c < 3; ++c) {
            AddPlaneQuadric(myQuadrics[t.v[c]].q, n, d, 1.0);
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::RebuildRefs()
{
    myRefBlocks.clear();
    myRefCursor = nullptr;
    myRefBlockEnd = nullptr;
    myRuns.assign(myPositions.size(), Run());
    for (const Triangle& t : myTriangles) {
        for (int c = 0; c < 3; ++c) {
            ++myRuns[t.v[c]].size;
        }
    }
    myRefs.resize(3 * myTriangles.size());
    Index* start = myRefs.data();
    for (std::size_t i = 0; i < myPositions.size(); ++i) {
        myRuns[i].start = start;
        start += myRuns[i].size;
        myRuns[i].size = 0;
    }
    for (std::size_t i = 0; i < myTriangles.size(); ++i) {
        const Triangle& t = myTriangles[i];
        for (int c = 0; c < 3; ++c) {
            const Index v = t.v[c];
            myRuns[v].start[myRuns[v].size++] = static_cast<Index>(i);
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::InitBordersAndErrors()
{
    // One sweep over the vertices in order. At vertex i: its neighbours, each with the
    // number of i's triangles that hold it and the last such triangle (found through a
    // table that keeps, per vertex, the vertex whose neighbours were last gathered with
    // it in the upper 32 bits and its place among them in the lower ones); then the
    // border edges to its upper neighbours, met in (lower, upper) order as the border
    // planes are summed in that order; then the errors of the edges to its upper
    // neighbours, each computed once for the two triangles that hold it. Only border
    // vertices change after their errors are computed (a later border edge flags them
    // and adds its plane), so the errors of their edges are left stale, to be computed
    // when first read.
    std::vector<std::uint64_t> seen(myPositions.size(), ~std::uint64_t(0));
    std::vector<Neighbour> neighbours;
    std::vector<std::pair<Index, Index>> borderEnds; // (upper end, triangle)
    for (Index i = 0; i < myPositions.size(); ++i) {
        if (i + THE_SWEEP_AHEAD < myPositions.size()) {
            // The triangles of a vertex a few steps ahead, whose records the sweep would
            // otherwise wait for one by one.
            const Run& ahead = myRuns[i + THE_SWEEP_AHEAD];
            for (std::size_t k = 0; k < ahead.size; ++k) {
                Prefetch(&myTriangles[ahead.start[k]]);
            }
        }
        neighbours.clear();
        const Run& run = myRuns[i];
        for (std::size_t k = 0; k < run.size; ++k) {
            const Triangle& t = myTriangles[run.start[k]];
            for (int c = 0; c < 3; ++c) {
                const Index other = t.v[c];
                if (other == i) {
                    continue;
                }
                if ((seen[other] >> 32) == i) {
                    Neighbour& known = neighbours[seen[other] & 0xFFFFFFFFu];
                    ++known.count;
                    known.tri = run.start[k];
                } else {
                    seen[other] = (std::uint64_t(i) << 32) | neighbours.size();
                    neighbours.push_back(Neighbour{other, 1, run.start[k], 0.0f, 0.0f});
                }
            }
        }
        DetectBordersAt(i, neighbours, borderEnds);
        InitErrorsAt(i, neighbours, seen);
    }
    for (Index v = 0; v < myPositions.size(); ++v) {
        if (!(myVertexFlags[v] & THE_BORDER)) {
            continue;
        }
        const Run& run = myRuns[v];
        for (std::size_t k = 0; k < run.size; ++k) {
            Triangle& t = myTriangles[run.start[k]];
            const int corner = CornerOf(t, v);
            t.flags |= (THE_STALE_EDGE << corner) | (THE_STALE_EDGE << (corner == 0 ? 2 : corner - 1));
        }
    }
}

bool ModelSimplifierImpl_QuadricDecimator::AttributesDiffer(Index t1, Index t2, Index v) const
{
    const std::size_t c1 = 3 * static_cast<std::size_t>(t1) + CornerOf(myTriangles[t1], v);
    const std::size_t c2 = 3 * static_cast<std::size_t>(t2) + CornerOf(myTriangles[t2], v);
    if (!myUVIndices.empty() && myUVIndices[c1] != myUVIndices[c2]) {
        const double* a = &myUVs[2 * static_cast<std::size_t>(myUVIndices[c1])];
        const double* b = &myUVs[2 * static_cast<std::size_t>(myUVIndices[c2])];
        if (!(std::abs(a[0] - b[0]) <= THE_UV_TOLERANCE && std::abs(a[1] - b[1]) <= THE_UV_TOLERANCE)) {
            return true;
        }
    }
    if (!myNormalIndices.empty() && myNormalIndices[c1] != myNormalIndices[c2]) {
        double a[3], b[3];
        std::copy_n(&myNormals[3 * static_cast<std::size_t>(myNormalIndices[c1])], 3, a);
        std::copy_n(&myNormals[3 * static_cast<std::size_t>(myNormalIndices[c2])], 3, b);
        // Normals of no direction make no seam, as they join no smoothing group.
        if (Normalize(a) && Normalize(b) && !(Dot(a, b) >= std::cos(THE_NORMAL_MERGE_ANGLE))) {
            return true;
        }
    }
    return false;
}

bool ModelSimplifierImpl_QuadricDecimator::IsSeamOrBorderEdge(Index a, Index b) const
{
    Index found[2] = {0, 0};
    std::size_t count = 0;
    const Run& run = myRuns[a];
    for (std::size_t k = 0; k < run.size; ++k) {
        const Index tri = run.start[k];
        if (!(myTriangles[tri].flags & THE_DELETED) && Holds(myTriangles[tri], b)) {
            if (count < 2) {
                found[count] = tri;
            }
            ++count;
        }
    }
    return count != 2 || (AttributesDiffer(found[0], found[1], a) && AttributesDiffer(found[0], found[1], b));
}

void ModelSimplifierImpl_QuadricDecimator::InitSeams()
{
    // Each inner edge once, from the lower of its two triangles.
    std::vector<std::uint8_t> seamEdges(myPositions.size(), 0);
    for (Index ti = 0; ti < myTriangles.size(); ++ti) {
        const Triangle& t = myTriangles[ti];
        for (int j = 0; j < 3; ++j) {
            const Index a = t.v[j], b = t.v[j == 2 ? 0 : j + 1];
            Index other = ti;
            std::size_t count = 0;
            const Run& run = myRuns[a];
            for (std::size_t k = 0; k < run.size; ++k) {
                if (run.start[k] != ti && Holds(myTriangles[run.start[k]], b)) {
                    other = run.start[k];
                    ++count;
                }
            }
            if (count != 1 || other < ti) {
                continue;
            }
            // A difference at one end only is a seam point (a pole whose triangles each
            // carry their own UV); at both ends, the edge lies on a seam.
            if (!(AttributesDiffer(ti, other, a) && AttributesDiffer(ti, other, b))) {
                continue;
            }
            for (Index v : {a, b}) {
                seamEdges[v] = static_cast<std::uint8_t>(std::min(seamEdges[v] + 1, 3));
            }
            AddBorderPlane(a, b, ti);
        }
    }
    // A seam vertex is any whose corners differ, whatever its edges show (a difference
    // across an edge of more than two triangles counts too).
    for (Index v = 0; v < myPositions.size(); ++v) {
        const Run& run = myRuns[v];
        for (std::size_t k = 1; k < run.size; ++k) {
            if (AttributesDiffer(run.start[0], run.start[k], v)) {
                myVertexFlags[v] |= THE_SEAM;
                break;
            }
        }
        if ((myVertexFlags[v] & THE_SEAM) && seamEdges[v] != 2) {
            myVertexFlags[v] |= THE_LONE;
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::DetectBordersAt(Index i, const std::vector<Neighbour>& neighbours,
                                                           std::vector<std::pair<Index, Index>>& borderEnds)
{
    // A neighbour held by exactly one triangle ends a border edge; the edge is taken from
    // its lower end only, so once.
    borderEnds.clear();
    for (const Neighbour& n : neighbours) {
        if (n.count == 1 && i < n.vertex) {
            borderEnds.emplace_back(n.vertex, n.tri);
        }
    }
    std::sort(borderEnds.begin(), borderEnds.end());
    for (const std::pair<Index, Index>& end : borderEnds) {
        for (Index v : {i, end.first}) {
            myVertexFlags[v] |= THE_BORDER;
            if (myRuns[v].size == 1) {
                myVertexFlags[v] |= THE_LONE;
            }
        }
        if (mySettings.Force) {
            AddBorderPlane(i, end.first, end.second);
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::InitErrorsAt(Index i, std::vector<Neighbour>& neighbours,
                                                        const std::vector<std::uint64_t>& seen)
{
    const bool borderI = (myVertexFlags[i] & THE_PINNED) != 0;
    for (Neighbour& n : neighbours) {
        if (n.vertex > i) {
            double p[3], backward;
            const double forward =
                CollapseError(myQuadrics[i].q, myQuadrics[n.vertex].q, myPositions[i].v, myPositions[n.vertex].v,
                              borderI, (myVertexFlags[n.vertex] & THE_PINNED) != 0, p, &backward);
            n.forward = RoundDown(forward);
            n.backward = RoundDown(backward);
        }
    }
    // Vertex i's run holds both triangles of each of its edges: the one where the edge
    // leaves i and the one where it enters i.
    const Run& run = myRuns[i];
    for (std::size_t k = 0; k < run.size; ++k) {
        Triangle& t = myTriangles[run.start[k]];
        const int corner = CornerOf(t, i);
        const Index next = t.v[corner == 2 ? 0 : corner + 1];
        const int previous = corner == 0 ? 2 : corner - 1;
        if (next > i) {
            t.bounds[corner] = neighbours[seen[next] & 0xFFFFFFFFu].forward;
        }
        if (t.v[previous] > i) {
            t.bounds[previous] = neighbours[seen[t.v[previous]] & 0xFFFFFFFFu].backward;
        }
    }
}

void ModelSimplifierImpl_QuadricDecimator::AddBorderPlane(Index a, Index b, Index tri)
{
    if (!(myTriangles[tri].flags & THE_HAS_PLANE)) {
        return;
    }
    const double* pa = myPositions[a].v;
    double e[3], m[3];
    Subtract(myPositions[b].v, pa, e);
    Cross(e, myTriangles[tri].n, m);
    if (!NormalizeSquared(m, Dot(m, m), myMinSquaredDistance / THE_MIN_SQUARED_DISTANCE * THE_MIN_SQUARED_LENGTH)) {
        return;
    }
    // The plane through the edge, perpendicular to its triangle, weighted by the edge's
    // squared length so that long borders hold harder.
    const double d = -Dot(m, pa);
    const double weight = std::min(THE_MAX_BORDER_WEIGHT, Dot(e, e) + 1.0);
    AddPlaneQuadric(myQuadrics[a].q, m, d, weight);
    AddPlaneQuadric(myQuadrics[b].q, m, d, weight);
}

double ModelSimplifierImpl_QuadricDecimator::CalculateError(Index i, Index j, double p[3]) const
{
    return CollapseError(myQuadrics[i].q, myQuadrics[j].q, myPositions[i].v, myPositions[j].v,
                         (myVertexFlags[i] & THE_PINNED) != 0, (myVertexFlags[j] & THE_PINNED) != 0, p);
}

double ModelSimplifierImpl_QuadricDecimator::EdgeError(Index i, Index j) const
{
    double p[3];
    return CalculateError(i, j, p);
}

void ModelSimplifierImpl_QuadricDecimator::RefreshErrors(Triangle& t) const
{
    for (int j = 0; j < 3; ++j) {
        if (t.flags & (THE_STALE_EDGE << j)) {
            t.bounds[j] = RoundDown(EdgeError(t.v[j], t.v[j == 2 ? 0 : j + 1]));
        }
    }
    t.flags &= static_cast<std::uint8_t>(~THE_STALE);
}

bool ModelSimplifierImpl_QuadricDecimator::MinErrorAbove(Index tri, double threshold, float thresholdDown) const
{
    // The minimum over the edges 0-1, 1-2, 2-0 as min(e0, min(e1, e2)); rounding down
    // keeps its order, so the minimum of the bounds is the bound of the minimum. A float
    // is above the threshold exactly when it is above the threshold rounded down (the
    // float after that is above the threshold). Below the threshold rounded down, the
    // float after the bound is not above the threshold, and the exact minimum lies below
    // that float. Only a bound equal to the threshold rounded down (or NaN) is open.
    const float* bounds = myTriangles[tri].bounds;
    const float bound = std::min(bounds[0], std::min(bounds[1], bounds[2]));
    if (bound > thresholdDown) {
        return true;
    }
    if (bound < thresholdDown) {
        return false;
    }
    const Index* v = myTriangles[tri].v;
    const double e0 = EdgeError(v[0], v[1]);
    const double e1 = EdgeError(v[1], v[2]);
    const double e2 = EdgeError(v[2], v[0]);
    return std::min(e0, std::min(e1, e2)) > threshold;
}

inline bool ModelSimplifierImpl_QuadricDecimator::FoldsOver(const double p[3], Index other, Index vertex,
                                                            std::vector<char>& flags, LinkCorners& link) const
{
    const std::size_t count = myRuns[vertex].size;
    const Index* run = myRuns[vertex].start;
    const Triangle* triangles = myTriangles.data();
    const Vec3* positions = myPositions.data();
    // The triangles' records first, all at once, rather than each behind the arithmetic
    // of the one before.
    for (std::size_t k = 0; k < count; ++k) {
        Prefetch(&triangles[run[k]]);
        Prefetch(&triangles[run[k]].n[2]);
    }
    flags.assign(count, 0);
    char* flag = flags.data();
    link.Ends.clear();
    if (link.Kept.size() < 2 * count) {
        link.Kept.resize(2 * count);
    }
    Index* kept = link.Kept.data();
    std::size_t keptCount = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Triangle& t = triangles[run[k]];
        if (t.flags & THE_DELETED) {
            continue;
        }
        const int s = CornerOf(t, vertex);
        const Index a = t.v[s == 2 ? 0 : s + 1];
        const Index b = t.v[s == 0 ? 2 : s - 1];
        // A collapse updates the errors to the neighbours: their quadrics are read next.
        PrefetchQuadric(a);
        PrefetchQuadric(b);
        if (a == other || b == other) {
            // The triangle holds the collapsing edge and goes away.
            flag[k] = 1;
            link.Ends.push_back(a == other ? b : a);
            continue;
        }
        double d1[3], d2[3];
        Subtract(positions[a].v, p, d1);
        Subtract(positions[b].v, p, d2);
        const double squared1 = Dot(d1, d1);
        const double squared2 = Dot(d2, d2);
        if (squared1 < myMinSquaredDistance || squared2 < myMinSquaredDistance) {
            // The moved corner lands on a neighbour (an unwelded copy of a vertex where
            // sheets touch): the triangle would degenerate, and taking it away would tear
            // the fans of its corners apart. The collapse is refused.
            return true;
        }
        kept[keptCount++] = a;
        kept[keptCount++] = b;
        if (!(t.flags & THE_HAS_PLANE)) {
            // No initial orientation to keep.
            continue;
        }
        const FoldAnswer quick = QuickFoldTest(d1, d2, squared1, squared2, t.n);
        const bool keeps = quick == FoldAnswer::Unsure ? KeepsOrientation(d1, d2, squared1, squared2, t.n)
                                                       : quick == FoldAnswer::Keeps;
        if (!keeps) {
            return true;
        }
    }
    link.KeptCount = keptCount;
    return false;
}

bool ModelSimplifierImpl_QuadricDecimator::BreaksLink()
{
    // The link condition (T. K. Dey, H. Edelsbrunner, S. Guha and D. V. Nekhayev,
    // "Topology preserving edge contraction", 1999): the vertices that both ends
    // neighbour must be only the third corners of the triangles on the collapsing edge
    // (the ends). Another common neighbour x would give the edge (i0, x) the triangles of
    // both ends, four faces; and a kept triangle (i1, a, b) with a and b both ends may not
    // become a second face on the vertices of a kept triangle (i0, a, b), back to back.
    // Only the kept triangles count, as FoldsOver gathered their corners.
    const std::vector<Index>& ends = myLink0.Ends;
    // At the border the link condition counts a vertex beyond the border, joined to
    // every border vertex: the ends of an inner edge (held by two triangles) may not
    // both lie on the border, or the collapse would join two border stretches at one
    // vertex whose triangles then form two fans (a pinch). Only forced collapses move
    // border vertices.
    if (ends.size() != 1 && (myVertexFlags[myLinkVertex0] & THE_BORDER) &&
        (myVertexFlags[myLinkVertex1] & THE_BORDER)) {
        return true;
    }
    // Likewise at a seam: two seam vertices collapse only along a seam edge, so that no
    // seam is dragged across the surface.
    const std::uint8_t flags0 = myVertexFlags[myLinkVertex0], flags1 = myVertexFlags[myLinkVertex1];
    if ((flags0 & THE_SEAM) && (flags1 & THE_SEAM) && !IsSeamOrBorderEdge(myLinkVertex0, myLinkVertex1)) {
        return true;
    }
    // A forced collapse of a seam vertex with a border vertex that is not a seam vertex
    // (only Force moves border vertices) would either drag the seam onto the border,
    // along it when the seam vertex is on the border too, or pull the border in to the
    // seam: both ends are held, so neither may move.
    if (((flags0 & THE_SEAM) && (flags1 & THE_BORDER) && !(flags1 & THE_SEAM)) ||
        ((flags1 & THE_SEAM) && (flags0 & THE_BORDER) && !(flags0 & THE_SEAM))) {
        return true;
    }
    const auto isEnd = [&ends](Index v) {
        bool found = false;
        for (Index e : ends) {
            found |= e == v;
        }
        return found;
    };
    // The neighbours of i0 through its kept triangles, less the ends, marked with a new
    // stamp; then the neighbours of i1 looked up: linear in the two fans, whose size
    // can reach dozens of triangles on CAD meshes.
    if (++myLinkStamp == 0) {
        std::fill(myLinkMarks.begin(), myLinkMarks.end(), 0u);
        myLinkStamp = 1;
    }
    for (std::size_t k = 0; k < myLink0.KeptCount; ++k) {
        myLinkMarks[myLink0.Kept[k]] = myLinkStamp;
    }
    for (Index e : ends) {
        myLinkMarks[e] = 0;
    }
    const Index* kept1 = myLink1.Kept.data();
    const std::size_t keptCount1 = myLink1.KeptCount;
    bool common = false;
    for (std::size_t k = 0; k < keptCount1; ++k) {
        common |= myLinkMarks[kept1[k]] == myLinkStamp;
    }
    if (common) {
        return true;
    }
    for (std::size_t k = 0; k < keptCount1; k += 2) {
        const Index a = kept1[k], b = kept1[k + 1];
        if (isEnd(a) && isEnd(b)) {
            // A kept triangle of i0 on a and b as well: both are ends, so the filtered
            // neighbours above do not show it; look at i0's triangles themselves.
            const Run& run0 = myRuns[myLinkVertex0];
            for (std::size_t m = 0; m < run0.size; ++m) {
                const Triangle& u = myTriangles[run0.start[m]];
                if (!(u.flags & THE_DELETED) && !myFlags0[m] && Holds(u, a) && Holds(u, b)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool ModelSimplifierImpl_QuadricDecimator::EmptiesPiece(Index i0, Index i1)
{
    // The kept triangles around both ends stay, joined at the moved vertex: four of them
    // keep the piece at a tetrahedron or more, which settles nearly every collapse.
    if (myLink0.KeptCount + myLink1.KeptCount >= 2 * THE_MIN_PIECE_FACES) {
        return false;
    }
    // The triangles that the collapse removes are those flagged around i0, and those
    // flagged around i1 that i0 does not hold (the others are counted at i0).
    std::size_t removed = 0;
    for (Index vertex : {i0, i1}) {
        const Run& run = myRuns[vertex];
        const std::vector<char>& flags = vertex == i0 ? myFlags0 : myFlags1;
        for (std::size_t k = 0; k < run.size; ++k) {
            const Triangle& t = myTriangles[run.start[k]];
            if (!(t.flags & THE_DELETED) && flags[k] && (vertex == i0 || !Holds(t, i0))) {
                ++removed;
            }
        }
    }
    // The live triangles connected to i0 (all of the removed ones among them), counted
    // only as far as needed: the piece must keep a tetrahedron's four. A piece that
    // started smaller has fewer than four plus what any collapse removes, so it keeps
    // all its triangles.
    const std::size_t needed = THE_MIN_PIECE_FACES + removed;
    myPieceTriangles.clear();
    const auto visit = [this, needed](Index vertex) {
        const Run& run = myRuns[vertex];
        for (std::size_t k = 0; k < run.size && myPieceTriangles.size() < needed; ++k) {
            const Index tri = run.start[k];
            if (!(myTriangles[tri].flags & THE_DELETED) &&
                std::find(myPieceTriangles.begin(), myPieceTriangles.end(), tri) == myPieceTriangles.end()) {
                myPieceTriangles.push_back(tri);
            }
        }
    };
    visit(i0);
    for (std::size_t q = 0; q < myPieceTriangles.size() && myPieceTriangles.size() < needed; ++q) {
        const Triangle t = myTriangles[myPieceTriangles[q]];
        for (Index vertex : t.v) {
            visit(vertex);
        }
    }
    return myPieceTriangles.size() < needed;
}

bool ModelSimplifierImpl_QuadricDecimator::InterpolateUV(const Triangle& t, const int uvIndex[3], const double p[3],
                                                         double uv[2]) const
{
    const double* q0 = myPositions[t.v[0]].v;
    double e1[3], e2[3], g[3];
    Subtract(myPositions[t.v[1]].v, q0, e1);
    Subtract(myPositions[t.v[2]].v, q0, e2);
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
    const double* w0 = &myUVs[2 * static_cast<std::size_t>(uvIndex[0])];
    const double* w1 = &myUVs[2 * static_cast<std::size_t>(uvIndex[1])];
    const double* w2 = &myUVs[2 * static_cast<std::size_t>(uvIndex[2])];
    uv[0] = alpha * w0[0] + beta * w1[0] + gamma * w2[0];
    uv[1] = alpha * w0[1] + beta * w1[1] + gamma * w2[1];
    return std::isfinite(uv[0]) && std::isfinite(uv[1]);
}

int ModelSimplifierImpl_QuadricDecimator::AppendUV(const double uv[2])
{
    const std::size_t last = myUVs.size() - 2;
    if (std::abs(myUVs[last] - uv[0]) > THE_UV_TOLERANCE || std::abs(myUVs[last + 1] - uv[1]) > THE_UV_TOLERANCE) {
        myUVs.push_back(uv[0]);
        myUVs.push_back(uv[1]);
    }
    return static_cast<int>(myUVs.size() / 2 - 1);
}

std::size_t ModelSimplifierImpl_QuadricDecimator::ChartSlot(int uvIndex)
{
    // Corners of one UV value are of one chart whatever their indices (a mesh made face
    // by face gives each face its own UV indices, equal along a boundary where the
    // faces' parametrisations agree), as the seam test takes them.
    const double* uv = &myUVs[2 * static_cast<std::size_t>(uvIndex)];
    for (std::size_t slot = 0; slot < myUVCharts.size(); ++slot) {
        const double* other = &myUVs[2 * static_cast<std::size_t>(myUVCharts[slot].Key)];
        if (myUVCharts[slot].Key == uvIndex ||
            (std::abs(other[0] - uv[0]) <= THE_UV_TOLERANCE && std::abs(other[1] - uv[1]) <= THE_UV_TOLERANCE)) {
            return slot;
        }
    }
    myUVCharts.push_back(UVChart{uvIndex, myUVCharts.size(), 0, -1, {0.0, 0.0}});
    return myUVCharts.size() - 1;
}

std::size_t ModelSimplifierImpl_QuadricDecimator::ChartRoot(std::size_t slot)
{
    while (myUVCharts[slot].Parent != slot) {
        slot = myUVCharts[slot].Parent = myUVCharts[myUVCharts[slot].Parent].Parent;
    }
    return slot;
}

void ModelSimplifierImpl_QuadricDecimator::UpdateUVs(Index i0, Index i1, const double p[3])
{
    // The moved vertex gets one UV per chart. Around both ends, corners with one UV index
    // are one chart, and a triangle that holds the collapsing edge joins the charts of its
    // corners at i0 and i1 (the map is continuous across it); corners with different UVs
    // that nothing joins (a seam) stay apart. A chart's UV is the UV at p interpolated in
    // one of its triangles: one that holds the collapsing edge, along which p lies; else a
    // kept one; else another removed one; the first in run order that is not too thin to
    // interpolate in. Every kept corner of the chart takes it; a chart with no such
    // triangle keeps its UV. No UV is extrapolated from a degenerate shape.
    myUVCorners.clear();
    myUVCharts.clear();
    for (Index vertex : {i0, i1}) {
        const Run& run = myRuns[vertex];
        const std::vector<char>& flags = vertex == i0 ? myFlags0 : myFlags1;
        const Index other = vertex == i0 ? i1 : i0;
        for (std::size_t k = 0; k < run.size; ++k) {
            const Index tri = run.start[k];
            const Triangle& t = myTriangles[tri];
            if (t.flags & THE_DELETED) {
                continue;
            }
            const int corner = CornerOf(t, vertex);
            const std::uint8_t rank = !flags[k] ? 2 : Holds(t, other) ? 3 : 1;
            const std::size_t slot = ChartSlot(myUVIndices[3 * static_cast<std::size_t>(tri) + corner]);
            myUVCorners.push_back(UVCorner{tri, static_cast<std::uint8_t>(corner), rank, slot});
        }
    }
    for (std::size_t m = 0; m < myUVCorners.size(); ++m) {
        const UVCorner& c = myUVCorners[m];
        const Triangle& t = myTriangles[c.Tri];
        if (c.Rank != 3 || t.v[c.Corner] != i0) {
            continue;
        }
        const std::size_t a = ChartRoot(c.Slot);
        const std::size_t b = ChartRoot(ChartSlot(myUVIndices[3 * static_cast<std::size_t>(c.Tri) + CornerOf(t, i1)]));
        if (a != b) {
            myUVCharts[std::max(a, b)].Parent = std::min(a, b);
        }
    }
    for (const UVCorner& c : myUVCorners) {
        UVChart& chart = myUVCharts[ChartRoot(c.Slot)];
        double uv[2];
        if (c.Rank > chart.Rank &&
            InterpolateUV(myTriangles[c.Tri], &myUVIndices[3 * static_cast<std::size_t>(c.Tri)], p, uv)) {
            chart.Rank = c.Rank;
            chart.UV[0] = uv[0];
            chart.UV[1] = uv[1];
        }
    }
    for (const UVCorner& c : myUVCorners) {
        UVChart& chart = myUVCharts[ChartRoot(c.Slot)];
        if (c.Rank != 2 || chart.Rank == 0) {
            continue;
        }
        if (chart.NewIndex < 0) {
            chart.NewIndex = AppendUV(chart.UV);
        }
        myUVIndices[3 * static_cast<std::size_t>(c.Tri) + c.Corner] = chart.NewIndex;
    }
}

void ModelSimplifierImpl_QuadricDecimator::MergeNormals(Index i0, Index i1)
{
    // Group the corners around both ends by their normals: a corner joins the first
    // group whose first member is within the merge angle, else opens a group. Corners
    // whose normal has no direction join none and keep their normal. A triangle that
    // holds the collapsing edge lies in one smoothing group: the groups of its corners at
    // i0 and i1 become one, however far apart their normals, so that a smooth surface
    // keeps one normal at the moved vertex; a crease between groups that no such triangle
    // joins stays.
    myNormalCorners.clear();
    myNormalGroups.clear();
    myNormalLeaders.clear();
    std::size_t firstOfI1 = 0;
    for (Index vertex : {i0, i1}) {
        if (vertex == i1) {
            firstOfI1 = myNormalCorners.size();
        }
        const Index* run = myRuns[vertex].start;
        for (std::size_t k = 0; k < myRuns[vertex].size; ++k) {
            const Index tri = run[k];
            const Triangle& t = myTriangles[tri];
            if (t.flags & THE_DELETED) {
                continue;
            }
            const Index corner = static_cast<Index>(CornerOf(t, vertex));
            double n[3];
            std::copy_n(&myNormals[3 * NormalIndexAt(tri, corner)], 3, n);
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
            myNormalCorners.emplace_back(tri, corner);
            myNormalGroups.push_back(group);
        }
    }
    const std::size_t groupCount = myNormalLeaders.size() / 3;
    myNormalParents.resize(groupCount);
    for (std::size_t group = 0; group < groupCount; ++group) {
        myNormalParents[group] = group;
    }
    const auto root = [this](std::size_t group) {
        while (myNormalParents[group] != group) {
            group = myNormalParents[group] = myNormalParents[myNormalParents[group]];
        }
        return group;
    };
    for (std::size_t m = 0; m < firstOfI1; ++m) {
        const Index tri = myNormalCorners[m].first;
        if (!Holds(myTriangles[tri], i1)) {
            continue;
        }
        for (std::size_t o = firstOfI1; o < myNormalCorners.size(); ++o) {
            if (myNormalCorners[o].first == tri) {
                const std::size_t a = root(myNormalGroups[m]), b = root(myNormalGroups[o]);
                if (a != b) {
                    myNormalParents[std::max(a, b)] = std::min(a, b);
                }
                break;
            }
        }
    }
    for (std::size_t m = 0; m < myNormalCorners.size(); ++m) {
        myNormalGroups[m] = root(myNormalGroups[m]);
    }
    for (std::size_t group = 0; group < groupCount; ++group) {
        if (myNormalParents[group] != group) {
            continue;
        }
        double sum[3] = {0, 0, 0};
        for (std::size_t m = 0; m < myNormalCorners.size(); ++m) {
            if (myNormalGroups[m] == group) {
                const double* n = &myNormals[3 * NormalIndexAt(myNormalCorners[m].first, myNormalCorners[m].second)];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
            }
        }
        if (!Normalize(sum)) {
            // Members within the merge angle of one direction cannot cancel out; joined
            // groups can (a surface folded back on itself): they keep their normals.
            continue;
        }
        const int index = static_cast<int>(myNormals.size() / 3);
        myNormals.insert(myNormals.end(), sum, sum + 3);
        for (std::size_t m = 0; m < myNormalCorners.size(); ++m) {
            if (myNormalGroups[m] == group) {
                myNormalIndices[3 * static_cast<std::size_t>(myNormalCorners[m].first) + myNormalCorners[m].second] =
                    index;
            }
        }
    }
}

ModelSimplifierImpl_QuadricDecimator::Index* ModelSimplifierImpl_QuadricDecimator::ReserveRun(std::size_t size)
{
    if (static_cast<std::size_t>(myRefBlockEnd - myRefCursor) < size) {
        const std::size_t blockSize =
            std::max(size, std::clamp(myRefs.size() / 8, THE_MIN_REF_BLOCK_SIZE, THE_MAX_REF_BLOCK_SIZE));
        myRefBlocks.emplace_back(new Index[blockSize]);
        myRefCursor = myRefBlocks.back().get();
        myRefBlockEnd = myRefCursor + blockSize;
    }
    return myRefCursor;
}

inline std::size_t ModelSimplifierImpl_QuadricDecimator::UpdateTriangles(Index i0, Index vertex,
                                                                         const std::vector<char>& flags, Index* out)
{
    const std::size_t count = myRuns[vertex].size;
    const Index* run = myRuns[vertex].start;
    std::size_t added = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Index tri = run[k];
        Triangle& t = myTriangles[tri];
        if (t.flags & THE_DELETED) {
            continue;
        }
        if (flags[k]) {
            t.flags |= THE_DELETED;
            ++myDeletedCount;
            continue;
        }
        const int corner = CornerOf(t, vertex);
        t.v[corner] = i0;
        // The edges at the corner change their errors; the edge opposite keeps its ends,
        // and so its error. Most triangles change again before a pass reads them.
        const int previous = corner == 0 ? 2 : corner - 1;
        t.flags |= THE_DIRTY | (THE_STALE_EDGE << corner) | (THE_STALE_EDGE << previous);
        out[added++] = tri;
    }
    return added;
}

void ModelSimplifierImpl_QuadricDecimator::RemoveDeletedTriangles()
{
    std::size_t out = 0;
    const bool hasUVs = !myUVIndices.empty();
    const bool hasColors = !myColorIndices.empty();
    const bool hasNormals = !myNormalIndices.empty();
    for (std::size_t i = 0; i < myTriangles.size(); ++i) {
        if (myTriangles[i].flags & THE_DELETED) {
            continue;
        }
        if (out != i) {
            myTriangles[out] = myTriangles[i];
            for (int c = 0; c < 3; ++c) {
                if (hasUVs) {
                    myUVIndices[3 * out + c] = myUVIndices[3 * i + c];
                }
                if (hasColors) {
                    myColorIndices[3 * out + c] = myColorIndices[3 * i + c];
                }
                if (hasNormals) {
                    myNormalIndices[3 * out + c] = myNormalIndices[3 * i + c];
                }
            }
        }
        ++out;
    }
    myTriangles.resize(out);
    if (hasUVs) {
        myUVIndices.resize(3 * out);
    }
    if (hasColors) {
        myColorIndices.resize(3 * out);
    }
    if (hasNormals) {
        myNormalIndices.resize(3 * out);
    }
}

void ModelSimplifierImpl_QuadricDecimator::CompactTriangles()
{
    RemoveDeletedTriangles();
    RebuildRefs();
}

void ModelSimplifierImpl_QuadricDecimator::Pass(double threshold, double lengthLimit)
{
    const std::uint8_t* vertexFlags = myVertexFlags.data();
    const float thresholdDown = RoundDown(threshold);
    const std::size_t triangleCount = myTriangles.size();
    // The triangles that may start a collapse, cheapest edge first: taken in mesh order,
    // a pass whose threshold has grown far past most edges' errors would collapse an
    // expensive edge met early where a cheap one nearby would have done, and the damage
    // adds up at strong reduction. The order is by buckets of the rounded-down bound,
    // then by index, so it is the same on every run.
    myCandidates.clear();
    for (std::size_t ti = 0; ti < triangleCount; ++ti) {
        Triangle& t = myTriangles[ti];
        if (t.flags & (THE_DELETED | THE_DIRTY)) {
            continue;
        }
        if (vertexFlags[t.v[0]] & vertexFlags[t.v[1]] & vertexFlags[t.v[2]] & THE_BORDER) {
            continue;
        }
        if (t.flags & THE_STALE) {
            RefreshErrors(t);
        }
        const float bound = std::min(t.bounds[0], std::min(t.bounds[1], t.bounds[2]));
        // A NaN bound is left to the exact test below, as MinErrorAbove leaves it open.
        if (!(bound > thresholdDown)) {
            myCandidates.emplace_back(bound, static_cast<Index>(ti));
        }
    }
    SortByBound(myCandidates, myCandidateScratch);
    // With a target, a pass takes the collapses it needs at about the error they cost:
    // those up to a few times the error of the candidate at the place where the cheapest
    // collapses would reach the target, not everything below the schedule's threshold.
    // Each collapse marks its neighbourhood changed for the rest of the pass, so without
    // this cap a pass whose cheap candidates are spent on changed triangles goes on to
    // expensive ones that a later pass would have found cheap ones for. A pass that
    // collapses nothing under the cap runs again under the threshold, so that the
    // schedule's progress is kept, unless cheap collapses were refused only for their
    // length: the length limit grows with the passes, and those wait for it.
    const double stopBelow = mySettings.TargetRatio * static_cast<double>(myInitialCount);
    const double live = static_cast<double>(myInitialCount - myDeletedCount);
    if (stopBelow > 0.0 && live >= stopBelow && !myCandidates.empty()) {
        const std::size_t goal = std::min(myCandidates.size() - 1, static_cast<std::size_t>(live - stopBelow));
        const float goalBound = myCandidates[goal].first;
        if (std::isfinite(goalBound)) {
            const double cap =
                std::max(THE_GOAL_ERROR_FACTOR * std::max(static_cast<double>(goalBound), 0.0), myNoiseError);
            if (cap < threshold) {
                myLengthRefusals = 0;
                if (CollapseCandidates(cap, lengthLimit) > 0 || myLengthRefusals > 0) {
                    return;
                }
            }
        }
    }
    CollapseCandidates(threshold, lengthLimit);
}

std::size_t ModelSimplifierImpl_QuadricDecimator::CollapseCandidates(double threshold, double lengthLimit)
{
    const bool force = mySettings.Force;
    const bool hasUVs = !myUVIndices.empty();
    const bool hasNormals = !myNormalIndices.empty();
    const std::uint8_t* vertexFlags = myVertexFlags.data();
    const float thresholdDown = RoundDown(threshold);
    const double stopBelow = mySettings.TargetRatio * static_cast<double>(myInitialCount);
    const std::size_t deletedBefore = myDeletedCount;
    // With a target, the pass stops where it is reached rather than overshoot it.
    const std::size_t candidateCount = myCandidates.size();
    for (std::size_t c = 0; c < candidateCount; ++c) {
        if (static_cast<double>(myInitialCount - myDeletedCount) < stopBelow) {
            break;
        }
        // What a later candidate reads first: the positions, quadrics and reference runs
        // of its corners, then, nearer, the references in those runs.
        if (c + THE_LOOKAHEAD < candidateCount) {
            for (Index v : myTriangles[myCandidates[c + THE_LOOKAHEAD].second].v) {
                Prefetch(&myPositions[v]);
                PrefetchQuadric(v);
                Prefetch(&myRuns[v]);
            }
        }
        if (c + THE_LOOKAHEAD / 2 < candidateCount) {
            for (Index v : myTriangles[myCandidates[c + THE_LOOKAHEAD / 2].second].v) {
                Prefetch(myRuns[v].start);
            }
        }
        const Index ti = myCandidates[c].second;
        Triangle& t = myTriangles[ti];
        // A collapse earlier in the pass may have changed it.
        if (t.flags & (THE_DELETED | THE_DIRTY)) {
            continue;
        }
        if (MinErrorAbove(ti, threshold, thresholdDown)) {
            continue;
        }
        const float* bounds = t.bounds;
        // Its edges cheapest first (ties in corner order).
        int order[3] = {0, 1, 2};
        if (bounds[order[1]] < bounds[order[0]]) {
            std::swap(order[0], order[1]);
        }
        if (bounds[order[2]] < bounds[order[1]]) {
            std::swap(order[1], order[2]);
            if (bounds[order[1]] < bounds[order[0]]) {
                std::swap(order[0], order[1]);
            }
        }
        for (int j : order) {
            const Index i0 = t.v[j];
            const Index i1 = t.v[j == 2 ? 0 : j + 1];
            const std::uint8_t either = vertexFlags[i0] | vertexFlags[i1];
            // A bound above the threshold proves the exact error above it; otherwise the
            // exact error is computed below anyway.
            if ((!force && (either & THE_BORDER)) || (either & THE_LONE) || bounds[j] > thresholdDown) {
                continue;
            }
            double d[3];
            Subtract(myPositions[i0].v, myPositions[i1].v, d);
            if (!(std::sqrt(Dot(d, d)) < lengthLimit)) {
                ++myLengthRefusals;
                continue;
            }
            double p[3];
            if (CalculateError(i0, i1, p) > threshold) {
                continue;
            }
            if (FoldsOver(p, i1, i0, myFlags0, myLink0) || FoldsOver(p, i0, i1, myFlags1, myLink1)) {
                continue;
            }
            myLinkVertex0 = i0;
            myLinkVertex1 = i1;
            if (BreaksLink() || EmptiesPiece(i0, i1)) {
                continue;
            }

            // Collapse i1 into i0 at p.
            if (hasUVs) {
                UpdateUVs(i0, i1, p);
            }
            if (hasNormals) {
                MergeNormals(i0, i1);
            }
            std::copy_n(p, 3, myPositions[i0].v);
            double* q0 = myQuadrics[i0].q;
            const double* q1 = myQuadrics[i1].q;
            for (int k = 0; k < 10; ++k) {
                q0[k] += q1[k];
            }
            myVertexFlags[i0] |= myVertexFlags[i1];

            // The new run is written where the appended runs grow; it replaces the old
            // one in place when it fits there.
            Index* out = ReserveRun(static_cast<std::size_t>(myRuns[i0].size) + myRuns[i1].size);
            std::size_t added = UpdateTriangles(i0, i0, myFlags0, out);
            added += UpdateTriangles(i0, i1, myFlags1, out + added);
            if (added <= myRuns[i0].size) {
                std::copy_n(out, added, myRuns[i0].start);
            } else {
                myRuns[i0].start = out;
                myRefCursor += added;
            }
            myRuns[i0].size = static_cast<Index>(added);
            break;
        }
    }
    return myDeletedCount - deletedBefore;
}

int ModelSimplifierImpl_QuadricDecimator::RunPasses()
{
    int it = 1;
    for (;; ++it) {
        if (it % 5 == 0) {
            CompactTriangles();
        }
        for (Triangle& t : myTriangles) {
            t.flags &= static_cast<std::uint8_t>(~THE_DIRTY);
        }
        const double threshold = 1e-9 * std::pow(it + 3.0, mySettings.Aggressiveness);
        const double lengthLimit = 1e-5 * std::pow(it + 3.0, mySettings.Aggressiveness - 2.0);
        Pass(threshold, lengthLimit);

        const std::size_t remaining = myInitialCount - myDeletedCount;
        if (remaining <= 5) {
            const bool interior = std::any_of(myTriangles.begin(), myTriangles.end(), [this](const Triangle& t) {
                return !(t.flags & THE_DELETED) && !(myVertexFlags[t.v[0]] & THE_BORDER) &&
                       !(myVertexFlags[t.v[1]] & THE_BORDER) && !(myVertexFlags[t.v[2]] & THE_BORDER);
            });
            if (interior) {
                break;
            }
        }
        // A NaN cap stops here too, as a negative one does: after the first pass.
        if (!(threshold <= mySettings.ErrorCap)) {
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
    // What only the passes need goes first.
    Release(myQuadrics);
    Release(myRuns);
    Release(myRefs);
    myRefBlocks.clear();
    myRefBlocks.shrink_to_fit();
    myRefCursor = nullptr;
    myRefBlockEnd = nullptr;
    Release(myFlags0);
    Release(myFlags1);
    Release(myLinkMarks);
    Release(myCandidates);
    Release(myCandidateScratch);

    RemoveDeletedTriangles();
    std::vector<Index> renumber(myPositions.size(), std::numeric_limits<Index>::max());
    for (const Triangle& t : myTriangles) {
        for (int c = 0; c < 3; ++c) {
            renumber[t.v[c]] = 0;
        }
    }
    Index next = 0;
    for (std::size_t i = 0; i < myPositions.size(); ++i) {
        if (renumber[i] != std::numeric_limits<Index>::max()) {
            myPositions[next] = myPositions[i];
            renumber[i] = next++;
        }
    }
    myPositions.resize(next);
    Release(myVertexFlags);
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
    points.reserve(myPositions.size());
    for (const Vec3& p : myPositions) {
        points.emplace_back(p.v[0], p.v[1], p.v[2]);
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
    if (myHasColors) {
        result.AddColors(myColors.data(), myColors.size(), myColorIndices.data(), myColorIndices.size());
    }
    if (myHasNormals) {
        std::vector<ModelData_Vectorf> normals;
        normals.reserve(myNormals.size() / 3);
        for (std::size_t i = 0; i + 2 < myNormals.size(); i += 3) {
            normals.emplace_back(static_cast<float>(myNormals[i]), static_cast<float>(myNormals[i + 1]),
                                 static_cast<float>(myNormals[i + 2]));
        }
        result.AddNormals(normals.data(), normals.size(), myNormalIndices.data(), myNormalIndices.size());
    }
    if (myHasUVs) {
        std::vector<ModelData_Point2d> uvs;
        uvs.reserve(myUVs.size() / 2);
        for (std::size_t i = 0; i + 1 < myUVs.size(); i += 2) {
            uvs.emplace_back(myUVs[i], myUVs[i + 1]);
        }
        result.AddUVCoordinates(uvs.data(), uvs.size(), myUVIndices.data(), myUVIndices.size());
    }
    result.SetAppearance(myAppearance);
    return result;
}

ModelData_IndexedTriangleSet
ModelSimplifierImpl_QuadricDecimator::Decimate(const ModelSimplifierImpl_DecimationSettings& settings,
                                               ModelData_IndexedTriangleSet set)
{
    ModelSimplifierImpl_QuadricDecimator decimator(settings, set);
    set = ModelData_IndexedTriangleSet(nullptr);
    decimator.Initialize();
    decimator.RunPasses();
    decimator.Compact();
    return decimator.WriteMesh();
}

} // namespace internal
} // namespace vorna
