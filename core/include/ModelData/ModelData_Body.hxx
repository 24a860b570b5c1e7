// A body: one top-level shape of a B-rep representation.
#ifndef VORNA_MODELDATA_BODY_HXX
#define VORNA_MODELDATA_BODY_HXX

#include <ModelData/ModelData_Shape.hxx>

#include <vector>

namespace vorna {

// What a body is made of.
enum ModelData_BodyType
{
    ModelData_BT_Undefined = 0, // empty
    ModelData_BT_Wireframe = 1, // edges and wires only
    ModelData_BT_Acorn = 2,     // vertices only
    ModelData_BT_Sheet = 3,     // faces and shells, no solid
    ModelData_BT_Solid = 4,     // solids only
    ModelData_BT_General = 5    // solids together with loose faces, edges or vertices
};

class ModelData_Body : public ModelData_Shape
{
public:
    ModelData_Body() = default;

    // A body holding the given shape (any kind); a null shape gives a null body.
    static ModelData_Body Create(const ModelData_Shape& shape) { return ModelData_Body(shape.ToOCC()); }
    // Any non-null shape can be taken as a body; throws std::invalid_argument on a null shape.
    static ModelData_Body Cast(const ModelData_Shape& shape);

    ModelData_BodyType BodyType() const;

private:
    explicit ModelData_Body(const TopoDS_Shape& shape) : ModelData_Shape(shape) {}
};

// The bodies of a B-rep representation, in order.
class ModelData_BodyList
{
public:
    std::size_t Size() const { return myBodies.size(); }
    bool IsEmpty() const { return myBodies.empty(); }
    // Throws std::out_of_range past the end.
    const ModelData_Body& Element(std::size_t index) const { return myBodies.at(index); }
    void Append(const ModelData_Body& body) { myBodies.push_back(body); }

    std::vector<ModelData_Body>::const_iterator begin() const { return myBodies.begin(); }
    std::vector<ModelData_Body>::const_iterator end() const { return myBodies.end(); }

private:
    std::vector<ModelData_Body> myBodies;
};

} // namespace vorna

#endif
