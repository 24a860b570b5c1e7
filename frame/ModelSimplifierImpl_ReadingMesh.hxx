// Triangulations for reading the faces of a caller's shapes, made on copies.
#ifndef VORNA_MODELSIMPLIFIERIMPL_READINGMESH_HXX
#define VORNA_MODELSIMPLIFIERIMPL_READINGMESH_HXX

#include <NCollection_DataMap.hxx>
#include <Poly_Triangulation.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

// The one way the tools get a triangulation of a face they read. A face that carries a
// triangulation gives it; the others are meshed on a copy of their shape (geometry
// shared, topology new), so nothing is ever added to, changed on or removed from the
// shapes read: their flags, edges and faces stay exactly as they were, and several
// threads may read one model at once. The map owns the new triangulations.
//
// A shape is meshed in its own frame, without its location: a placement given to it
// later (an instance scale of 1e12, a mirror) changes neither the mesh nor its cost,
// and the deflection stays relative to the size of the shape's own edges. Each shape is
// meshed whole, whatever was added before, so its triangulations depend on it alone: while
// a pipeline run's ModelSimplifierImpl_ReadingMeshStore is in scope on the calling thread,
// shapes it holds are not meshed again, and the ones meshed here are left in it.
class ModelSimplifierImpl_ReadingMesh
{
public:
    ModelSimplifierImpl_ReadingMesh() = default;
    explicit ModelSimplifierImpl_ReadingMesh(const TopoDS_Shape& shape) { Add(shape); }

    // Gives every face of `shape` a triangulation to read. A shape added already (under
    // any location) is not meshed again. Where two shapes added share a face, the first
    // one's triangulation of it is read.
    void Add(const TopoDS_Shape& shape);

    // As Add for each shape; when concurrency is allowed, several shapes and the faces
    // of each are meshed at once. The result does not depend on it.
    void Add(const std::vector<TopoDS_Shape>& shapes, bool allowConcurrency);

    // The triangulation of any occurrence of a face of an added shape, with its nodes
    // in the frame of the face's topology (apply the face's location to place them).
    // Null for a face never added or one the mesher gave no triangles.
    Handle(Poly_Triangulation) Triangulation(const TopoDS_Face& face) const;

private:
    NCollection_DataMap<TopoDS_Shape, Handle(Poly_Triangulation), TopTools_ShapeMapHasher> myTriangulations;
    // The shapes added, without their locations: one added again is not explored again.
    TopTools_MapOfShape myShapes;
};

// The triangulation of one face to read (see ModelSimplifierImpl_ReadingMesh): its own,
// or one made on a copy of the face. The face is left as it was.
Handle(Poly_Triangulation) ReadingTriangulation(const TopoDS_Face& face);

} // namespace internal
} // namespace vorna

#endif
