// Edges of a shape that lie on one another: the doubled boundaries of a model made of
// loose, unsewn faces, where each face brings its own copy of the edge it shares with
// its neighbour.
#ifndef VORNA_MODELPROJECTORIMPL_BREPCOINCIDENTEDGES_HXX
#define VORNA_MODELPROJECTORIMPL_BREPCOINCIDENTEDGES_HXX

#include <Geom_Curve.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>

#include <cstddef>
#include <vector>

namespace vorna {
namespace internal {

// Groups of coincident edges, found once from their 3D geometry: two edges are
// coincident when their ends meet pairwise (in the same or the opposite order) and
// samples of each lie on the other, all within a distance tolerance. Each group has one
// representative (its first edge in the shape's edge order); the others are its twins.
// The projection splits and judges the representative only, and gives each twin the
// representative's pieces mapped onto the twin's own curve. Edges that only partly
// overlap are not grouped.
class ModelProjectorImpl_BRepCoincidentEdges
{
public:
    // A twin of a representative, with its 3D curve and range.
    struct Twin
    {
        TopoDS_Edge Edge;
        Handle(Geom_Curve) Curve;
        double First = 0.0;
        double Last = 0.0;
        // The twin runs against the representative: the representative's first end
        // meets the twin's last end.
        bool Reversed = false;
    };

    struct Group
    {
        TopoDS_Edge Representative;
        Handle(Geom_Curve) Curve;
        double First = 0.0;
        double Last = 0.0;
        // The largest distance between coincident edges that found the group.
        double Tolerance = 0.0;
        std::vector<Twin> Twins;
    };

    ModelProjectorImpl_BRepCoincidentEdges() = default;

    // Finds the groups among the edges of `edges` (the shape's edge map) that have a
    // 3D curve over a finite range; `tolerance` is the largest distance between two
    // coincident edges (positive). The candidate pairs are compared in parallel when
    // `parallel` is set; the groups do not depend on it.
    static ModelProjectorImpl_BRepCoincidentEdges Find(const TopTools_IndexedMapOfShape& edges, double tolerance,
                                                       bool parallel);

    const std::vector<Group>& Groups() const { return myGroups; }
    // The number of edges that are twins (drawn through their representative).
    std::size_t NbTwins() const;

    // The group whose representative is `edge`, or null.
    const Group* GroupOf(const TopoDS_Edge& edge) const;
    // Whether `edge` is a twin (its pieces come from its representative).
    bool IsTwin(const TopoDS_Edge& edge) const { return myTwins.Contains(edge); }

    // The twin's parameters of the representative's parameters `values` (ascending, in
    // the representative's range): the representative's ends go to the twin's
    // matching ends, the others to the nearest point of the twin's curve. The result is
    // ascending along the twin when the twin runs along, descending when it runs
    // against the representative.
    static std::vector<double> MapOntoTwin(const Group& group, const Twin& twin, const std::vector<double>& values);
    // The representative's parameter of the twin's parameter `value` (its nearest
    // point on the representative's curve).
    static double MapOntoRepresentative(const Group& group, const Twin& twin, double value);

private:
    std::vector<Group> myGroups;
    // Representative to its position in the groups.
    NCollection_DataMap<TopoDS_Shape, std::size_t, TopTools_ShapeMapHasher> myGroupIndex;
    TopTools_MapOfShape myTwins;
};

} // namespace internal
} // namespace vorna

#endif
