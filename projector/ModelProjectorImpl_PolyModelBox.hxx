// The box of a mesh model that its tolerances and working units are taken from.
#ifndef VORNA_MODELPROJECTORIMPL_POLYMODELBOX_HXX
#define VORNA_MODELPROJECTORIMPL_POLYMODELBOX_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

struct ModelProjectorImpl_PolyModelBox
{
    gp_XYZ Centre{0.0, 0.0, 0.0};
    // The box's diagonal; 0 for a model without a face of finite corners.
    double Size = 0.0;
};

// The box of the corners of the faces whose three corners are finite, less the stray
// corners: those farther (along an axis) from the median corner than 1000 times the
// median side length times the square root of the face count, which bounds the size
// of any mesh of such sides many times over (the medians are taken over about 512
// faces at an even stride). One far vertex (a unit slip, a broken export) so leaves
// the tolerances and the working units of the rest of the model as they were without
// it; the stray faces are still drawn. A model whose sides are all of no length keeps
// the box of all its corners.
ModelProjectorImpl_PolyModelBox
ModelProjectorImpl_RobustModelBox(const std::vector<ModelData_IndexedTriangleSet>& sets);

} // namespace internal
} // namespace vorna

#endif
