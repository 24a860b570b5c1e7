// A view of a drawing sheet: a placement on the sheet and the curve sets drawn in it.
#ifndef VORNA_MODELDATA_DRAWINGVIEW_HXX
#define VORNA_MODELDATA_DRAWINGVIEW_HXX

#include <ModelData/ModelData_Axis2Placement2d.hxx>
#include <ModelData/ModelData_BaseObject.hxx>
#include <ModelData/ModelData_DrawingCurveSet.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

class ModelData_DrawingView : public ModelData_BaseObject
{
public:
    // A valid, empty view; the curves' coordinates are taken in `placement`.
    explicit ModelData_DrawingView(const ModelData_Axis2Placement2d& placement = ModelData_Axis2Placement2d());
    ModelData_DrawingView(std::nullptr_t) {}

    // Members throw std::logic_error on a null view.
    const ModelData_Axis2Placement2d& Placement() const;
    // Appends the set (shared, not copied); a null set throws std::invalid_argument.
    void Add(const ModelData_DrawingCurveSet& curveSet);
    const std::vector<ModelData_DrawingCurveSet>& CurveSets() const;
    std::size_t NumberOfCurveSets() const { return CurveSets().size(); }
};

} // namespace vorna

#endif
