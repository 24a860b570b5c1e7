// The per-face context of silhouette tracing: the face, its surface and parameter box,
// the view direction, and the numerical steps that follow a silhouette through the
// face's (u, v) space and turn the traced pieces into outlines.
#ifndef VORNA_MODELPROJECTORIMPL_SILHOUETTETRACER_HXX
#define VORNA_MODELPROJECTORIMPL_SILHOUETTETRACER_HXX

#include "ModelProjectorImpl_Outline.hxx"

#include <Bnd_Box2d.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <vector>

namespace vorna {
namespace internal {

// One object serves all faces of a projection (Init re-targets it); its outline list
// grows across faces. Not shared between threads.
class ModelProjectorImpl_SilhouetteTracer
{
public:
    // Tolerance of the facing cosine, and the (u, v) point tolerance of bisection and
    // closure on a parameter box whose shorter side is 1 or more (a smaller box
    // takes its share of the side, see UVTolerance).
    static constexpr double THE_POINT_TOLERANCE = 1e-7;
    // Chord height of the curvature-driven steps, as a share of the model's size: a
    // model scaled by s is traced through the same points scaled by s.
    static constexpr double THE_SAGITTA_SHARE = 1e-5;

    // Targets the face and the view direction (the plane's normal); the lengths of
    // the trace follow `modelSize` (the model's diagonal; 0 or less: the face's own).
    void Init(const TopoDS_Face& face, const Handle(Geom_Plane)& plane, double modelSize = 0.0);

    // Moves a point of the segment p-q, whose ends have facing cosines cp and cq, onto
    // the silhouette by bisection; false when the ends bracket no sign change, a
    // midpoint's normal is undefined, or past 200 levels.
    bool RefineSeed(const gp_Pnt2d& p, double cp, const gp_Pnt2d& q, double cq, gp_Pnt2d& result, int depth = 0) const;

    // One step along the silhouette from `current`: mode 0 after a step in u, 1 after a
    // step in v (and before the first step on a cylinder), 2 before the first step
    // elsewhere; direction 0 or 1. False when no strategy brackets the silhouette.
    // With `previous` (the point before `current`), a strategy whose point lies back
    // towards it counts as failed.
    bool Step(const gp_Pnt2d& current, int mode, int direction, gp_Pnt2d& next, int& nextMode,
              const gp_Pnt2d* previous = nullptr) const;

    // Appends an outline for each piece (of a fitted (u, v) curve) that lies on the face.
    void MakeOutlines(const std::vector<Handle(Geom2d_TrimmedCurve)>& pieces);

    const TopoDS_Face& Face() const { return myFace; }
    const Handle(Geom_Surface)& Surface() const { return mySurface; }
    const Bnd_Box2d& UVBox() const { return myUVBox; }
    const gp_Vec& ViewDirection() const { return myViewDirection; }
    double UStepCount() const { return myUStepCount; }
    // The size the trace's lengths follow (positive).
    double ModelSize() const { return myModelSize; }
    // A (u, v) tolerance of `share` on this face: `share` itself on a parameter box
    // whose shorter side is 1 or more, that share of the side on a smaller box (a
    // small cylinder's height range).
    double UVTolerance(double share) const { return share * myUVUnit; }
    double VStepCount() const { return myVStepCount; }
    std::vector<Handle(ModelProjectorImpl_Outline)>& Outlines() { return myOutlines; }

private:
    std::vector<Handle(ModelProjectorImpl_Outline)> myOutlines;
    TopoDS_Face myFace;
    Handle(Geom_Surface) mySurface;
    Bnd_Box2d myUVBox;
    gp_Vec myViewDirection;
    double myUStepCount = 0.0;
    double myVStepCount = 0.0;
    double myModelSize = 1.0;
    double myUVUnit = 1.0;
};

// True when the point lies within `tolerance` of a side of the box.
bool ModelProjectorImpl_IsOnBoxBorder(const gp_Pnt2d& uv, const Bnd_Box2d& box, double tolerance);
// For a bounded surface: the point lies within its bounds (widened by 1e-7); true for
// every other surface.
bool ModelProjectorImpl_IsInsideSurfaceBounds(const gp_Pnt2d& uv, const Handle(Geom_Surface)& surface);
// The first direction's points reversed, then the second's without its first point
// (the shared start); `second` loses its first point.
std::vector<gp_Pnt2d> ModelProjectorImpl_JoinPolylines(const std::vector<gp_Pnt2d>& first,
                                                       std::vector<gp_Pnt2d>& second);
// Point k of the polyline lies strictly inside the seed's box (corners p, q) widened
// by the extent of segment k, k+1 and by `tolerance`. k + 1 below the point count.
bool ModelProjectorImpl_SegmentMayTouchBox(const std::vector<gp_Pnt2d>& polyline, std::size_t k, double tolerance,
                                           const gp_Pnt2d& p, const gp_Pnt2d& q);
// The traced polyline (two points at least) as a 2D curve: the interpolating B-spline,
// or the line or circle the core recognises within 1e-5 of it; both tolerances are
// multiplied by `uvUnit` (see UVTolerance).
Handle(Geom2d_Curve) ModelProjectorImpl_FitUVCurve(const std::vector<gp_Pnt2d>& polyline, double uvUnit = 1.0);
// The mean edge tolerance of the shape (an edge met twice counts twice); 0 without edges.
double ModelProjectorImpl_MeanEdgeTolerance(const TopoDS_Shape& shape);
// The 3D curve of a (u, v) curve on the surface, or null when none is built.
Handle(Geom_Curve) ModelProjectorImpl_CurveOnSurfaceTo3D(const Handle(Geom2d_Curve)& curve,
                                                         const Handle(Geom_Surface)& surface, double tolerance);

} // namespace internal
} // namespace vorna

#endif
