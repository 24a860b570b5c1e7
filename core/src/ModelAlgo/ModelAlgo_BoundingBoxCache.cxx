#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <BRepBndLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_TShape.hxx>

#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace vorna {

namespace {

// Adds the transformation's entries to a hash seed.
void HashTransformation(const ModelData_Transformation& trsf, std::size_t& seed)
{
    seed ^= ModelData_TransformationHash()(trsf) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

struct CacheKey
{
    ModelData_Shape Shape;
    ModelData_Transformation Transformation;

    bool operator==(const CacheKey& other) const
    {
        return Shape == other.Shape && Transformation == other.Transformation;
    }
};

// The shape's hash combined with the transformation's entries, consistent with operator==.
struct CacheKeyHash
{
    std::size_t operator()(const CacheKey& key) const
    {
        std::size_t seed = ModelData_OrientedShapeHash()(key.Shape);
        HashTransformation(key.Transformation, seed);
        return seed;
    }
};

// Placed faces by topological identity (a face's box does not depend on its orientation)
// and placement entries.
struct PlacedFaceHash
{
    std::size_t operator()(const ModelAlgo_BoundingBox::PlacedFace& face) const
    {
        std::size_t seed = static_cast<std::size_t>(face.Face.HashCode(2147483647));
        HashTransformation(face.Placement, seed);
        return seed;
    }
};
struct PlacedFaceEqual
{
    bool operator()(const ModelAlgo_BoundingBox::PlacedFace& a, const ModelAlgo_BoundingBox::PlacedFace& b) const
    {
        return a.Face.IsSame(b.Face) && a.Placement == b.Placement;
    }
};

thread_local ModelAlgo_BoundingBoxCache* theCurrentCache = nullptr;

// Erases the entries of a map whose key `keep` refuses.
template <typename Map, typename Keep>
void EraseUnless(Map& map, const Keep& keep)
{
    for (auto it = map.begin(); it != map.end();) {
        if (keep(it->first)) {
            ++it;
        } else {
            it = map.erase(it);
        }
    }
}

} // namespace

// Shape boxes, and the boxes of their placed faces: a body that a tool rebuilt from some
// of its faces (internal faces removed, a hole filled) is measured from the boxes of the
// faces it kept, and only its new faces are measured.
class ModelAlgo_BoundingBoxCache::Impl : public ModelAlgo_BoundingBox::FaceBoxes
{
public:
    const Bnd_Box& FaceBox(const ModelAlgo_BoundingBox::PlacedFace& face) override
    {
        auto found = Faces.find(face);
        if (found == Faces.end()) {
            found = Faces.emplace(face, ModelAlgo_BoundingBox::FaceBox(face)).first;
        }
        return found->second;
    }

    // The box that Compute adds for the key: infinite when nothing can be measured.
    std::unordered_map<CacheKey, ModelData_Box, CacheKeyHash> Boxes;
    std::unordered_map<ModelAlgo_BoundingBox::PlacedFace, Bnd_Box, PlacedFaceHash, PlacedFaceEqual> Faces;
    // What no placement changes, found once per shape for all its placements.
    std::unordered_map<ModelData_Shape, ModelAlgo_BoundingBox::ShapeFacts, ModelData_OrientedShapeHash> Facts;
    std::size_t Computations = 0;
};

ModelAlgo_BoundingBoxCache::ModelAlgo_BoundingBoxCache() : myImpl(new Impl()) {}

ModelAlgo_BoundingBoxCache::~ModelAlgo_BoundingBoxCache() = default;

void ModelAlgo_BoundingBoxCache::Compute(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                         ModelData_Box& box)
{
    if (shape.IsNull()) {
        return;
    }
    CacheKey key{shape, trsf};
    auto found = myImpl->Boxes.find(key);
    if (found == myImpl->Boxes.end()) {
        auto facts = myImpl->Facts.find(shape);
        if (facts == myImpl->Facts.end()) {
            facts = myImpl->Facts.emplace(shape, ModelAlgo_BoundingBox::Facts(shape)).first;
        }
        ModelData_Box measured;
        ModelAlgo_BoundingBox::ComputeWithoutCache(shape, facts->second, trsf, measured, myImpl.get());
        ++myImpl->Computations;
        found = myImpl->Boxes.emplace(std::move(key), measured).first;
    }
    // An infinite box (nothing measured) leaves `box` unchanged.
    box.Add(found->second);
}

std::size_t ModelAlgo_BoundingBoxCache::Size() const
{
    return myImpl->Boxes.size();
}

std::size_t ModelAlgo_BoundingBoxCache::NumberOfComputations() const
{
    return myImpl->Computations;
}

void ModelAlgo_BoundingBoxCache::Clear()
{
    myImpl->Boxes.clear();
    myImpl->Faces.clear();
    myImpl->Facts.clear();
}

void ModelAlgo_BoundingBoxCache::Retain(const ModelData_Model& model)
{
    if (model.IsNull()) {
        Clear();
        return;
    }
    std::unordered_set<ModelData_Shape, ModelData_OrientedShapeHash> bodies;
    ModelAlgo_BoundingBox::VisitBodies(
        model, [&bodies](const ModelData_Body& body, const ModelData_Transformation&) { bodies.insert(body); });
    EraseUnless(myImpl->Boxes, [&bodies](const CacheKey& key) { return bodies.count(key.Shape) != 0; });
    EraseUnless(myImpl->Facts, [&bodies](const ModelData_Shape& shape) { return bodies.count(shape) != 0; });
    if (myImpl->Faces.empty()) {
        return;
    }
    // Face boxes are held under every placement a face was measured in: kept while the
    // face itself is still in some body.
    std::unordered_set<const TopoDS_TShape*> faces;
    for (const ModelData_Shape& body : bodies) {
        for (TopExp_Explorer it(body.ToOCC(), TopAbs_FACE); it.More(); it.Next()) {
            faces.insert(it.Current().TShape().get());
        }
    }
    EraseUnless(myImpl->Faces, [&faces](const ModelAlgo_BoundingBox::PlacedFace& face) {
        return faces.count(face.Face.TShape().get()) != 0;
    });
}

std::vector<ModelAlgo_BoundingBoxCache::Occurrence>
ModelAlgo_BoundingBoxCache::MissingBoxes(const ModelData_Model& model) const
{
    std::vector<Occurrence> missing;
    std::unordered_set<CacheKey, CacheKeyHash> listed;
    ModelAlgo_BoundingBox::VisitBodies(model, [&](const ModelData_Body& body, const ModelData_Transformation& trsf) {
        CacheKey key{body, trsf};
        if (myImpl->Boxes.count(key) == 0 && listed.insert(key).second) {
            missing.push_back({key.Shape, key.Transformation});
        }
    });
    return missing;
}

std::vector<ModelAlgo_BoundingBox::PlacedFace>
ModelAlgo_BoundingBoxCache::MissingFaceBoxes(const std::vector<Occurrence>& bodies) const
{
    std::vector<ModelAlgo_BoundingBox::PlacedFace> missing;
    // A face shared by several bodies under one placement is listed once.
    std::unordered_set<ModelAlgo_BoundingBox::PlacedFace, PlacedFaceHash, PlacedFaceEqual> listed;
    std::vector<ModelAlgo_BoundingBox::PlacedFace> faces;
    for (const Occurrence& body : bodies) {
        faces.clear();
        ModelAlgo_BoundingBox::AppendFacesToMeasure(body.Shape, body.Placement, faces);
        for (const ModelAlgo_BoundingBox::PlacedFace& face : faces) {
            if (myImpl->Faces.count(face) == 0 && listed.insert(face).second) {
                missing.push_back(face);
            }
        }
    }
    return missing;
}

void ModelAlgo_BoundingBoxCache::AddBoxes(const std::vector<Occurrence>& occurrences,
                                          const std::vector<ModelData_Box>& boxes)
{
    if (occurrences.size() != boxes.size()) {
        throw std::invalid_argument("ModelAlgo_BoundingBoxCache::AddBoxes: one box per occurrence expected");
    }
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        if (!occurrences[i].Shape.IsNull()) {
            myImpl->Boxes.emplace(CacheKey{occurrences[i].Shape, occurrences[i].Placement}, boxes[i]);
        }
    }
}

void ModelAlgo_BoundingBoxCache::AddFaceBoxes(const std::vector<ModelAlgo_BoundingBox::PlacedFace>& faces,
                                              const std::vector<Bnd_Box>& boxes)
{
    if (faces.size() != boxes.size()) {
        throw std::invalid_argument("ModelAlgo_BoundingBoxCache::AddFaceBoxes: one box per face expected");
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        myImpl->Faces.emplace(faces[i], boxes[i]);
    }
}

ModelAlgo_BoundingBoxCache::Scope::Scope(ModelAlgo_BoundingBoxCache& cache) : myPrevious(theCurrentCache)
{
    theCurrentCache = &cache;
}

ModelAlgo_BoundingBoxCache::Scope::~Scope()
{
    theCurrentCache = myPrevious;
}

ModelAlgo_BoundingBoxCache* ModelAlgo_BoundingBoxCache::Current()
{
    return theCurrentCache;
}

} // namespace vorna
