#include "ModelProjectorImpl_PolyTriangleSets.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_PolyModelBox.hxx"
#include "ModelProjectorImpl_RepFinder.hxx"

#include <Base/Base_Assert.hxx>
#include <ModelAlgo/ModelAlgo_MeshSewer.hxx>
#include <ModelData/ModelData_Instance.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    explicit ITSWithNamesCollector(std::shared_ptr<ModelProjector_BodyNameFormer> former) : myFormer(std::move(former))
    {
        // This bottom entry serves parts that stand at a root with no instance above them, so
        // back() is valid for every part.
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
            // Welded within a fraction of the set's size, less its stray vertices, so
            // that one far vertex does not weld the rest into nothing.
            const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
            ModelAlgo_MeshSewer sewer;
            sewer.SetTolerance(ModelAlgo_MeshSewer::THE_RELATIVE_TOLERANCE *
                               ModelProjectorImpl_RobustModelBox({set}).Size);
            const ModelData_IndexedTriangleSet sewn = sewer.Perform(set);
            Sets.push_back(Placed(sewn, myStack.back()));
            Names.push_back(myFormer->FormPolyBodyName(part, i));
        }
    }

    bool VisitEnter(const ModelData_Instance& instance) override
    {
        // Extends the parent's accumulated transformation instead of replacing it: an instance
        // that moves by 5 along X inside one that moves by 10 places its parts at 15.
        myStack.push_back(myStack.back().Multiplied(instance.Transformation()));
        return true;
    }

    void VisitLeave(const ModelData_Instance&) override
    {
        // The bottom entry must outlive the walk, so each leave needs a matching enter.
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
        // Works on a copy of the points and keeps all of them, even those that are not finite, so
        // the corner indices stay valid without renumbering.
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
        // Takes whole triples only: with 7 indices f runs over 0 and 3, and the last index is
        // ignored. Adding 2 to f, rather than subtracting 2 from the unsigned size, keeps an empty
        // list from wrapping round.
        for (std::size_t f = 0; f + 2 < corners.size(); f += 3) {
            const int i0 = corners[f], i1 = corners[f + 1], i2 = corners[f + 2];
            // The check follows the placing because a finite coordinate can overflow under a
            // transformation. One NaN or infinite corner drops the whole face.
            if (IsFinite(points[static_cast<std::size_t>(i0)]) && IsFinite(points[static_cast<std::size_t>(i1)]) &&
                IsFinite(points[static_cast<std::size_t>(i2)])) {
                indices.insert(indices.end(), {i0, i1, i2});
            }
        }
        ModelData_IndexedTriangleSet placed;
        // When every face was dropped, the set still becomes a body without triangles, which keeps
        // sets and names in step.
        placed.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
        return placed;
    }

    std::vector<ModelData_Transformation> myStack;
    std::shared_ptr<ModelProjector_BodyNameFormer> myFormer;
};

} // namespace

ModelProjectorImpl_PolyTriangleSets
ModelProjectorImpl_CollectTriangleSetsWithNames(const ModelData_Model& model,
                                                const std::shared_ptr<ModelProjector_BodyNameFormer>& former)
{
    VORNA_ASSERT(former != nullptr);
    ITSWithNamesCollector collector(former);
    model.Accept(collector);
    // A depth of 1 means that every instance entered was also left, with only the starting entry
    // remaining.
    VORNA_ASSERT(collector.Depth() == 1);
    ModelProjectorImpl_PolyTriangleSets record;
    record.BodyNames = std::move(collector.Names);
    record.TriangleSets = std::move(collector.Sets);
    record.Model = model;
    return record;
}

// Sorts the sides of all faces into buckets by smaller vertex index, then merges equal sides
// within each bucket. Faces (0, 1, 2) and (0, 2, 3) have six sides and give five edges, 0-1, 0-2,
// 0-3, 1-2 and 2-3, where 0-2 lists faces 0 and 1. Each task fills only its own list.
std::vector<ModelProjectorImpl_PolyEdgeList>
ModelProjectorImpl_BuildPolyEdges(const std::vector<ModelData_IndexedTriangleSet>& sets, bool allowConcurrency)
{
    std::vector<ModelProjectorImpl_PolyEdgeList> lists(sets.size());
    AdvancedGeomImpl_ParallelFor(allowConcurrency, sets.size(), [&](std::size_t s) {
        const ModelData_IndexedTriangleSet& set = sets[s];
        const std::vector<int>& corners = set.CoordinateIndices();
        const std::vector<ModelData_Point>& points = set.Coordinates();
        const std::size_t faceCount = corners.size() / 3;
        // The sides bucketed by their smaller vertex index (a counting sort, stable in
        // face and side order), so that equal sides meet without hashing.
        struct Side
        {
            std::uint32_t A; // the larger index
            std::uint32_t Face;
            std::uint8_t First; // corner of the side's start
            std::uint8_t Second;
        };
        static constexpr std::uint8_t theSides[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        // Counts are stored one place up, so that after the running sum bucket b spans offsets[b]
        // to offsets[b + 1]; this is why there is one entry more than there are points.
        std::vector<std::size_t> offsets(points.size() + 1, 0);
        for (std::size_t f = 0; f < faceCount; ++f) {
            const int* c = corners.data() + 3 * f;
            for (const auto& side : theSides) {
                ++offsets[static_cast<std::size_t>(std::min(c[side[0]], c[side[1]])) + 1];
            }
        }
        // For faces (0, 1, 2) and (0, 2, 3) the counts 0, 4, 1, 1, 0 become 0, 4, 5, 6, 6: bucket
        // 0 holds sides 0 to 3, and bucket 3 is empty.
        for (std::size_t v = 0; v < points.size(); ++v) {
            offsets[v + 1] += offsets[v];
        }
        std::vector<Side> sides(3 * faceCount);
        {
            // Filling advances these positions, so they are a copy; the original offsets are still
            // needed as bucket limits below. The last offset starts no bucket and is left out.
            std::vector<std::size_t> fill(offsets.begin(), offsets.end() - 1);
            for (std::size_t f = 0; f < faceCount; ++f) {
                const int* c = corners.data() + 3 * f;
                for (const auto& side : theSides) {
                    const int i = c[side[0]], j = c[side[1]];
                    sides[fill[static_cast<std::size_t>(std::min(i, j))]++] = {
                        static_cast<std::uint32_t>(std::max(i, j)), static_cast<std::uint32_t>(f), side[0], side[1]};
                }
            }
        }
        ModelProjectorImpl_PolyEdgeList& edges = lists[s];
        // In a closed mesh each edge belongs to two faces, so 12 triangles give 18 edges. An open
        // mesh has more, and the list then grows.
        edges.reserve(3 * faceCount / 2 + 1);
        for (std::size_t b = 0; b < points.size(); ++b) {
            // Edges before this position have a different smaller index and cannot match, so the
            // search covers only the few edges of the current vertex.
            const std::size_t bucketStart = edges.size();
            for (std::size_t k = offsets[b]; k < offsets[b + 1]; ++k) {
                const Side& side = sides[k];
                ModelProjectorImpl_PolyEdge* edge = nullptr;
                for (std::size_t e = bucketStart; e < edges.size(); ++e) {
                    // Comparing the larger index is enough, as all edges searched here share the
                    // smaller index b.
                    if (edges[e]->A == side.A) {
                        edge = edges[e].get();
                        break;
                    }
                }
                if (!edge) {
                    // The ends follow the corner order of the first face, not the index order: if
                    // its corners 0 and 1 are vertices 5 and 2, Start is point 5 although B is 2.
                    const int* c = corners.data() + 3 * static_cast<std::size_t>(side.Face);
                    ModelProjectorImpl_PolyEdgeHandle created = new ModelProjectorImpl_PolyEdge();
                    created->Start = points[static_cast<std::size_t>(c[side.First])];
                    created->End = points[static_cast<std::size_t>(c[side.Second])];
                    created->BodyIndex = s;
                    created->A = side.A;
                    created->B = static_cast<std::uint32_t>(b);
                    created->Set = &set;
                    // The plain pointer is taken before the handle is moved into the list, since
                    // the handle is empty afterwards; the list then keeps the edge alive.
                    edge = created.get();
                    edges.push_back(std::move(created));
                }
                // The sort kept the face order, so the numbers are appended in ascending order,
                // and the first two entries, which the edge angle is based on, do not depend on
                // threading.
                edge->Triangles.push_back(static_cast<int>(side.Face));
            }
        }
    });
    return lists;
}

} // namespace internal
} // namespace vorna
