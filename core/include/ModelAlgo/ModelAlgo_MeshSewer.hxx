// Welding of the vertices of a triangle set that lie within a tolerance of each other.
#ifndef VORNA_MODELALGO_MESHSEWER_HXX
#define VORNA_MODELALGO_MESHSEWER_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

namespace vorna {

// Sews a triangle mesh: vertices closer than the tolerance become one, so that faces
// meeting along a side share its two vertex indices even when the mesh was made face
// by face (each face with its own copy of the vertices on its border, possibly a
// little apart). Unlike ModelData_IndexedTriangleSet::Merge, which welds equal
// positions only, the weld works within a distance.
//
// The weld is greedy and ordered: vertices are taken in index order, and each one
// joins the first earlier kept vertex within the tolerance, else it is kept. The
// kept vertices keep their order. Faces left with a repeated vertex are dropped;
// the others keep their order and their normals, UV coordinates and colours.
// Non-finite vertices are never welded. The input set is never changed.
class ModelAlgo_MeshSewer
{
public:
    // The default tolerance: THE_RELATIVE_TOLERANCE times the diagonal of the set's
    // box (its finite vertices).
    static constexpr double THE_RELATIVE_TOLERANCE = 1e-6;

    ModelAlgo_MeshSewer() = default;

    // A negative value (the default) selects the relative tolerance; 0 welds equal
    // positions only. Throws std::invalid_argument on NaN or an infinite value.
    void SetTolerance(double tolerance);
    double Tolerance() const { return myTolerance; }

    // The sewn copy of the set. A null set gives a null set.
    ModelData_IndexedTriangleSet Perform(const ModelData_IndexedTriangleSet& set) const;

    // The tolerance Perform uses for this set.
    double EffectiveTolerance(const ModelData_IndexedTriangleSet& set) const;

private:
    double myTolerance = -1.0;
};

} // namespace vorna

#endif
