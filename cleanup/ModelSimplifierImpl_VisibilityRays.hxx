// Rays of the visibility test: sample points spread over a face with a minimum spacing
// along the surface, and an even spread of directions on the sphere or a hemisphere.
#ifndef VORNA_MODELSIMPLIFIERIMPL_VISIBILITYRAYS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_VISIBILITYRAYS_HXX

#include "ModelSimplifierImpl_InternalFacesRecords.hxx"

#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_XYZ.hxx>

#include <cstddef>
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

} // namespace internal
} // namespace vorna

#endif
