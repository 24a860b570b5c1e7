#include "ModelProjectorImpl_PolyTriangleSets.hxx"
#include "ModelProjectorImpl_RepFinder.hxx"
#include "AdvancedGeomImpl_Assert.hxx"

#include <ModelAlgo/ModelAlgo_MeshSewer.hxx>
#include <ModelData/ModelData_Instance.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace vorna {
namespace internal {

namespace {

bool IsFinite(const ModelData_Point& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

// Gathers the placed triangle sets and their names. The transformation stack grows
// by one on entering any instance and shrinks by one on leaving it, so it is back to
// the identity between roots whatever the scene graph holds.
class ITSWithNamesCollector : public ModelData_Model::VoidElementVisitor
{
public:
    explicit ITSWithNamesCollector(std::shared_ptr<ModelProjector_BodyNameFormer> former)
        : myFormer(std::move(former))
    {
        myStack.emplace_back();
    }

    using ModelData_Model::VoidElementVisitor::VisitEnter;
    using ModelData_Model::VoidElementVisitor::VisitLeave;

    void Visit(const ModelData_Part& part) override
    {
        const ModelData_PolyRepresentation rep = part.PolyRepresentation(ModelProjectorImpl_PolyRepMask);
        if (rep.IsNull()) {
            return;
        }
        const ModelData_PolyShapeList& shapes = rep.Get();
        for (std::size_t i = 0; i < shapes.Size(); ++i) {
            const ModelData_PolyVertexSet& shape = shapes.Element(i);
            if (shape.IsNull() || shape.TypeId() != ModelData_IndexedTriangleSet::GetTypeId()) {
                continue;
            }
            const ModelData_IndexedTriangleSet sewn = ModelAlgo_MeshSewer().Perform(ModelData_IndexedTriangleSet::Cast(shape));
            Sets.push_back(Placed(sewn, myStack.back()));
            Names.push_back(myFormer->FormPolyBodyName(part, i));
        }
    }

    bool VisitEnter(const ModelData_Instance& instance) override
    {
        myStack.push_back(myStack.back().Multiplied(instance.Transformation()));
        return true;
    }

    void VisitLeave(const ModelData_Instance&) override
    {
        VORNA_ASSERT(myStack.size() > 1);
        myStack.pop_back();
    }

    std::size_t Depth() const { return myStack.size(); }

    std::vector<Base_String> Names;
    std::vector<ModelData_IndexedTriangleSet> Sets;

private:
    // Coordinates placed by the transformation and the faces whose three corners are finite.
    static ModelData_IndexedTriangleSet Placed(const ModelData_IndexedTriangleSet& set,
                                               const ModelData_Transformation& trsf)
    {
        std::vector<ModelData_Point> points(set.Coordinates());
        const bool identity = trsf.IsIdentity();
        for (ModelData_Point& p : points) {
            if (!identity) {
                p.Transform(trsf);
            }
        }
        const std::vector<int>& corners = set.CoordinateIndices();
        std::vector<int> indices;
        indices.reserve(corners.size());
        for (std::size_t f = 0; f + 2 < corners.size(); f += 3) {
            const int i0 = corners[f], i1 = corners[f + 1], i2 = corners[f + 2];
            if (IsFinite(points[static_cast<std::size_t>(i0)]) && IsFinite(points[static_cast<std::size_t>(i1)])
                && IsFinite(points[static_cast<std::size_t>(i2)])) {
                indices.insert(indices.end(), {i0, i1, i2});
            }
        }
        ModelData_IndexedTriangleSet placed;
        placed.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
        return placed;
    }

    std::vector<ModelData_Transformation> myStack;
    std::shared_ptr<ModelProjector_BodyNameFormer> myFormer;
};

std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

} // namespace

ModelProjectorImpl_PolyTriangleSets ModelProjectorImpl_CollectTriangleSetsWithNames(
    const ModelData_Model& model, const std::shared_ptr<ModelProjector_BodyNameFormer>& former)
{
    VORNA_ASSERT(former != nullptr);
    ITSWithNamesCollector collector(former);
    model.Accept(collector);
    VORNA_ASSERT(collector.Depth() == 1);
    ModelProjectorImpl_PolyTriangleSets record;
    record.BodyNames = std::move(collector.Names);
    record.TriangleSets = std::move(collector.Sets);
    record.Model = model;
    return record;
}

std::vector<ModelProjectorImpl_PolyEdgeList> ModelProjectorImpl_BuildPolyEdges(
    const std::vector<ModelData_IndexedTriangleSet>& sets)
{
    std::vector<ModelProjectorImpl_PolyEdgeList> lists(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const ModelData_IndexedTriangleSet& set = sets[s];
        const std::vector<int>& corners = set.CoordinateIndices();
        const std::vector<ModelData_Point>& points = set.Coordinates();
        ModelProjectorImpl_PolyEdgeList& edges = lists[s];
        std::unordered_map<std::uint64_t, std::size_t> positions;
        positions.reserve(corners.size());
        edges.reserve(corners.size() / 2);
        const std::size_t faceCount = corners.size() / 3;
        for (std::size_t f = 0; f < faceCount; ++f) {
            const int* c = corners.data() + 3 * f;
            static constexpr int theSides[3][2] = {{0, 1}, {0, 2}, {1, 2}};
            for (const auto& side : theSides) {
                const auto i = static_cast<std::uint32_t>(c[side[0]]);
                const auto j = static_cast<std::uint32_t>(c[side[1]]);
                const std::uint32_t a = std::max(i, j), b = std::min(i, j);
                const auto inserted = positions.emplace(EdgeKey(a, b), edges.size());
                if (inserted.second) {
                    ModelProjectorImpl_PolyEdgeHandle edge = new ModelProjectorImpl_PolyEdge();
                    edge->Start = points[i];
                    edge->End = points[j];
                    edge->BodyIndex = s;
                    edge->A = a;
                    edge->B = b;
                    edge->Set = &set;
                    edges.push_back(edge);
                }
                edges[inserted.first->second]->Triangles.push_back(static_cast<int>(f));
            }
        }
    }
    return lists;
}

} // namespace internal
} // namespace vorna
