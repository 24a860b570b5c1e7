// Mesh shapes of a poly representation: vertex sets, indexed triangle sets and polyline sets.
#ifndef VORNA_MODELDATA_POLYSHAPE_HXX
#define VORNA_MODELDATA_POLYSHAPE_HXX

#include <ModelData/ModelData_BaseObject.hxx>
#include <ModelData/ModelData_Point.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

// Type ids of the poly shapes, as TypeId and GetTypeId report them.
enum ModelData_PolyShapeTypeId : int
{
    ModelData_PSTI_IndexedTriangleSet = 1,
    ModelData_PSTI_PolyLineSet = 2,
    ModelData_PSTI_PolyPointSet = 3
};

// Base of every poly shape.
class ModelData_PolyShape : public ModelData_BaseObject
{
public:
    ModelData_PolyShape(std::nullptr_t) {}
    // The concrete type's id (ModelData_PolyShapeTypeId); throws std::logic_error on a null shape.
    int TypeId() const;

protected:
    ModelData_PolyShape() = default;
    explicit ModelData_PolyShape(std::shared_ptr<internal::Base_HandledObject> impl)
        : ModelData_BaseObject(std::move(impl))
    {
    }
};

// A poly shape that owns an array of vertex coordinates.
class ModelData_PolyVertexSet : public ModelData_PolyShape
{
public:
    ModelData_PolyVertexSet(std::nullptr_t) {}
    std::size_t NumberOfVertices() const;
    // Throws std::out_of_range on a bad index.
    const ModelData_Point& Coordinate(std::size_t vertex) const;
    const std::vector<ModelData_Point>& Coordinates() const;

protected:
    ModelData_PolyVertexSet() = default;
    explicit ModelData_PolyVertexSet(std::shared_ptr<internal::Base_HandledObject> impl)
        : ModelData_PolyShape(std::move(impl))
    {
    }
};

// The poly shapes of a representation, in order.
class ModelData_PolyShapeList
{
public:
    std::size_t Size() const { return myShapes.size(); }
    bool IsEmpty() const { return myShapes.empty(); }
    // Throws std::out_of_range past the end.
    const ModelData_PolyVertexSet& Element(std::size_t index) const { return myShapes.at(index); }
    void Append(const ModelData_PolyVertexSet& shape) { myShapes.push_back(shape); }

    std::vector<ModelData_PolyVertexSet>::const_iterator begin() const { return myShapes.begin(); }
    std::vector<ModelData_PolyVertexSet>::const_iterator end() const { return myShapes.end(); }

private:
    std::vector<ModelData_PolyVertexSet> myShapes;
};

} // namespace vorna

#endif
