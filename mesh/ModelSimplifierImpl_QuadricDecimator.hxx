// Quadric edge-collapse decimation of one indexed triangle set.
#ifndef VORNA_MODELSIMPLIFIERIMPL_QUADRICDECIMATOR_HXX
#define VORNA_MODELSIMPLIFIERIMPL_QUADRICDECIMATOR_HXX

#include "ModelSimplifierImpl_DecimationSettings.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <cstdint>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

// One object per triangle set, used in this order: construction (loads the mesh),
// Initialize, RunPasses, Compact, WriteMesh. The set must be welded (triangles sharing
// an edge share its two vertex indices, no triangle repeats an index): borders and
// adjacency are found by index. The set is only read.
class ModelSimplifierImpl_QuadricDecimator
{
public:
    ModelSimplifierImpl_QuadricDecimator(const ModelSimplifierImpl_DecimationSettings& settings,
                                         const ModelData_IndexedTriangleSet& set);

    // Vertex quadrics, vertex-to-triangle references, borders and the initial edge errors.
    void Initialize();
    // The collapse passes until a stop rule holds; returns the number of passes run.
    int RunPasses();
    // Drops the deleted triangles and everything that no live triangle uses.
    void Compact();
    // A new set with the current mesh, the source's colours and its appearance.
    ModelData_IndexedTriangleSet WriteMesh() const;

    // All of the above.
    static ModelData_IndexedTriangleSet Decimate(const ModelSimplifierImpl_DecimationSettings& settings,
                                                 const ModelData_IndexedTriangleSet& set);

    // Live triangles (initial count less the deleted ones).
    std::size_t NumberOfLiveTriangles() const { return myInitialCount - myDeletedCount; }

private:
    using Index = std::uint32_t;

    // Upper triangle of a symmetric 4x4 matrix: xx, xy, xz, x, yy, yz, y, zz, z, 1.
    struct Quadric
    {
        double q[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    };

    struct Vertex
    {
        double p[3] = {0, 0, 0};
        std::size_t firstRef = 0;
        Index refCount = 0;
        Quadric quadric;
        bool border = false;
        // A border vertex of exactly one triangle: it never moves.
        bool lone = false;
    };

    struct Triangle
    {
        Index v[3] = {0, 0, 0};
        // Collapse errors of the edges 0-1, 1-2, 2-0, then their minimum.
        double error[4] = {0, 0, 0, 0};
        // Unit normal of the initial plane; meaningful only when hasPlane.
        double n[3] = {1, 0, 0};
        bool deleted = false;
        // Changed during the current pass: it starts no collapse until the next one.
        bool dirty = false;
        // False for a triangle of no area: it adds no quadric and takes no part in the
        // fold test.
        bool hasPlane = false;
    };

    // Corner `corner` of triangle `tri`.
    struct Ref
    {
        Index tri;
        Index corner;
    };

    void InitQuadrics();
    void RebuildRefs();
    void DetectBorders();
    void AddBorderPlane(Index a, Index b, const Triangle& t);
    double CalculateError(Index i, Index j, double p[3]) const;
    bool NotFlipped(const double p[3], Index other, Index v, std::vector<char>& flags) const;
    void UpdateUVs(Index v, const double p[3], const std::vector<char>& flags);
    bool InterpolateUV(const Triangle& t, const int uvIndex[3], const double p[3], double uv[2]) const;
    int AppendUV(const double uv[2]);
    void MergeNormals(Index i0, Index i1);
    void UpdateTriangles(Index i0, Index v, const std::vector<char>& flags);
    void UpdateErrors(Triangle& t) const;
    void CompactTriangles();
    void Pass(double threshold, double lengthLimit);

    static double VertexError(const Quadric& q, const double p[3]);
    static void AddQuadric(Quadric& target, const Quadric& source, double weight = 1.0);
    static Quadric PlaneQuadric(const double n[3], double d);

    ModelSimplifierImpl_DecimationSettings mySettings;
    std::vector<Triangle> myTriangles;
    std::vector<Vertex> myVertices;
    std::vector<Ref> myRefs;
    // Per-corner attribute indices, three per triangle in triangle order; empty when the
    // set has no such attribute.
    std::vector<int> myUVIndices;
    std::vector<int> myColorIndices;
    std::vector<int> myNormalIndices;
    std::vector<double> myNormals;  // x, y, z per normal
    std::vector<double> myUVs;      // u, v per UV coordinate
    const ModelData_IndexedTriangleSet mySet;
    std::size_t myInitialCount = 0;
    std::size_t myDeletedCount = 0;

    // Scratch of the collapse step, kept to avoid reallocation.
    std::vector<char> myFlags0, myFlags1;
    std::vector<std::pair<Index, Index>> myNormalCorners;  // (triangle, corner)
    std::vector<std::size_t> myNormalGroups;               // group of each entry of myNormalCorners
    std::vector<double> myNormalLeaders;                   // unit normal of each group's first member
    // UpdateUVs: corners of triangles too thin to interpolate in; (old, new) UV index of
    // each interpolated corner; the UV at p of each removed triangle, by its UV index at
    // the vertex.
    struct RemovedUV
    {
        int Index;
        double U, V;
    };
    std::vector<Ref> myThinCorners;
    std::vector<std::pair<int, int>> myChartUVs;
    std::vector<RemovedUV> myRemovedUVs;
};

} // namespace internal
} // namespace vorna

#endif
