// Shapes, bodies and the shape factory.
#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_ShapeFactory.hxx>
#include <ModelData/ModelData_ShapeKinds.hxx>

#include <stdexcept>
#include <string>

namespace vorna {

namespace internal {
// Always throws, so callers need no return path after it.
void ModelData_ThrowShapeKindMismatch(const char* expected)
{
    throw std::invalid_argument(std::string("ModelData_Shape: the shape is not a ") + expected);
}
} // namespace internal

ModelData_ShapeType ModelData_Shape::Type() const
{
    // The cast relies on ModelData_ShapeType having the numeric values of TopAbs_ShapeEnum. Null
    // is tested first because a null TopoDS_Shape has no type to ask for.
    return myShape.IsNull() ? ModelData_ST_Undefined : static_cast<ModelData_ShapeType>(myShape.ShapeType());
}

ModelData_Shape::Iterator::Iterator(const ModelData_Shape& shape, ModelData_ShapeType type)
{
    // A null shape or a type beyond vertex leaves the explorer uninitialised. Its More() is then
    // false, so the iteration is simply empty.
    if (!shape.IsNull() && type <= ModelData_ST_Vertex) {
        myExplorer.Init(shape.ToOCC(), static_cast<TopAbs_ShapeEnum>(type));
    }
}

ModelData_Shape ModelData_Shape::Iterator::Next()
{
    if (!myExplorer.More()) {
        throw std::out_of_range("ModelData_Shape::Iterator::Next: no more subshapes");
    }
    // Taken before the explorer advances, since Next() replaces its current subshape.
    ModelData_Shape current(myExplorer.Current());
    myExplorer.Next();
    return current;
}

ModelData_Body ModelData_Body::Cast(const ModelData_Shape& shape)
{
    // Null is the only input refused; a shape of any topological type can become a body.
    if (shape.IsNull()) {
        throw std::invalid_argument("ModelData_Body::Cast: null shape");
    }
    return ModelData_Body(shape.ToOCC());
}

ModelData_BodyType ModelData_Body::BodyType() const
{
    if (myShape.IsNull()) {
        return ModelData_BT_Undefined;
    }
    const bool solids = TopExp_Explorer(myShape, TopAbs_SOLID).More();
    // The third explorer argument skips subshapes lying inside that type, so only faces outside
    // solids count as loose. A plain box therefore gives Solid, while a box and a separate edge in
    // one compound give General.
    const bool looseFaces = TopExp_Explorer(myShape, TopAbs_FACE, TopAbs_SOLID).More();
    const bool looseEdges = TopExp_Explorer(myShape, TopAbs_EDGE, TopAbs_FACE).More();
    const bool looseVertices = TopExp_Explorer(myShape, TopAbs_VERTEX, TopAbs_EDGE).More();
    if (solids) {
        return (looseFaces || looseEdges || looseVertices) ? ModelData_BT_General : ModelData_BT_Solid;
    }
    if (looseFaces) {
        return (looseEdges || looseVertices) ? ModelData_BT_General : ModelData_BT_Sheet;
    }
    if (looseEdges) {
        return looseVertices ? ModelData_BT_General : ModelData_BT_Wireframe;
    }
    // Only free vertices are left to consider here. An empty compound has none and ends as
    // Undefined.
    return looseVertices ? ModelData_BT_Acorn : ModelData_BT_Undefined;
}

ModelData_Shape ModelData_ShapeFactory::CreateRoot(const TopoDS_Shape& shape)
{
    if (shape.IsNull()) {
        throw std::invalid_argument("ModelData_ShapeFactory::CreateRoot: null shape");
    }
    return ModelData_Shape(shape);
}

} // namespace vorna
