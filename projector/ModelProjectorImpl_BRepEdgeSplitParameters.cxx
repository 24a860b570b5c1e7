/*
 * Cut parameters are gathered per edge and near duplicates dropped on arrival, so the first of a
 * close group is kept and the values stay unsorted.
 */
#include "ModelProjectorImpl_BRepEdgeSplitParameters.hxx"

#include <BRep_Tool.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

void ModelProjectorImpl_BRepEdgeSplitParameters::Add(const TopoDS_Edge& edge, double value, double tolerance)
{
    List* list = myLists.ChangeSeek(edge);
    if (!list) {
        List fresh;
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (!curve.IsNull()) {
            fresh.Curve = new GeomAdaptor_Curve(curve, first, last);
        }
        list = myLists.Bound(edge, fresh);
    }
    // The 3D distance becomes a parameter step: on a circle of radius 10, a tolerance of 0.01
    // gives about 0.001.
    const double resolution = list->Curve.IsNull() ? tolerance : list->Curve->Resolution(tolerance);
    const bool known = std::any_of(list->Values.begin(), list->Values.end(),
                                   [&](double x) { return std::abs(x - value) < resolution; });
    if (!known) {
        list->Values.push_back(value);
    }
}

const std::vector<double>* ModelProjectorImpl_BRepEdgeSplitParameters::Find(const TopoDS_Edge& edge) const
{
    // The returned pointer leads into the map's own list, so Clear leaves it dangling.
    const List* list = myLists.Seek(edge);
    return list ? &list->Values : nullptr;
}

} // namespace internal
} // namespace vorna
