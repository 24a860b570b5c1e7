// A sheet of a drawing: its views and the names of the curve sets they show.
#ifndef VORNA_MODELDATA_DRAWINGSHEET_HXX
#define VORNA_MODELDATA_DRAWINGSHEET_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_BaseObject.hxx>
#include <ModelData/ModelData_DrawingView.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

class ModelData_DrawingSheet : public ModelData_BaseObject
{
public:
    // A valid, empty sheet.
    ModelData_DrawingSheet();
    ModelData_DrawingSheet(std::nullptr_t) {}

    // Members throw std::logic_error on a null sheet.
    // Appends the view (shared, not copied); a null view throws std::invalid_argument.
    void AddView(const ModelData_DrawingView& view);
    const std::vector<ModelData_DrawingView>& Views() const;
    std::size_t NumberOfViews() const { return Views().size(); }

    // Names of the curve sets of the sheet's views, in set order: the k-th name names
    // the k-th curve set (of the first view, then the next). Empty on a new sheet.
    const std::vector<Base_String>& CurveSetNames() const;
    void SetCurveSetNames(const std::vector<Base_String>& names);
};

} // namespace vorna

#endif
