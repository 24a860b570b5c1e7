#include "ModelSimplifierImpl_ReadingMeshStore.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_TShape.hxx>

#include <algorithm>
#include <functional>
#include <iterator>
#include <unordered_set>

namespace vorna {
namespace internal {

namespace {

thread_local ModelSimplifierImpl_ReadingMeshStore* theCurrentStore = nullptr;

} // namespace

ModelSimplifierImpl_ReadingMeshStore::FaceList ModelSimplifierImpl_ReadingMeshStore::FacesOf(const TopoDS_Shape& shape)
{
    // The same exploration as the meshing's, so that equal lists were meshed alike.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape.Located(TopLoc_Location()), TopAbs_FACE, faces);
    FaceList list;
    list.reserve(static_cast<std::size_t>(faces.Extent()));
    for (int i = 1; i <= faces.Extent(); ++i) {
        list.push_back(faces(i));
    }
    return list;
}

std::size_t ModelSimplifierImpl_ReadingMeshStore::FaceListHash::operator()(const FaceList& faces) const
{
    std::size_t hash = faces.size();
    for (const TopoDS_Shape& face : faces) {
        const std::size_t one = std::hash<const void*>()(face.TShape().get()) ^
                                (static_cast<std::size_t>(face.Location().HashCode(2147483647)) << 1U) ^
                                static_cast<std::size_t>(face.Orientation());
        hash ^= one + 0x9e3779b97f4a7c15ULL + (hash << 6U) + (hash >> 2U);
    }
    return hash;
}

bool ModelSimplifierImpl_ReadingMeshStore::FaceListEqual::operator()(const FaceList& a, const FaceList& b) const
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const TopoDS_Shape& x, const TopoDS_Shape& y) { return x.IsEqual(y); });
}

std::shared_ptr<const ModelSimplifierImpl_ReadingMeshStore::Entries>
ModelSimplifierImpl_ReadingMeshStore::Find(const TopoDS_Shape& shape) const
{
    if (shape.IsNull()) {
        return nullptr;
    }
    const auto found = myEntries.find(FacesOf(shape));
    return found != myEntries.end() ? found->second : nullptr;
}

void ModelSimplifierImpl_ReadingMeshStore::Bind(const TopoDS_Shape& shape,
                                                const std::shared_ptr<const Entries>& entries)
{
    if (!shape.IsNull() && entries) {
        myEntries.emplace(FacesOf(shape), entries);
    }
}

void ModelSimplifierImpl_ReadingMeshStore::Retain(const ModelData_Model& model)
{
    if (myEntries.empty()) {
        return;
    }
    std::unordered_set<const TopoDS_TShape*> bodies;
    std::unordered_set<const TopoDS_TShape*> faces;
    ModelAlgo_BoundingBox::VisitBodies(model, [&](const ModelData_Body& body, const ModelData_Transformation&) {
        const TopoDS_Shape& shape = body.ToOCC();
        if (bodies.insert(shape.TShape().get()).second) {
            for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
                faces.insert(it.Current().TShape().get());
            }
        }
    });
    for (auto it = myEntries.begin(); it != myEntries.end();) {
        const bool inModel = std::all_of(it->first.begin(), it->first.end(), [&faces](const TopoDS_Shape& face) {
            return faces.count(face.TShape().get()) != 0;
        });
        it = inModel ? std::next(it) : myEntries.erase(it);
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
