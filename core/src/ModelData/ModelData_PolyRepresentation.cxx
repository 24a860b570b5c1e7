// Poly representations and the vertex-set base of poly shapes.
#include "ModelData_PolyShapeImpl.hxx"
#include "ModelData_SceneGraphImpl.hxx"

#include <stdexcept>

namespace vorna {

using internal::CheckedImpl;

// Answers type and vertex queries through the implementation object behind a handle, and keeps the
// shapes of a representation in a list. The type comes from a virtual call, and the vertex queries
// share one coordinate accessor, so they work alike for triangle sets and polyline sets.
int ModelData_PolyShape::TypeId() const
{
    return CheckedImpl<internal::ModelData_PolyShapeImpl>(*this, "ModelData_PolyShape")->TypeId();
}

std::size_t ModelData_PolyVertexSet::NumberOfVertices() const
{
    return Coordinates().size();
}

// Throws std::out_of_range when `vertex` is not below NumberOfVertices().
const ModelData_Point& ModelData_PolyVertexSet::Coordinate(std::size_t vertex) const
{
    return Coordinates().at(vertex);
}

const std::vector<ModelData_Point>& ModelData_PolyVertexSet::Coordinates() const
{
    return CheckedImpl<internal::ModelData_PolyVertexSetImpl>(*this, "ModelData_PolyVertexSet")->Coordinates;
}

ModelData_PolyRepresentation::ModelData_PolyRepresentation()
    : ModelData_BaseObject(std::make_shared<internal::ModelData_PolyRepresentationImpl>())
{
}

const ModelData_PolyShapeList& ModelData_PolyRepresentation::Get() const
{
    return CheckedImpl<internal::ModelData_PolyRepresentationImpl>(*this, "ModelData_PolyRepresentation")->Shapes;
}

// Takes vertex sets only, though the list is typed for poly shapes in general. A null shape is
// refused, but there is no test for one added before.
void ModelData_PolyRepresentation::Add(const ModelData_PolyVertexSet& shape)
{
    auto* impl = CheckedImpl<internal::ModelData_PolyRepresentationImpl>(*this, "ModelData_PolyRepresentation");
    if (shape.IsNull()) {
        throw std::invalid_argument("ModelData_PolyRepresentation::Add: null shape");
    }
    impl->Shapes.Append(shape);
}

} // namespace vorna
