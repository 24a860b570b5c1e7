/*
 * Sets the tracer up for one face and view plane: surface, view direction, parameter box and the
 * step counts derived from that box.
 */
#include "ModelProjectorImpl_SilhouetteTracer.hxx"
#include "AdvancedGeomImpl_Assert.hxx"
#include "ModelProjectorImpl_SilhouetteSeeds.hxx"

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>

#include <cmath>

namespace vorna {
namespace internal {

void ModelProjectorImpl_SilhouetteTracer::Init(const TopoDS_Face& face, const Handle(Geom_Plane)& plane)
{
    VORNA_ASSERT(!face.IsNull() && !plane.IsNull());
    myFace = face;
    mySurface = BRep_Tool::Surface(face);
    myViewDirection = gp_Vec(plane->Position().Direction());
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    ModelProjectorImpl_NudgeUVBoundsAtPoles(face, umin, umax, vmin, vmax);
    // Update can just enlarge a box, so without SetVoid the bounds of the previous face would
    // remain.
    myUVBox.SetVoid();
    myUVBox.SetGap(0.0);
    myUVBox.Update(umin, vmin, umax, vmax);
    // Square-root growth: a span of 4 gives 80 steps.
    myUStepCount = 40.0 * std::sqrt(std::abs(umax - umin));
    myVStepCount = 40.0 * std::sqrt(std::abs(vmax - vmin));
}

} // namespace internal
} // namespace vorna
