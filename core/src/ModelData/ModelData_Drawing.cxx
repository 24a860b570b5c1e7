// Drawings, sheets, views and curve sets.
#include "ModelData_DrawingImpl.hxx"
#include "ModelData_SceneGraphImpl.hxx"

#include <stdexcept>

namespace vorna {

using internal::CheckedImpl;
using internal::ModelData_DrawingCurveSetImpl;
using internal::ModelData_DrawingImpl;
using internal::ModelData_DrawingSheetImpl;
using internal::ModelData_DrawingViewImpl;

namespace {

// Appends a non-null item to a drawing object's list.
template <typename Item>
void AppendNonNull(std::vector<Item>& list, const Item& item, const char* nullMessage)
{
    // Tested before the push, so a refused item leaves the list as it was. The message comes from
    // the caller, so the exception names the public method that was used.
    if (item.IsNull()) {
        throw std::invalid_argument(nullMessage);
    }
    // Items keep the order of addition, and adding the same one twice lists it twice.
    list.push_back(item);
}

} // namespace

// --- curve set -----------------------------------------------------------------

ModelData_DrawingCurveSet::ModelData_DrawingCurveSet()
    : ModelData_BaseObject(std::make_shared<ModelData_DrawingCurveSetImpl>())
{
}

// The list is fetched as an argument, so the curve set itself goes through CheckedImpl before the
// curve is tested for null.
void ModelData_DrawingCurveSet::AddCurve(const ModelData_Curve2d& curve)
{
    AppendNonNull(CheckedImpl<ModelData_DrawingCurveSetImpl>(*this, "ModelData_DrawingCurveSet")->Curves, curve,
                  "ModelData_DrawingCurveSet::AddCurve: null curve");
}

// Refers to the stored list. Adding a curve may move its elements, so iterators and element
// references must not be held across AddCurve.
const std::vector<ModelData_Curve2d>& ModelData_DrawingCurveSet::Curves() const
{
    return CheckedImpl<ModelData_DrawingCurveSetImpl>(*this, "ModelData_DrawingCurveSet")->Curves;
}

// --- view ----------------------------------------------------------------------

ModelData_DrawingView::ModelData_DrawingView(const ModelData_Axis2Placement2d& placement)
    : ModelData_BaseObject(std::make_shared<ModelData_DrawingViewImpl>(placement))
{
}

// The placement is the one passed to the constructor; adding curve sets does not change it.
const ModelData_Axis2Placement2d& ModelData_DrawingView::Placement() const
{
    return CheckedImpl<ModelData_DrawingViewImpl>(*this, "ModelData_DrawingView")->Placement;
}

// The view must take a curve set that is not null, but one without curves is accepted.
void ModelData_DrawingView::Add(const ModelData_DrawingCurveSet& curveSet)
{
    AppendNonNull(CheckedImpl<ModelData_DrawingViewImpl>(*this, "ModelData_DrawingView")->CurveSets, curveSet,
                  "ModelData_DrawingView::Add: null curve set");
}

const std::vector<ModelData_DrawingCurveSet>& ModelData_DrawingView::CurveSets() const
{
    return CheckedImpl<ModelData_DrawingViewImpl>(*this, "ModelData_DrawingView")->CurveSets;
}

// --- sheet ---------------------------------------------------------------------

ModelData_DrawingSheet::ModelData_DrawingSheet() : ModelData_BaseObject(std::make_shared<ModelData_DrawingSheetImpl>())
{
}

// Adding a view leaves the sheet's list of curve set names alone; the names have to be set
// separately.
void ModelData_DrawingSheet::AddView(const ModelData_DrawingView& view)
{
    AppendNonNull(CheckedImpl<ModelData_DrawingSheetImpl>(*this, "ModelData_DrawingSheet")->Views, view,
                  "ModelData_DrawingSheet::AddView: null view");
}

const std::vector<ModelData_DrawingView>& ModelData_DrawingSheet::Views() const
{
    return CheckedImpl<ModelData_DrawingSheetImpl>(*this, "ModelData_DrawingSheet")->Views;
}

// Nothing here ties these names to the curve sets in the views, neither in number nor in order, so
// callers cannot take a matching length for granted.
const std::vector<Base_String>& ModelData_DrawingSheet::CurveSetNames() const
{
    return CheckedImpl<ModelData_DrawingSheetImpl>(*this, "ModelData_DrawingSheet")->CurveSetNames;
}

// Replaces the whole list instead of appending, so an empty vector clears the names.
void ModelData_DrawingSheet::SetCurveSetNames(const std::vector<Base_String>& names)
{
    CheckedImpl<ModelData_DrawingSheetImpl>(*this, "ModelData_DrawingSheet")->CurveSetNames = names;
}

// --- drawing -------------------------------------------------------------------

ModelData_Drawing::ModelData_Drawing() : ModelData_BaseObject(std::make_shared<ModelData_DrawingImpl>()) {}

// The default constructor makes the sheet list that AddSheet then fills. A null sheet throws out
// of the constructor, so no drawing results.
ModelData_Drawing::ModelData_Drawing(const ModelData_DrawingSheet& sheet) : ModelData_Drawing()
{
    AddSheet(sheet);
}

void ModelData_Drawing::AddSheet(const ModelData_DrawingSheet& sheet)
{
    AppendNonNull(CheckedImpl<ModelData_DrawingImpl>(*this, "ModelData_Drawing")->Sheets, sheet,
                  "ModelData_Drawing::AddSheet: null sheet");
}

// Sheets come in the order they were added. The same caution as for curves applies: AddSheet can
// invalidate references to the elements.
const std::vector<ModelData_DrawingSheet>& ModelData_Drawing::Sheets() const
{
    return CheckedImpl<ModelData_DrawingImpl>(*this, "ModelData_Drawing")->Sheets;
}

} // namespace vorna
