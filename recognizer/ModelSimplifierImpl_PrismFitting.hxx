// Prisms fitted to a planar seed face and the region of side faces grown from it.
#ifndef VORNA_MODELSIMPLIFIERIMPL_PRISMFITTING_HXX
#define VORNA_MODELSIMPLIFIERIMPL_PRISMFITTING_HXX

#include "ModelSimplifierImpl_ApproximateParametricContext.hxx"

#include <gp_Ax2.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec.hxx>

#include <functional>
#include <vector>

namespace vorna {
namespace internal {

// The seed swept into the material along its inward normal (the negated true outward
// normal), as deep as the opposite faces, or failing those the side faces, say, corrected
// by probing the voxel grid. The prism is made first; only when it exists are the faces it
// covers cut by a box of the same size (the pieces left enter the work list after the
// current position). On success `region` and `opposite` hold exactly the faces that were
// cut or swallowed; on failure (a null shape) nothing was cut. Exceptions of the Boolean
// cut, the box maker and descriptor building propagate.
// `makePrism` sweeps the seed along a vector (BRepPrimAPI_MakePrism by default); a
// Standard_Failure it raises makes the fit fail.
using PrismMaker = std::function<TopoDS_Shape(const TopoDS_Face&, const gp_Vec&)>;
TopoDS_Shape MakeSeedPrism(const TopoDS_Face& seed, const gp_Vec& sweep);
TopoDS_Shape FitPrism(ApproximateParametricContext& context, const TopoDS_Face& seed, std::vector<TopoDS_Face>& region,
                      std::vector<TopoDS_Face>& opposite, const PrismMaker& makePrism = MakeSeedPrism);

// The line through the seed plane's location along its inward normal.
gp_Lin PrismAxis(const FaceDescriptor& seed);

// Whether any outline sample of `other` falls in the seed's 2D box; the range of those
// samples' parameters on the axis in `low` and `high` (from 1e100 and -1e100).
bool ProjectedRange(const FaceDescriptor& other, const FaceDescriptor& seed, const gp_Lin& axis, double& low,
                    double& high);

// The share of the points that, moved by t along the axis, fall in an occupied voxel.
double VoxelOccupancyRatio(const ApproximateParametricContext& context, const gp_Lin& axis,
                           const std::vector<gp_Pnt>& points, double t);

// The box over the seed's widened 2D box from its plane to `depth` into the material:
// its corner and axes, and its sides along them.
struct FaceBoxTool
{
    gp_Ax2 Position;
    gp_XYZ Size;
};
FaceBoxTool MakeFaceBoxToolFrame(const FaceDescriptor& seed, double depth);
TopoDS_Shape MakeFaceBoxTool(const FaceDescriptor& seed, double depth);

// Whether the face lies wholly in the closed box (its boundary included), to within a
// slack far below modelling tolerance; false when that cannot be told.
bool IsFaceInsideBoxTool(const TopoDS_Face& face, const FaceBoxTool& tool);

// Cuts `face` by the tool; true when it was cut into pieces or swallowed (it then leaves
// the adjacency and its pieces enter it and the work list).
bool CutFaceByTool(ApproximateParametricContext& context, const TopoDS_Face& face, const TopoDS_Shape& tool);

// Takes the face out of the adjacency; it stays in the work list with its descriptor.
void RemoveFaceFromGraph(ApproximateParametricContext& context, const TopoDS_Face& face);

} // namespace internal
} // namespace vorna

#endif
