// Facing tests of a surface point against a view direction, and the search for short
// (u, v) segments that bracket a face's silhouette: an adaptive quadtree of classified
// sample points over the face's parameter box, walked on its finest grid.
#ifndef VORNA_MODELPROJECTORIMPL_SILHOUETTESEEDS_HXX
#define VORNA_MODELPROJECTORIMPL_SILHOUETTESEEDS_HXX

#include <Bnd_Box2d.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorna {
namespace internal {

// The class of a surface point for a view direction d: edge-on (|n.d| below the
// tolerance, n the unit normal), facing one way (n.d < 0), facing the other way
// (n.d > 0), or normal undefined (also: not classified yet).
enum ModelProjectorImpl_FacingClass : std::int32_t
{
    ModelProjectorImpl_FC_EdgeOn = 0,
    ModelProjectorImpl_FC_Negative = 1,
    ModelProjectorImpl_FC_Positive = 2,
    ModelProjectorImpl_FC_Undefined = 3
};

// One sample of the parameter box; the links are the neighbours on the finest grid
// (+v, -u, +u, -v), empty at the border. The cells own the markers.
struct ModelProjectorImpl_MarkerPoint
{
    ModelProjectorImpl_FacingClass Class = ModelProjectorImpl_FC_Undefined;
    std::weak_ptr<ModelProjectorImpl_MarkerPoint> Up;
    std::weak_ptr<ModelProjectorImpl_MarkerPoint> Left;
    std::weak_ptr<ModelProjectorImpl_MarkerPoint> Right;
    std::weak_ptr<ModelProjectorImpl_MarkerPoint> Down;
    gp_Pnt2d Point;
};

// One cell of the quadtree. Corners counter-clockwise from the lower-left one (lower =
// smaller v, left = smaller u); children in the same order, none for a leaf.
struct ModelProjectorImpl_Quad
{
    std::uint64_t Depth = 0;
    std::weak_ptr<ModelProjectorImpl_Quad> Parent;
    std::uint64_t MaxDepth = 3;
    std::array<std::shared_ptr<ModelProjectorImpl_MarkerPoint>, 4> Corners;
    std::array<std::shared_ptr<ModelProjectorImpl_Quad>, 4> Children;
};

// A segment of the finest grid whose ends face opposite ways, or a point (P = Q) that
// is edge-on; P <= Q in both coordinates.
struct ModelProjectorImpl_SilhouetteSeed
{
    gp_Pnt2d P;
    gp_Pnt2d Q;
};

// The quadtree of one seed search: the start marker (the root's lower-left corner) and
// the root cell.
struct ModelProjectorImpl_MarkerQuadTree
{
    std::shared_ptr<ModelProjectorImpl_MarkerPoint> Start;
    std::shared_ptr<ModelProjectorImpl_Quad> Root;
};

// No cell is refined below this depth (the root's 8 x 8 grid is depth 3): a face whose
// normals flip at every sample (a degenerate or noisy surface) cannot make the
// refinement run away. 512 x 512 cells at most.
constexpr std::uint64_t THE_MAX_QUAD_DEPTH = 9;

// The cross product of the first derivatives (not normalised); false when both
// derivatives or the product vanish.
bool ModelProjectorImpl_SurfaceNormalAt(const Handle(Geom_Surface)& surface, const gp_Pnt2d& uv, gp_Vec& normal);
// n.d with n the unit normal; false when the normal is undefined.
bool ModelProjectorImpl_FacingCosine(const Handle(Geom_Surface)& surface, const gp_Vec& direction, const gp_Pnt2d& uv,
                                     double& cosine);
// The facing class; false (and the undefined class) when the normal is undefined.
bool ModelProjectorImpl_ClassifyFacing(const Handle(Geom_Surface)& surface, const gp_Vec& direction, const gp_Pnt2d& uv,
                                       double tolerance, ModelProjectorImpl_FacingClass& facing);

// How far the far side of the box is pulled in, per direction, where the surface is
// periodic and the box spans whole periods (10 * tolerance there, else 0).
void ModelProjectorImpl_PeriodicUVTolerances(const Handle(Geom_Surface)& surface, const Bnd_Box2d& box,
                                             double tolerance, double& uTolerance, double& vTolerance);

// Moves a side of the box on which a degenerated edge (a pole) lies inward by 1e-7.
void ModelProjectorImpl_NudgeUVBoundsAtPoles(const TopoDS_Face& face, double& umin, double& umax, double& vmin,
                                             double& vmax);

// The quadtree over the four corners, given lower-left, upper-left, lower-right,
// upper-right; cells next to a side crossed twice by the silhouette are refined
// further, down to THE_MAX_QUAD_DEPTH.
ModelProjectorImpl_MarkerQuadTree ModelProjectorImpl_BuildQuadTree(const Handle(Geom_Surface)& surface,
                                                                   const gp_Vec& direction,
                                                                   const std::array<gp_Pnt2d, 4>& corners,
                                                                   double tolerance);

// The seeds of the tree's finest grid in the order of a depth-first walk along the
// right and up links; none when every sample is edge-on.
std::vector<ModelProjectorImpl_SilhouetteSeed>
ModelProjectorImpl_TraceSeeds(const ModelProjectorImpl_MarkerQuadTree& tree);

// The seeds of the surface over the box; none for a box that is a point or is not finite.
std::vector<ModelProjectorImpl_SilhouetteSeed>
ModelProjectorImpl_FindSilhouetteSeeds(const Handle(Geom_Surface)& surface, const gp_Vec& direction,
                                       const Bnd_Box2d& box, double tolerance);

} // namespace internal
} // namespace vorna

#endif
