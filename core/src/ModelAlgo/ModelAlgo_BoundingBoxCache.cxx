#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Model.hxx>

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

class ModelAlgo_BoundingBoxCache::Impl
{
public:
    // The box that Compute adds for the key: infinite when nothing can be measured.
    std::unordered_map<CacheKey, ModelData_Box, CacheKeyHash> Boxes;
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
        ModelAlgo_BoundingBox::ComputeWithoutCache(shape, trsf, measured);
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
