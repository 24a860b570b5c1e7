// A drawing: an ordered list of sheets. A model holds at most one (ModelData_Model::SetDrawing).
#ifndef VORNA_MODELDATA_DRAWING_HXX
#define VORNA_MODELDATA_DRAWING_HXX

#include <ModelData/ModelData_BaseObject.hxx>
#include <ModelData/ModelData_DrawingSheet.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

class ModelData_Drawing : public ModelData_BaseObject
{
public:
    // A valid drawing without sheets.
    ModelData_Drawing();
    // A valid drawing whose only sheet is `sheet` (shared); a null sheet throws
    // std::invalid_argument.
    explicit ModelData_Drawing(const ModelData_DrawingSheet& sheet);
    ModelData_Drawing(std::nullptr_t) {}

    // Members throw std::logic_error on a null drawing.
    // Appends the sheet (shared, not copied); a null sheet throws std::invalid_argument.
    void AddSheet(const ModelData_DrawingSheet& sheet);
    const std::vector<ModelData_DrawingSheet>& Sheets() const;
    std::size_t NumberOfSheets() const { return Sheets().size(); }
};

} // namespace vorna

#endif
