// Implementation objects of drawings (private to the core).
#ifndef VORNA_MODELDATA_DRAWINGIMPL_HXX
#define VORNA_MODELDATA_DRAWINGIMPL_HXX

#include <Base/Base_HandledObject.hxx>
#include <ModelData/ModelData_Drawing.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Holds the data behind drawing handles in plain public containers. A sheet lists views, a view
// lists curve sets and a curve set lists 2D curves, each level linked through the public handle
// type rather than through these classes directly.
class ModelData_DrawingCurveSetImpl : public Base_HandledObject
{
public:
    std::vector<ModelData_Curve2d> Curves;
};

class ModelData_DrawingViewImpl : public Base_HandledObject
{
public:
    // A view needs its placement from the start, while its curve sets are added later.
    explicit ModelData_DrawingViewImpl(const ModelData_Axis2Placement2d& placement) : Placement(placement) {}
    ModelData_Axis2Placement2d Placement;
    std::vector<ModelData_DrawingCurveSet> CurveSets;
};

class ModelData_DrawingSheetImpl : public Base_HandledObject
{
public:
    std::vector<ModelData_DrawingView> Views;
    std::vector<Base_String> CurveSetNames;
};

class ModelData_DrawingImpl : public Base_HandledObject
{
public:
    std::vector<ModelData_DrawingSheet> Sheets;
};

} // namespace internal
} // namespace vorna

#endif
