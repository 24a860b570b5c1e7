#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <BRepBndLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_TShape.hxx>

#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace vorna {

namespace {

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
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 4; ++col) {
                // Adding zero turns -0.0 into +0.0: the two compare equal and must hash alike.
                const std::size_t h = std::hash<double>()(key.Transformation.Value(row, col) + 0.0);
                seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
            }
        }
        return seed;
    }
};

// Placed faces by topological identity: a face's box does not depend on its orientation.
struct FaceHash
{
    std::size_t operator()(const TopoDS_Shape& face) const
    {
        return static_cast<std::size_t>(face.HashCode(2147483647));
    }
};
struct FaceSame
{
    bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsSame(b); }
};

// The bodies of every B-rep part of a model.
class BodyCollector : public ModelData_Model::VoidElementVisitor
{
public:
    using ModelData_Model::VoidElementVisitor::Visit;

    void Visit(const ModelData_Part& part) override
    {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (brep.IsNull()) {
            return;
        }
        for (const ModelData_Body& body : brep.Get()) {
            Bodies.insert(body);
        }
    }

    std::unordered_set<ModelData_Shape, ModelData_OrientedShapeHash> Bodies;
};

thread_local ModelAlgo_BoundingBoxCache* theCurrentCache = nullptr;

} // namespace

// Shape boxes, and the boxes of their placed faces: a body that a tool rebuilt from some
// of its faces (internal faces removed, a hole filled) is measured from the boxes of the
// faces it kept, and only its new faces are measured.
class ModelAlgo_BoundingBoxCache::Impl : public ModelAlgo_BoundingBox::FaceBoxes
{
public:
    const Bnd_Box& FaceBox(const TopoDS_Face& face) override
    {
        auto found = Faces.find(face);
        if (found == Faces.end()) {
            Bnd_Box box;
            BRepBndLib::AddOptimal(face, box, /*useTriangulation*/ false, /*useShapeTolerance*/ false);
            found = Faces.emplace(face, box).first;
        }
        return found->second;
    }

    // The box that Compute adds for the key: infinite when nothing can be measured.
    std::unordered_map<CacheKey, ModelData_Box, CacheKeyHash> Boxes;
    std::unordered_map<TopoDS_Shape, Bnd_Box, FaceHash, FaceSame> Faces;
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
        ModelData_Box measured;
        ModelAlgo_BoundingBox::ComputeWithoutCache(shape, trsf, measured, myImpl.get());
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
}

void ModelAlgo_BoundingBoxCache::Retain(const ModelData_Model& model)
{
    if (model.IsNull()) {
        Clear();
        return;
    }
    BodyCollector collector;
    model.Accept(collector);
    for (auto it = myImpl->Boxes.begin(); it != myImpl->Boxes.end();) {
        if (collector.Bodies.count(it->first.Shape) == 0) {
            it = myImpl->Boxes.erase(it);
        } else {
            ++it;
        }
    }
    if (myImpl->Faces.empty()) {
        return;
    }
    // Face boxes are held under every placement a face was measured in: kept while the
    // face itself is still in some body.
    std::unordered_set<const TopoDS_TShape*> faces;
    for (const ModelData_Shape& body : collector.Bodies) {
        for (TopExp_Explorer it(body.ToOCC(), TopAbs_FACE); it.More(); it.Next()) {
            faces.insert(it.Current().TShape().get());
        }
    }
    for (auto it = myImpl->Faces.begin(); it != myImpl->Faces.end();) {
        if (faces.count(it->first.TShape().get()) == 0) {
            it = myImpl->Faces.erase(it);
        } else {
            ++it;
        }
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
