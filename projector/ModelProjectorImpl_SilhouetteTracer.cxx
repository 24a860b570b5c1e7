#include "ModelProjectorImpl_SilhouetteTracer.hxx"
#include "ModelProjectorImpl_SilhouetteSeeds.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// The step counts were chosen on models of this size, where a parameter range of
// length 1 takes 40 steps.
constexpr double THE_REFERENCE_SIZE = 10.0;

// The 3D length of the iso line through the middle of the box in u (or v): the range
// times the speed of the surface there.
double IsoLength(const Handle(Geom_Surface)& surface, double u, double v, double range, bool alongU)
{
    gp_Pnt point;
    gp_Vec d1u, d1v;
    surface->D1(u, v, point, d1u, d1v);
    const double speed = (alongU ? d1u : d1v).Magnitude();
    return std::isfinite(speed) ? range * speed : 0.0;
}

} // namespace

void ModelProjectorImpl_SilhouetteTracer::Init(const TopoDS_Face& face, const Handle(Geom_Plane)& plane,
                                               double modelSize)
{
    VORNA_ASSERT(!face.IsNull() && !plane.IsNull());
    myFace = face;
    mySurface = BRep_Tool::Surface(face);
    myViewDirection = gp_Vec(plane->Position().Direction());
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    ModelProjectorImpl_NudgeUVBoundsAtPoles(face, umin, umax, vmin, vmax);
    myUVBox.SetVoid();
    myUVBox.SetGap(0.0);
    myUVBox.Update(umin, vmin, umax, vmax);
    if (!(modelSize > 0.0) || !std::isfinite(modelSize)) {
        Bnd_Box box;
        BRepBndLib::Add(face, box, false);
        modelSize = box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
    }
    myModelSize = modelSize > 0.0 && std::isfinite(modelSize) ? modelSize : 1.0;
    const double side = std::min(std::abs(umax - umin), std::abs(vmax - vmin));
    myUVUnit = side > 0.0 ? std::min(1.0, side) : 1.0;
    // The default steps: 40 per unit of parameter at the reference size, counted on
    // the 3D length of the range relative to the model's size, so that a scaled face
    // takes the same steps.
    const double um = (umin + umax) / 2.0, vm = (vmin + vmax) / 2.0;
    const double unit = myModelSize / THE_REFERENCE_SIZE;
    const double uLength = IsoLength(mySurface, um, vm, std::abs(umax - umin), true) / unit;
    const double vLength = IsoLength(mySurface, um, vm, std::abs(vmax - vmin), false) / unit;
    myUStepCount = std::max(1.0, 40.0 * std::sqrt(uLength));
    myVStepCount = std::max(1.0, 40.0 * std::sqrt(vLength));
}

} // namespace internal
} // namespace vorna
