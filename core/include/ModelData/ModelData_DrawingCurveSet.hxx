// A set of 2D curves drawn together in a drawing view.
#ifndef VORNA_MODELDATA_DRAWINGCURVESET_HXX
#define VORNA_MODELDATA_DRAWINGCURVESET_HXX

#include <ModelData/ModelData_BaseObject.hxx>
#include <ModelData/ModelData_Curve2d.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

class ModelData_DrawingCurveSet : public ModelData_BaseObject
{
public:
    // A valid, empty set.
    ModelData_DrawingCurveSet();
    ModelData_DrawingCurveSet(std::nullptr_t) {}

    // Members throw std::logic_error on a null set.
    // Appends the curve (shared); a null curve throws std::invalid_argument.
    void AddCurve(const ModelData_Curve2d& curve);
    const std::vector<ModelData_Curve2d>& Curves() const;
    std::size_t NumberOfCurves() const { return Curves().size(); }
};

} // namespace vorna

#endif
