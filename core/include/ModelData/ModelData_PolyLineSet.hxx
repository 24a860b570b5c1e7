// Polylines of a poly representation: vertex coordinates and, per polyline, the
// indices of its vertices in order.
#ifndef VORNA_MODELDATA_POLYLINESET_HXX
#define VORNA_MODELDATA_POLYLINESET_HXX

#include <ModelData/ModelData_PolyShape.hxx>

#include <cstddef>

namespace vorna {

// Accessors throw std::out_of_range on a bad polyline or vertex position and
// std::logic_error on a null set.
class ModelData_PolyLineSet : public ModelData_PolyVertexSet
{
public:
    // A valid, empty set.
    ModelData_PolyLineSet();
    ModelData_PolyLineSet(std::nullptr_t) {}

    // The type id that TypeId() reports for a polyline set.
    static int GetTypeId();
    // The shape as a polyline set, or a null set when it is null or of another type.
    static ModelData_PolyLineSet Cast(const ModelData_PolyShape& shape);

    // Appends the points as new vertices and one polyline through them in order.
    // Fewer than two points throw std::invalid_argument.
    void AddPolyLine(const ModelData_Point* points, std::size_t count);

    std::size_t NumberOfPolyLines() const;
    std::size_t NumberOfPolyLineVertices(std::size_t polyLine) const;
    // The vertex index at position `i` of the polyline.
    int PolyLineVertexIndex(std::size_t polyLine, std::size_t i) const;
    const ModelData_Point& PolyLineVertex(std::size_t polyLine, std::size_t i) const;
};

} // namespace vorna

#endif
