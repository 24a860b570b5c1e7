// The straight 3D segments that the mesh projection generator draws: mesh edges and
// triangle-triangle intersection segments, each with its projection onto the plane.
#ifndef VORNA_MODELPROJECTORIMPL_POLYCURVE_HXX
#define VORNA_MODELPROJECTORIMPL_POLYCURVE_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_Point.hxx>

#include <boost/container/small_vector.hpp>

#include <Standard_Transient.hxx>
#include <gp_Pnt2d.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorna {
namespace internal {

// Why a segment is drawn.
enum class ModelProjectorImpl_PolyCurveKind : std::uint32_t
{
    NotDrawn = 0,
    Sharp = 1, // a sharp or a boundary edge
    Silhouette = 2,
    Intersection = 4
};

// One straight 3D segment (world coordinates) and its 2D ends in the plane's (u, v).
// Held through OCCT handles (atomic reference count), shared by the edge lists, the
// groups and the result. The per-plane fields (2D ends, kind, hidden) are rewritten
// by every projection.
class ModelProjectorImpl_PolyCurve : public Standard_Transient
{
public:
    ModelProjectorImpl_PolyCurve() = default;
    ModelProjectorImpl_PolyCurve(const ModelData_Point& start, const ModelData_Point& end,
                                 ModelProjectorImpl_PolyCurveKind kind, std::size_t bodyIndex)
        : Start(start), End(end), Kind(kind), BodyIndex(bodyIndex)
    {
    }

    bool IsDrawn() const { return Kind != ModelProjectorImpl_PolyCurveKind::NotDrawn; }

    ModelData_Point Start;
    ModelData_Point End;
    gp_Pnt2d Start2d{0.0, 0.0};
    gp_Pnt2d End2d{0.0, 0.0};
    ModelProjectorImpl_PolyCurveKind Kind = ModelProjectorImpl_PolyCurveKind::NotDrawn;
    bool Hidden = false;
    // Index of the body (triangle set) the segment belongs to.
    std::size_t BodyIndex = 0;
};

// One edge of a triangle set: the side that the triangles of `Triangles` (ascending
// face order) have in common. A is the larger and B the smaller vertex index; the
// start and end are the corners in the order of the first triangle.
class ModelProjectorImpl_PolyEdge : public ModelProjectorImpl_PolyCurve
{
public:
    ModelProjectorImpl_PolyEdge() = default;

    std::uint32_t A = 0;
    std::uint32_t B = 0;
    // Most edges have one or two triangles: kept inline.
    boost::container::small_vector<int, 2> Triangles;
    // The edge's triangle set, an element of the generator's set list; not owned.
    const ModelData_IndexedTriangleSet* Set = nullptr;
};

using ModelProjectorImpl_PolyCurveHandle = opencascade::handle<ModelProjectorImpl_PolyCurve>;
using ModelProjectorImpl_PolyEdgeHandle = opencascade::handle<ModelProjectorImpl_PolyEdge>;
// A chained polyline, or the intersection segments of one body pair.
using ModelProjectorImpl_PolyCurveGroup = std::vector<ModelProjectorImpl_PolyCurveHandle>;
// The edges of one triangle set.
using ModelProjectorImpl_PolyEdgeList = std::vector<ModelProjectorImpl_PolyEdgeHandle>;

} // namespace internal
} // namespace vorna

#endif
