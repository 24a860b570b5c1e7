// The parameters at which model edges are to be cut before projection (where
// silhouettes cross them), one list per edge.
#ifndef VORNA_MODELPROJECTORIMPL_BREPEDGESPLITPARAMETERS_HXX
#define VORNA_MODELPROJECTORIMPL_BREPEDGESPLITPARAMETERS_HXX

#include <GeomAdaptor_Curve.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Edges are keyed by TShape and location (orientation ignored). Values are parameters
// of the edge's 3D curve (which its pcurves share).
class ModelProjectorImpl_BRepEdgeSplitParameters
{
public:
    void Clear() { myLists.Clear(); }
    bool IsEmpty() const { return myLists.IsEmpty(); }

    // Appends `value` to the edge's list unless the list holds a value that lies within
    // the 3D distance `tolerance` of it along the edge's curve: parameters are
    // compared through the curve's resolution for that distance, so that the ends of
    // a short but wide arc (or of a closed edge) stay apart. An edge without a 3D
    // curve compares parameters with `tolerance` itself.
    void Add(const TopoDS_Edge& edge, double value, double tolerance);

    // The edge's values in the order added, or null when it has none.
    const std::vector<double>* Find(const TopoDS_Edge& edge) const;

private:
    struct List
    {
        Handle(GeomAdaptor_Curve) Curve;
        std::vector<double> Values;
    };
    NCollection_DataMap<TopoDS_Shape, List, TopTools_ShapeMapHasher> myLists;
};

} // namespace internal
} // namespace vorna

#endif
