// Recognition of planes, cylinders and cones in free-form and swept surfaces.
#ifndef VORNA_ALGORECOGNITION_SURFACE_HXX
#define VORNA_ALGORECOGNITION_SURFACE_HXX

#include <AlgoRecognition/AlgoRecognition_Status.hxx>

#include <GeomAbs_SurfaceType.hxx>
#include <Geom_Surface.hxx>

namespace vorna {
namespace internal {

// Judges whether a surface, over a parameter range, lies within a tolerance of a plane,
// a circular cylinder or a circular cone, by least squares on a grid of surface samples:
//
// - plane: the centroid and the direction of least spread of the sample points;
// - cylinder and cone: the axis direction is the direction of least spread of the sample
//   normals (the normals of a cylinder lie in a plane through the origin, those of a cone
//   in a plane at a constant offset), the axis location is the point nearest to every
//   normal line projected across the axis, and the radius is fitted as a linear function
//   of the height along the axis (zero slope: a cylinder).
//
// A candidate is accepted when every sample lies within the tolerance of it; the plane is
// tried first, then the cylinder, then the cone. The recognised surface's normal points
// the way the input's normals point (for cylinders and cones an indirect frame is used
// where the input's normals face the axis), so a face keeps its outward side when its
// surface is replaced. The axis of a recognised cylinder or cone runs the way the input's
// v parameter grows (its u parameter where v runs around the axis). The parameters of the
// result are its own: callers size a recognised surface from the face's boundary, not
// from the input's parameter range.
//
// Elementary surfaces (planes, cylinders, cones, spheres, tori) are reported as the input
// itself (AlgoRecognition_RK_Input).
class AlgoRecognition_Surface
{
public:
    // Throws std::invalid_argument on a null surface or a non-finite bound; bounds in
    // either order are accepted.
    AlgoRecognition_Surface(const Handle(Geom_Surface)& surface, double umin, double umax, double vmin, double vmax);

    // Largest distance of a sample from the recognised surface. Zero or less (the default)
    // means 1e-3 times the diagonal of the samples' bounding box, at least 1e-7.
    // A non-finite tolerance throws std::invalid_argument.
    void SetTolerance(double tolerance);
    double Tolerance() const { return myTolerance; }

    // Samples and judges the surface. Returns true when the status is AlgoRecognition_Done.
    // A range of 1e100 or more in size (an unbounded surface) and a surface without a
    // defined normal at enough samples fail.
    bool Perform();

    AlgoRecognition_Status Status() const { return myStatus; }
    AlgoRecognition_ResultKind ResultKind() const { return myKind; }
    // GeomAbs_Plane, GeomAbs_Cylinder or GeomAbs_Cone for a recognised surface; the type of
    // an elementary input; GeomAbs_OtherSurface otherwise.
    GeomAbs_SurfaceType Type() const { return myType; }
    // The recognised surface (kind 3) or the input (kind 1); throws std::logic_error
    // for any other kind.
    Handle(Geom_Surface) Result() const;
    // Largest sample distance from the result (0 for kind 1).
    double Deviation() const { return myDeviation; }
    // The tolerance the last Perform judged with.
    double UsedTolerance() const { return myUsedTolerance; }

private:
    Handle(Geom_Surface) mySurface;
    double myUMin, myUMax, myVMin, myVMax;
    double myTolerance = 0.0;
    double myUsedTolerance = 0.0;
    double myDeviation = 0.0;
    AlgoRecognition_Status myStatus = AlgoRecognition_NotDone;
    AlgoRecognition_ResultKind myKind = AlgoRecognition_RK_None;
    GeomAbs_SurfaceType myType = GeomAbs_OtherSurface;
    Handle(Geom_Surface) myResult;
};

} // namespace internal
} // namespace vorna

#endif
