// A B-rep shape of the kit, wrapping an OCCT shape.
#ifndef VORNA_MODELDATA_SHAPE_HXX
#define VORNA_MODELDATA_SHAPE_HXX

#include <ModelData/ModelData_ShapeType.hxx>

#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>

namespace vorna {

class ModelData_Shape
{
public:
    // A null shape.
    ModelData_Shape() = default;
    ModelData_Shape(const TopoDS_Shape& shape) : myShape(shape) {}

    bool IsNull() const { return myShape.IsNull(); }
    // The kind; ModelData_ST_Undefined for a null shape.
    ModelData_ShapeType Type() const;

    const TopoDS_Shape& ToOCC() const { return myShape; }

    // Same underlying topology and location; orientation ignored.
    bool IsSame(const ModelData_Shape& other) const { return myShape.IsSame(other.myShape); }
    // Same topology, location and orientation.
    bool operator==(const ModelData_Shape& other) const { return myShape.IsEqual(other.myShape); }
    bool operator!=(const ModelData_Shape& other) const { return !(*this == other); }

    // Iterates the subshapes of one kind exactly as TopExp_Explorer does: same order,
    // composed locations and orientations, repeats included.
    class Iterator
    {
    public:
        Iterator(const ModelData_Shape& shape, ModelData_ShapeType type);
        bool HasNext() const { return myExplorer.More(); }
        ModelData_Shape Next();

    private:
        TopExp_Explorer myExplorer;
    };

protected:
    TopoDS_Shape myShape;
};

// Hash by topological identity (TShape and location, orientation ignored), for
// unordered containers keyed by shapes; pairs with ModelData_ShapeSameEqual.
struct ModelData_UnorientedShapeHash
{
    std::size_t operator()(const ModelData_Shape& s) const
    {
        return static_cast<std::size_t>(s.ToOCC().HashCode(2147483647));
    }
};
struct ModelData_ShapeSameEqual
{
    bool operator()(const ModelData_Shape& a, const ModelData_Shape& b) const { return a.IsSame(b); }
};

// Hash including orientation; pairs with std::equal_to<ModelData_Shape>.
struct ModelData_OrientedShapeHash
{
    std::size_t operator()(const ModelData_Shape& s) const
    {
        return static_cast<std::size_t>(s.ToOCC().HashCode(2147483647)) * 4u +
               static_cast<std::size_t>(s.ToOCC().Orientation());
    }
};

} // namespace vorna

#endif
