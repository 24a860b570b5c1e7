#include "ModelSimplifierImpl_ReadingMeshStore.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>

#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_TShape.hxx>

#include <unordered_set>

namespace vorna {
namespace internal {

namespace {

thread_local ModelSimplifierImpl_ReadingMeshStore* theCurrentStore = nullptr;

TopoDS_Shape KeyOf(const TopoDS_Shape& shape)
{
    return shape.Located(TopLoc_Location());
}

} // namespace

std::shared_ptr<const ModelSimplifierImpl_ReadingMeshStore::Entries>
ModelSimplifierImpl_ReadingMeshStore::Find(const TopoDS_Shape& shape) const
{
    const std::shared_ptr<const Entries>* found = myEntries.Seek(KeyOf(shape));
    return found != nullptr ? *found : std::shared_ptr<const Entries>();
}

void ModelSimplifierImpl_ReadingMeshStore::Bind(const TopoDS_Shape& shape,
                                                const std::shared_ptr<const Entries>& entries)
{
    const TopoDS_Shape key = KeyOf(shape);
    if (!shape.IsNull() && entries && !myEntries.IsBound(key)) {
        myEntries.Bind(key, entries);
    }
}

void ModelSimplifierImpl_ReadingMeshStore::Retain(const ModelData_Model& model)
{
    if (myEntries.IsEmpty()) {
        return;
    }
    std::unordered_set<const TopoDS_TShape*> kept;
    ModelAlgo_BoundingBox::VisitBodies(model, [&kept](const ModelData_Body& body, const ModelData_Transformation&) {
        const TopoDS_Shape& shape = body.ToOCC();
        if (kept.insert(shape.TShape().get()).second) {
            for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
                kept.insert(it.Current().TShape().get());
            }
        }
    });
    std::vector<TopoDS_Shape> dropped;
    for (NCollection_DataMap<TopoDS_Shape, std::shared_ptr<const Entries>, TopTools_OrientedShapeMapHasher>::Iterator
             it(myEntries);
         it.More(); it.Next()) {
        if (kept.count(it.Key().TShape().get()) == 0) {
            dropped.push_back(it.Key());
        }
    }
    for (const TopoDS_Shape& key : dropped) {
        myEntries.UnBind(key);
    }
}

ModelSimplifierImpl_ReadingMeshStore* ModelSimplifierImpl_ReadingMeshStore::Current()
{
    return theCurrentStore;
}

ModelSimplifierImpl_ReadingMeshStore::Scope::Scope(ModelSimplifierImpl_ReadingMeshStore& store)
    : myPrevious(theCurrentStore)
{
    theCurrentStore = &store;
}

ModelSimplifierImpl_ReadingMeshStore::Scope::~Scope()
{
    theCurrentStore = myPrevious;
}

} // namespace internal
} // namespace vorna
