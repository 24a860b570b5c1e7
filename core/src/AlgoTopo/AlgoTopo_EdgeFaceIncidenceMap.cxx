/*
 * Records which faces contain each edge, so that neighbours can be found without exploring the
 * shape again. Add may be called for several shapes, whose faces gather in the same lists; lookups
 * then go by index or by edge.
 */
#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <stdexcept>

namespace vorna {
namespace internal {

void AlgoTopo_EdgeFaceIncidenceMap::Add(const TopoDS_Shape& shape)
{
    if (shape.IsNull()) {
        return;
    }
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Shape& face = faces.Current();
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Shape& edge = edges.Current();
            TopTools_ListOfShape* list = myMap.ChangeSeek(edge);
            if (!list) {
                const int index = myMap.Add(edge, TopTools_ListOfShape());
                list = &myMap.ChangeFromIndex(index);
            }
            list->Append(face);
        }
    }
}

const TopoDS_Edge& AlgoTopo_EdgeFaceIncidenceMap::Edge(int index) const
{
    // Indices run from 1, as in OCCT's indexed maps, so 0 throws.
    if (index < 1 || index > myMap.Extent()) {
        throw std::out_of_range("AlgoTopo_EdgeFaceIncidenceMap::Edge: index out of range");
    }
    return TopoDS::Edge(myMap.FindKey(index));
}

const TopTools_ListOfShape& AlgoTopo_EdgeFaceIncidenceMap::Faces(const TopoDS_Edge& edge) const
{
    // Static, so that the reference returned for an unknown edge stays valid after the call.
    static const TopTools_ListOfShape THE_EMPTY;
    const TopTools_ListOfShape* list = myMap.Seek(edge);
    return list ? *list : THE_EMPTY;
}

TopoDS_Face AlgoTopo_EdgeFaceIncidenceMap::FindSecondIncidentFace(const TopoDS_Edge& edge,
                                                                  const TopoDS_Face& face) const
{
    for (TopTools_ListOfShape::Iterator it(Faces(edge)); it.More(); it.Next()) {
        // IsSame ignores orientation, so the given face is passed over even when recorded
        // reversed. Without another face the result is null.
        if (!it.Value().IsSame(face)) {
            return TopoDS::Face(it.Value());
        }
    }
    return TopoDS_Face();
}

} // namespace internal
} // namespace vorna
