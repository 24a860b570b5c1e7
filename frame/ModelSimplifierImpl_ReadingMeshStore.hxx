// The reading triangulations of the bodies met in one pipeline run, kept so that each body
// is meshed once for the whole run rather than once by each tool that reads it.
#ifndef VORNA_MODELSIMPLIFIERIMPL_READINGMESHSTORE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_READINGMESHSTORE_HXX

#include <ModelData/ModelData_Model.hxx>

#include <Poly_Triangulation.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

// Maps a shape (a body, or a lone face) to the triangulations of its faces, keyed by the
// faces without location and orientation. What is made for a shape depends only on its
// faces as they lie in its own frame (see ModelSimplifierImpl_ReadingMesh), so the store
// knows a shape by that list of faces: a body rebuilt around the same faces (a new shell
// or solid, another placement) finds what was made for the first one, and a tool that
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

    // Drops the triangulations of shapes with a face that is in no body of `model`, so
    // that the models a run has left behind are not kept alive.
    void Retain(const ModelData_Model& model);

    // The number of shapes stored.
    std::size_t Extent() const { return myEntries.size(); }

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
    // The faces of a shape without its location, in the order the shape gives them, each
    // with its location and orientation in the shape.
    using FaceList = std::vector<TopoDS_Shape>;
    struct FaceListHash
    {
        std::size_t operator()(const FaceList& faces) const;
    };
    struct FaceListEqual
    {
        bool operator()(const FaceList& a, const FaceList& b) const;
    };
    static FaceList FacesOf(const TopoDS_Shape& shape);

    std::unordered_map<FaceList, std::shared_ptr<const Entries>, FaceListHash, FaceListEqual> myEntries;
};

} // namespace internal
} // namespace vorna

#endif
