// The reading triangulations of the bodies met in one pipeline run, kept so that each body
// is meshed once for the whole run rather than once by each tool that reads it.
#ifndef VORNA_MODELSIMPLIFIERIMPL_READINGMESHSTORE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_READINGMESHSTORE_HXX

#include <ModelData/ModelData_Model.hxx>

#include <NCollection_DataMap.hxx>
#include <Poly_Triangulation.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <memory>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

// Maps a shape (a body, or a lone face), without its location, to the triangulations of
// its faces, keyed by the faces without location and orientation. What is stored for a
// shape depends on that shape alone (see ModelSimplifierImpl_ReadingMesh), so a tool that
// takes a shape's triangulations from here reads exactly what it would have made itself.
//
// While a `Scope` lives, every ModelSimplifierImpl_ReadingMesh that adds shapes on the
// thread that opened it takes them from this store and leaves what it makes there. Only
// that thread ever reaches the store: worker threads of a parallel loop have no store in
// scope and mesh for themselves. A task stolen by the scope's thread while it waits in a
// parallel loop may use the store too; it runs between the loop's serial steps, never
// beside them, and what it finds for a shape is what it would have made.
class ModelSimplifierImpl_ReadingMeshStore
{
public:
    using Entries = std::vector<std::pair<TopoDS_Shape, Handle(Poly_Triangulation)>>;

    // The triangulations stored for `shape`, or null when it was never stored.
    std::shared_ptr<const Entries> Find(const TopoDS_Shape& shape) const;

    // Stores the triangulations of `shape`; a shape stored already keeps what it has.
    void Bind(const TopoDS_Shape& shape, const std::shared_ptr<const Entries>& entries);

    // Drops the triangulations of shapes that are neither a body of `model` nor a face of
    // one, so that the models a run has left behind are not kept alive.
    void Retain(const ModelData_Model& model);

    // The number of shapes stored.
    int Extent() const { return myEntries.Extent(); }

    // The store in scope on the calling thread, or null.
    static ModelSimplifierImpl_ReadingMeshStore* Current();

    // Puts `store` in scope on the calling thread until the scope ends; the previous one
    // (or none) comes back then. Scopes nest.
    class Scope
    {
    public:
        explicit Scope(ModelSimplifierImpl_ReadingMeshStore& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModelSimplifierImpl_ReadingMeshStore* myPrevious;
    };

private:
    NCollection_DataMap<TopoDS_Shape, std::shared_ptr<const Entries>, TopTools_OrientedShapeMapHasher> myEntries;
};

} // namespace internal
} // namespace vorna

#endif
