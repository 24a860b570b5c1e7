// The points where model edges pass through faces of other bodies.
//
// Solids of a model may interpenetrate (press fits, overlapping parts). An edge that
// enters another solid changes visibility where it pierces that solid's face, although
// no projected curve crosses it there; cut at those points, each piece is wholly
// visible or wholly hidden again. Edges never pierce faces of their own valid solid,
// so only an edge and a face of different components are intersected, a component
// being a solid, a shell outside any solid, or all loose faces together; a free edge
// is a component of its own.
#ifndef VORNA_MODELPROJECTORIMPL_BREPPIERCINGPOINTS_HXX
#define VORNA_MODELPROJECTORIMPL_BREPPIERCINGPOINTS_HXX

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <utility>
#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_BRepPiercingPoints
{
public:
    // An edge and the parameters of its 3D curve, ascending and strictly inside its
    // range, where it crosses the inside of a face of another component (not where
    // it touches the face or runs along its boundary).
    using EdgeParameters = std::pair<TopoDS_Edge, std::vector<double>>;

    // Edges in the order of TopExp::MapShapes over the shape, each listed only when it
    // has piercing points; an edge's component is that of its first face in the
    // incidence map. Runs one task per face when `parallel` is set; the result does
    // not depend on it. Edges without a finite range are skipped; a face on which
    // OCCT's intersection fails pierces nothing. `lengthScale` (below 1 for models
    // smaller than 1) shrinks the intersection tolerance with the model.
    static std::vector<EdgeParameters> Compute(const TopoDS_Shape& shape,
                                               const AlgoTopo_EdgeFaceIncidenceMap& incidence, bool parallel,
                                               double lengthScale = 1.0);
};

} // namespace internal
} // namespace vorna

#endif
