// The hidden-line test of the mesh projection: a piece is hidden when a triangle of
// the model lies between its midpoint and the viewer.
#ifndef VORNA_MODELPROJECTORIMPL_POLYHIDDENLINETEST_HXX
#define VORNA_MODELPROJECTORIMPL_POLYHIDDENLINETEST_HXX

#include "ModelProjectorImpl_PolyBoxTree.hxx"
#include "ModelProjectorImpl_PolyCurve.hxx"

#include <gp_Pln.hxx>
#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The triangles of every triangle set (set order, then face order), the box tree of
// their projections onto the plane and the eye direction (opposite to the plane's
// normal). The corners are kept in model units: centred on the model and scaled so
// that the model's size is THE_MODEL_UNITS, which makes the ray test's fixed
// thresholds relative to the model.
class ModelProjectorImpl_PolyHiddenLineTest
{
public:
    static constexpr double THE_MODEL_UNITS = 1000.0;

    // `centre` and `modelSize` give the model units (a size of 0 counts as 1). The
    // projection of the corners runs in parallel when `allowConcurrency` is on.
    ModelProjectorImpl_PolyHiddenLineTest(const std::vector<ModelData_IndexedTriangleSet>& sets, const gp_Pln& plane,
                                          const gp_XYZ& centre, double modelSize, bool allowConcurrency);

    std::size_t NumberOfTriangles() const { return myCorners.size() / 3; }

    // Whether a triangle hides the curve's midpoint: the ray from the midpoint of its
    // 3D ends towards the viewer meets one farther than 1e-9 model units away (a ray
    // along a side shared by two triangles meets them, whatever the rounding). Triangles met nearer, such as those the
    // curve lies on, do not hide it; the ray is cast only against triangles whose projected box holds the curve's 2D
    // midpoint.
    bool IsHidden(const ModelProjectorImpl_PolyCurve& curve) const;

    // Sets the hidden flag of every hidden curve of the groups; the result does not
    // depend on `allowConcurrency`.
    void Perform(const std::vector<ModelProjectorImpl_PolyCurveGroup>& groups, bool allowConcurrency) const;

private:
    std::vector<gp_XYZ> myCorners;
    ModelProjectorImpl_PolyBoxForest<2> myTree;
    gp_XYZ myEye;
    gp_XYZ myCentre;
    double myScale = 1.0;
};

} // namespace internal
} // namespace vorna

#endif
