// Quadric edge-collapse decimation of one indexed triangle set.
#ifndef VORNA_MODELSIMPLIFIERIMPL_QUADRICDECIMATOR_HXX
#define VORNA_MODELSIMPLIFIERIMPL_QUADRICDECIMATOR_HXX

#include "ModelSimplifierImpl_DecimationSettings.hxx"

#include <Base/Base_Assert.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

// One object per triangle set, used in this order: construction (loads the mesh),
// Initialize, RunPasses, Compact, WriteMesh. The set must be welded (triangles sharing
// an edge share its two vertex indices, no triangle repeats an index, every index in
// range; asserted where it can be checked): borders and adjacency are found by index.
// The set is only read, and only by the constructor: the decimator keeps no handle to it.
//
// A non-empty set never comes back empty: no collapse takes a connected piece below a
// tetrahedron (or below its own count when it started smaller).
//
// The vertex records are held as separate flat arrays (positions, quadrics, reference
// runs, flags), so that each step touches only what it reads; a triangle's corners,
// edge errors, plane normal and flags lie together, as the fold test and the collapse
// read and write them together.
class ModelSimplifierImpl_QuadricDecimator
{
public:
    ModelSimplifierImpl_QuadricDecimator(const ModelSimplifierImpl_DecimationSettings& settings,
                                         const ModelData_IndexedTriangleSet& set);

    // Vertex quadrics, vertex-to-triangle references, borders and the initial edge errors.
    void Initialize();
    // The collapse passes until a stop rule holds; returns the number of passes run.
    int RunPasses();
    // Drops the deleted triangles and everything that no live triangle uses, and frees
    // what only the passes need.
    void Compact();
    // A new set with the current mesh, the source's colours and its appearance.
    ModelData_IndexedTriangleSet WriteMesh() const;

    // All of the above. The set is taken by handle and released once loaded, so that a
    // working copy handed over with std::move is freed before the decimation proper.
    static ModelData_IndexedTriangleSet Decimate(const ModelSimplifierImpl_DecimationSettings& settings,
                                                 ModelData_IndexedTriangleSet set);

    // Live triangles (initial count less the deleted ones).
    std::size_t NumberOfLiveTriangles() const { return myInitialCount - myDeletedCount; }

private:
    using Index = std::uint32_t;

    // Upper triangle of a symmetric 4x4 matrix: xx, xy, xz, x, yy, yz, y, zz, z, 1.
    struct Quadric
    {
        double q[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    };

    struct Vec3
    {
        double v[3] = {0, 0, 0};
    };

    // Vertex flags.
    static constexpr std::uint8_t THE_BORDER = 1;
    // A border vertex of exactly one triangle, or a seam vertex where a seam ends or
    // seams meet: it never moves.
    static constexpr std::uint8_t THE_LONE = 2;
    // On a UV or normal seam: the two triangles of an edge at the vertex carry different
    // UVs (or normals further apart than the merge angle) at it. A seam edge has such a
    // difference at both ends.
    static constexpr std::uint8_t THE_SEAM = 4;
    // The vertex may move only along its line (border or seam): a collapse with a free
    // vertex keeps it in place, one with another such vertex ends at either end.
    static constexpr std::uint8_t THE_PINNED = THE_BORDER | THE_SEAM;

    // Triangle flags.
    static constexpr std::uint8_t THE_DELETED = 1;
    // Changed during the current pass: it starts no collapse until the next one.
    static constexpr std::uint8_t THE_DIRTY = 2;
    // The triangle had an area when loaded, so it has a plane normal; one of no area adds
    // no quadric and takes no part in the fold test.
    static constexpr std::uint8_t THE_HAS_PLANE = 4;
    // The error of edge j (from corner j to corner j + 1) is stale when bit (8 << j) is
    // set: a collapse moved one of its ends. It is recomputed when a pass reads it.
    static constexpr std::uint8_t THE_STALE_EDGE = 8;
    static constexpr std::uint8_t THE_STALE = 8 | 16 | 32;

    // What the fold test and the passes read of a triangle, together.
    struct Triangle
    {
        Index v[3] = {0, 0, 0};
        std::uint8_t flags = 0;
        // Collapse errors of the edges 0-1, 1-2, 2-0, each rounded down to a float: a
        // stored value above a threshold proves the exact error above it; the exact
        // error is recomputed where the rounding leaves the answer open. Valid unless
        // marked stale in the flags.
        float bounds[3] = {0, 0, 0};
        // Unit normal of the loaded plane; (1, 0, 0) without a plane.
        double n[3] = {1, 0, 0};
    };

    void InitQuadrics();
    void RebuildRefs();
    // A neighbour of a vertex v: the number of v's triangles that hold it and the last
    // such triangle, and the rounded-down errors of the edges (v, vertex), (vertex, v).
    struct Neighbour
    {
        Index vertex;
        Index count;
        Index tri;
        float forward, backward;
    };
    // Seam flags and the planes through the seam edges, as at the border; before the
    // initial errors, which read them.
    void InitSeams();
    // Whether the edge (a, b) is not a plain inner edge: it has not exactly two live
    // triangles, or they carry different UVs or normals at both ends.
    bool IsSeamOrBorderEdge(Index a, Index b) const;
    bool AttributesDiffer(Index t1, Index t2, Index v) const;
    void InitBordersAndErrors();
    void DetectBordersAt(Index i, const std::vector<Neighbour>& neighbours,
                         std::vector<std::pair<Index, Index>>& borderEnds);
    void InitErrorsAt(Index i, std::vector<Neighbour>& neighbours, const std::vector<std::uint64_t>& seen);
    void PrefetchQuadric(Index v) const;
    void AddBorderPlane(Index a, Index b, Index tri);
    double CalculateError(Index i, Index j, double p[3]) const;
    double EdgeError(Index i, Index j) const;
    void RefreshErrors(Triangle& t) const;
    bool MinErrorAbove(Index tri, double threshold, float thresholdDown) const;
    // What the fold test gathers around one end for the link condition: the third
    // corners of the triangles on the collapsing edge, and the other two corners of each
    // kept triangle, in pairs.
    struct LinkCorners
    {
        std::vector<Index> Ends;
        std::vector<Index> Kept; // the first KeptCount entries
        std::size_t KeptCount = 0;
    };
    bool FoldsOver(const double p[3], Index other, Index v, std::vector<char>& flags, LinkCorners& link) const;
    // After both fold tests passed: whether collapsing the edge breaks the link condition
    // (with the border taken into account).
    bool BreaksLink();
    // Whether the collapse would leave the connected piece of its edge (through live
    // triangles) with fewer than four triangles.
    bool EmptiesPiece(Index i0, Index i1);
    void UpdateUVs(Index i0, Index i1, const double p[3]);
    bool InterpolateUV(const Triangle& t, const int uvIndex[3], const double p[3], double uv[2]) const;
    int AppendUV(const double uv[2]);
    std::size_t ChartSlot(int uvIndex);
    std::size_t ChartRoot(std::size_t slot);
    void MergeNormals(Index i0, Index i1);
    Index* ReserveRun(std::size_t size);
    std::size_t UpdateTriangles(Index i0, Index v, const std::vector<char>& flags, Index* out);
    void RemoveDeletedTriangles();
    void CompactTriangles();
    void Pass(double threshold, double lengthLimit);
    // Tries the candidates in order under `threshold`; returns the triangles deleted.
    std::size_t CollapseCandidates(double threshold, double lengthLimit);
    // The corner of a triangle that holds v (which it must hold once).
    static int CornerOf(const Triangle& t, Index v)
    {
        VORNA_ASSERT(t.v[0] == v || t.v[1] == v || t.v[2] == v);
        return t.v[2] == v ? 2 : int(t.v[1] == v);
    }
    static bool Holds(const Triangle& t, Index v) { return t.v[0] == v || t.v[1] == v || t.v[2] == v; }
    // The normal index at a corner, widened for indexing the normal array.
    std::size_t NormalIndexAt(Index tri, Index corner) const
    {
        const int index = myNormalIndices[3 * static_cast<std::size_t>(tri) + corner];
        VORNA_ASSERT(index >= 0 && static_cast<std::size_t>(index) < myNormals.size() / 3);
        return static_cast<std::size_t>(index);
    }

    ModelSimplifierImpl_DecimationSettings mySettings;

    // Per vertex.
    std::vector<Vec3> myPositions;
    std::vector<Quadric> myQuadrics;
    // The vertex's run of references: the triangles that hold it, each once.
    struct Run
    {
        Index* start = nullptr;
        Index size = 0;
    };
    std::vector<Run> myRuns;
    std::vector<std::uint8_t> myVertexFlags;

    // Per triangle.
    std::vector<Triangle> myTriangles;

    // References (triangle indices): the dense runs laid out by RebuildRefs, then the
    // runs that collapses append, in blocks that never move until the next rebuild.
    std::vector<Index> myRefs;
    std::vector<std::unique_ptr<Index[]>> myRefBlocks;
    Index* myRefCursor = nullptr;
    Index* myRefBlockEnd = nullptr;

    // Per-corner attribute indices, three per triangle in triangle order; empty when the
    // set has no such attribute.
    std::vector<int> myUVIndices;
    std::vector<int> myColorIndices;
    std::vector<int> myNormalIndices;
    std::vector<double> myNormals; // x, y, z per normal
    std::vector<double> myUVs;     // u, v per UV coordinate
    // What the output takes from the source set.
    bool myHasNormals = false;
    bool myHasUVs = false;
    bool myHasColors = false;
    std::vector<ModelData_Color> myColors;
    ModelData_Appearance myAppearance;

    std::size_t myInitialCount = 0;
    std::size_t myDeletedCount = 0;
    // Squared distance below which a moved corner lands on a neighbour, and squared length
    // below which the cross product of two sides gives no plane (scaled down for a set
    // smaller than one unit).
    double myMinSquaredDistance = 0.0;
    double myMinSquaredCross = 0.0;
    // The collapse error of rounding alone on a flat stretch of the set's size.
    double myNoiseError = 0.0;

    // Pass: the triangles that may start a collapse with their least rounded-down edge
    // error, in the order the pass tries them.
    std::vector<std::pair<float, Index>> myCandidates;
    std::vector<std::pair<float, Index>> myCandidateScratch;
    // CollapseCandidates: the edges below the threshold refused for their length alone.
    std::size_t myLengthRefusals = 0;

    // EmptiesPiece: the live triangles of the piece found so far.
    std::vector<Index> myPieceTriangles;

    // Scratch of the collapse step, kept to avoid reallocation.
    std::vector<char> myFlags0, myFlags1;
    std::vector<std::pair<Index, Index>> myNormalCorners; // (triangle, corner)
    std::vector<std::size_t> myNormalGroups;              // group of each entry of myNormalCorners
    std::vector<double> myNormalLeaders;                  // unit normal of each group's first member
    // UpdateUVs: the live corners around both ends of a collapse; the distinct UV indices
    // met at them (a chart slot each) with a union-find over the slots; per slot, the
    // best source of the chart's UV found so far, the UV and its new index.
    struct UVCorner
    {
        Index Tri;
        std::uint8_t Corner;
        // 3: a triangle that holds the collapsing edge; 2: a kept triangle; 1: another
        // removed triangle. The chart's UV is interpolated in the best one that allows it.
        std::uint8_t Rank;
        std::size_t Slot;
    };
    struct UVChart
    {
        int Key;
        std::size_t Parent;
        std::uint8_t Rank;
        int NewIndex;
        double UV[2];
    };
    std::vector<UVCorner> myUVCorners;
    std::vector<UVChart> myUVCharts;
    // The link corners around i0 and i1, filled by FoldsOver.
    LinkCorners myLink0, myLink1;
    Index myLinkVertex0 = 0;
    Index myLinkVertex1 = 0;
    // Per vertex, the stamp of the last link test that marked it a neighbour of i0.
    std::vector<std::uint32_t> myLinkMarks;
    std::uint32_t myLinkStamp = 0;
    // MergeNormals: the union-find over the normal groups.
    std::vector<std::size_t> myNormalParents;
};

} // namespace internal
} // namespace vorna

#endif
