// Map from each edge of a shape to the faces that contain it.
#ifndef VORNA_ALGOTOPO_EDGEFACEINCIDENCEMAP_HXX
#define VORNA_ALGOTOPO_EDGEFACEINCIDENCEMAP_HXX

#include <NCollection_IndexedDataMap.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

namespace vorna {
namespace internal {

// Edges are keyed by topological identity (TShape and location). Each edge lists
// its faces in the order met, with the orientation and location they were met with;
// a face appears once per time the edge occurs in it (a seam edge lists its face twice).
class AlgoTopo_EdgeFaceIncidenceMap
{
public:
    AlgoTopo_EdgeFaceIncidenceMap() = default;
    explicit AlgoTopo_EdgeFaceIncidenceMap(const TopoDS_Shape& shape) { Add(shape); }

    // Adds the faces of a shape (its edges met through TopExp_Explorer over faces, then edges).
    void Add(const TopoDS_Shape& shape);

    int NumberOfEdges() const { return myMap.Extent(); }
    bool Contains(const TopoDS_Edge& edge) const { return myMap.Contains(edge); }
    // The edge with index 1..NumberOfEdges, in the order first met.
    const TopoDS_Edge& Edge(int index) const;
    // The faces of an edge; an empty list for an unknown edge.
    const TopTools_ListOfShape& Faces(const TopoDS_Edge& edge) const;
    int NumberOfFaces(const TopoDS_Edge& edge) const { return Faces(edge).Extent(); }

    // The first listed face of the edge that is not the same face (IsSame) as the
    // argument, or a null face.
    TopoDS_Face FindSecondIncidentFace(const TopoDS_Edge& edge, const TopoDS_Face& face) const;

private:
    NCollection_IndexedDataMap<TopoDS_Shape, TopTools_ListOfShape, TopTools_ShapeMapHasher> myMap;
};

} // namespace internal
} // namespace vorna

#endif
