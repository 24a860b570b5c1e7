// Triangulation of a B-rep body into indexed triangle sets, one per shell.
#ifndef VORNA_MODELALGO_BREPMESHER_HXX
#define VORNA_MODELALGO_BREPMESHER_HXX

#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_PolyShape.hxx>

namespace vorna {

class ModelAlgo_BRepMesherParameters
{
public:
    // How finely curved faces are meshed (planar faces come out the same at every level).
    enum Granularity : int
    {
        Coarse = 0, // deflection 2 % of the edge size, 0.5 rad
        Medium = 1, // 0.5 %, 0.25 rad
        Fine = 2    // 0.1 %, 0.1 rad
    };

    ModelAlgo_BRepMesherParameters() = default;
    // `perShell`: one triangle set per shell (true) or one per face (false).
    ModelAlgo_BRepMesherParameters(Granularity granularity, bool perShell)
        : myGranularity(granularity), myPerShell(perShell)
    {
    }

    Granularity GetGranularity() const { return myGranularity; }
    void SetGranularity(Granularity granularity) { myGranularity = granularity; }
    bool PerShell() const { return myPerShell; }
    void SetPerShell(bool perShell) { myPerShell = perShell; }

private:
    Granularity myGranularity = Medium;
    bool myPerShell = true;
};

// Meshes a copy of the body's shape (the body's own faces get no triangulation) and
// returns indexed triangle sets in world coordinates. Every triangle is wound
// counter-clockwise seen from outside its face: the triangulation's winding follows the
// face's surface normal with the face's location applied, and is reversed for a REVERSED
// face, so a closed shell gives an outward-oriented set also when its geometry was
// mirrored. Vertices at the same position are welded (ModelData_IndexedTriangleSet::Merge).
//
// Per shell: one set for each shell of the body (explorer order), then one set for the
// faces that lie in no shell, if any. Per face: one set for each face (explorer order).
// Faces that mesh to nothing add nothing; a set without triangles is not returned.
// A null body throws std::invalid_argument; a location with a non-finite entry, or a
// vertex with a non-finite coordinate, throws std::invalid_argument.
class ModelAlgo_BRepMesher
{
public:
    ModelAlgo_BRepMesher() = default;
    explicit ModelAlgo_BRepMesher(const ModelAlgo_BRepMesherParameters& parameters) : myParameters(parameters) {}

    const ModelAlgo_BRepMesherParameters& Parameters() const { return myParameters; }

    ModelData_PolyShapeList Compute(const ModelData_Body& body) const;

private:
    ModelAlgo_BRepMesherParameters myParameters;
};

} // namespace vorna

#endif
