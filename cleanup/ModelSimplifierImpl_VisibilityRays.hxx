// Rays of the visibility test: sample points spread over a face with a minimum spacing
// along the surface, and an even spread of directions on the sphere or a hemisphere.
#ifndef VORNA_MODELSIMPLIFIERIMPL_VISIBILITYRAYS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_VISIBILITYRAYS_HXX

#include "ModelSimplifierImpl_InternalFacesRecords.hxx"

#include <BRepAdaptor_Surface.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_XYZ.hxx>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

// A ray: origin and unit direction, with the outward normal of the face at the origin
// (zero where it is undefined).
struct ModelSimplifierImpl_Ray
{
    double Data[6];
    gp_XYZ Normal;
};

// A sample point of a face: its surface parameters when the triangulation knows them,
// and its world point with the unit normal of the triangle it lies on (turned to the
// face's outward side).
struct ModelSimplifierImpl_FaceSample
{
    gp_Pnt2d UV;
    bool HasUV = false;
    gp_XYZ Point;
    gp_XYZ TriangleNormal;
};

// The number of directions on the full sphere for an angular spacing `angle`:
// ceil(2 / (1 - cos angle)), 52 for 0.28. Throws std::invalid_argument unless
// 1e-3 <= angle <= pi (a smaller spacing asks for millions of rays per point).
std::size_t SpiralDirectionCount(double angle);

// `count` directions spread evenly over the sphere (`fullSphere`) or over the half on
// the side of `frame`'s main direction, along a spiral that starts on the main direction.
std::vector<gp_Ax1> MakeSpiralDirections(const gp_Ax2& frame, std::size_t count, bool fullSphere);

// The directions of one angular spacing around the main direction of gp::XOY(): the
// full sphere of SpiralDirectionCount(angle) directions and the hemisphere of half as
// many. They depend on the spacing only, so they are made once and placed at every
// sample point. Throws std::invalid_argument as SpiralDirectionCount does.
struct ModelSimplifierImpl_SpiralDirections
{
    explicit ModelSimplifierImpl_SpiralDirections(double angle);

    std::size_t Count;
    std::vector<gp_Ax1> Sphere;
    std::vector<gp_Ax1> Hemisphere;
};

// The greedy thinning behind SampleFacePoints, one point at a time: the candidates and
// their grid are built once, and a caller that needs only the first points (a face seen
// from its first point) stops early. The points come in the order SampleFacePoints lists
// them.
class ModelSimplifierImpl_FacePointSampler
{
public:
    using CellKey = std::array<std::int64_t, 3>;

    // With `allowConcurrency`, the candidates of a large face are made by several threads
    // (each its own slots, so the points and their order are those of a serial run).
    ModelSimplifierImpl_FacePointSampler(const Handle(Poly_Triangulation)& triangulation,
                                         const TopLoc_Location& location, bool reversed, double spacing, double minArea,
                                         bool allowConcurrency = false);

    // The next point; false once every candidate is taken or dropped.
    bool Next(ModelSimplifierImpl_FaceSample& sample);

    // The number of candidates a sampler of these arguments builds, each some 80 bytes
    // while the sampler lives: what a face's thinning costs in memory and time.
    static std::size_t EstimatedCandidates(const Handle(Poly_Triangulation)& triangulation,
                                           const TopLoc_Location& location, double spacing, double minArea);

private:
    // 32 bytes: faces of millions of candidates are common.
    // Plain data, left unset when the candidates are allocated: each is written once, by
    // the thread that makes it, which also first touches its memory.
    struct Candidate
    {
        double Point[3];
        int Triangle; // from 1; negated once the candidate is taken or dropped
        int Index;    // among its triangle's candidates, which gives its node weights
        bool IsAlive() const { return Triangle > 0; }
        gp_XYZ Position() const { return gp_XYZ(Point[0], Point[1], Point[2]); }
    };
    // Allocates like std::allocator but default-initialises, so resizing a vector of
    // plain data writes nothing.
    template <typename T>
    struct UnsetAllocator : std::allocator<T>
    {
        template <typename U>
        struct rebind
        {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <typename U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept
        {
        }
        template <typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    struct Triangle
    {
        gp_XYZ Nodes[3];
        gp_XYZ Normal; // unit, (N2 - N1) x (N0 - N1), turned to the outward side
    };
    // A grid cell: the run [Begin, End) of the candidate order that lies in it; Begin
    // moves past candidates already dropped.
    struct Cell
    {
        CellKey Key;
        std::size_t Begin;
        std::size_t End;
    };

    const Cell* FindCell(const CellKey& key) const;
    // Files the candidates under their cells through a hash of the keys: for faces whose
    // cells fill too little of their key box for a flat array.
    void FileCellsByHash(bool finiteSpacing);
    // Places the triangles (from index 1) and gives their areas and the total area.
    static double PlaceTriangles(const Handle(Poly_Triangulation)& triangulation, const TopLoc_Location& location,
                                 bool reversed, std::vector<Triangle>& triangles, std::vector<double>& areas);

    Handle(Poly_Triangulation) myTriangulation;
    double mySpacing = 0.0;
    std::vector<Triangle> myTriangles;
    std::vector<int> myCounts; // candidates per triangle
    std::vector<Candidate, UnsetAllocator<Candidate>> myCandidates;
    std::vector<int> myOrder;  // candidates by cell key, in creation order within a cell
    std::vector<Cell> myCells; // in key order
    // When the cells are filed in a flat array over the key box [myLow, myLow + myExtent):
    // the index in myCells of each key (x slowest, z fastest), -1 where no cell is.
    std::vector<int> myFlatCells;
    CellKey myLow{};
    CellKey myExtent{};
    std::size_t myCell = 0; // the first cell that may hold a candidate alive
};

// Points spread over the triangles of a face (placed by `location`) so that any two of
// them are more than `spacing` apart along the surface. None when the triangles' area
// is below `minArea`; triangles smaller than `minArea` get no candidate. A spacing that
// is not positive and finite gives one point. `reversed` turns the triangle normals to
// the outward side. With `maxSamples`, the first that many points of the full result.
std::vector<ModelSimplifierImpl_FaceSample> SampleFacePoints(const Handle(Poly_Triangulation)& triangulation,
                                                             const TopLoc_Location& location, bool reversed,
                                                             double spacing, double minArea,
                                                             std::size_t maxSamples = std::size_t(-1));

// The rays of a face record: from each sample point, the hemisphere around the outward
// normal for a face of a closed shell with a defined normal, else the full sphere.
// Direction by direction, each for all samples in turn. With `maxSamples`, the rays of
// the first that many sample points only.
std::vector<ModelSimplifierImpl_Ray> MakeFaceSampleRays(const ModelSimplifierImpl_FaceRecord& record, double angle,
                                                        double spacing, double minArea,
                                                        std::size_t maxSamples = std::size_t(-1));
// The same with the directions made beforehand.
std::vector<ModelSimplifierImpl_Ray> MakeFaceSampleRays(const ModelSimplifierImpl_FaceRecord& record,
                                                        const ModelSimplifierImpl_SpiralDirections& directions,
                                                        double spacing, double minArea,
                                                        std::size_t maxSamples = std::size_t(-1));

// The rays of a face record, a few sample points at a time, so that a face found visible
// early is not thinned further and the rays in memory stay few: NextRays gives the rays
// of the next `maxSamples` points, ordered as MakeFaceSampleRays orders them, and false
// when no point is left. One source serves one thread.
class ModelSimplifierImpl_FaceRaySource
{
public:
    ModelSimplifierImpl_FaceRaySource(const ModelSimplifierImpl_FaceRecord& record,
                                      const ModelSimplifierImpl_SpiralDirections& directions, double spacing,
                                      double minArea, bool allowConcurrency = false);
    ~ModelSimplifierImpl_FaceRaySource();
    ModelSimplifierImpl_FaceRaySource(const ModelSimplifierImpl_FaceRaySource&) = delete;
    ModelSimplifierImpl_FaceRaySource& operator=(const ModelSimplifierImpl_FaceRaySource&) = delete;

    bool NextRays(std::size_t maxSamples, std::vector<ModelSimplifierImpl_Ray>& rays);

private:
    const ModelSimplifierImpl_FaceRecord& myRecord;
    const ModelSimplifierImpl_SpiralDirections& myDirections;
    bool myReversed;
    std::unique_ptr<ModelSimplifierImpl_FacePointSampler> mySampler; // null once exhausted
    std::unique_ptr<BRepAdaptor_Surface> mySurface;
    Handle(Geom_Surface) myGeometry; // for samples without surface parameters
};

} // namespace internal
} // namespace vorna

#endif
