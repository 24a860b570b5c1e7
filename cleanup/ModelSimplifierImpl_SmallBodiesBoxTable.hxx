// The body box table of small-bodies removal: a box per (body, accumulated
// transformation) of every body occurrence, and the set of occurrences to keep.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOXTABLE_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESBOXTABLE_HXX

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_Shape.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace vorna {
namespace internal {

// A body occurrence: the body and the accumulated transformation it is placed with.
struct ModelSimplifierImpl_SmallBodiesKey
{
    ModelData_Shape Body;
    ModelData_Transformation Transformation;

    // Same shape (topology, location and orientation) and equal transformation entries.
    bool operator==(const ModelSimplifierImpl_SmallBodiesKey& other) const
    {
        return Body == other.Body && Transformation == other.Transformation;
    }
};

// Hashes the shape and the transformation's entries, so that the occurrences of one
// body under many placements spread over the buckets; consistent with operator==.
struct ModelSimplifierImpl_SmallBodiesKeyHash
{
    std::size_t operator()(const ModelSimplifierImpl_SmallBodiesKey& key) const;
};

// A table record: the occurrence's box (world or local) and the order in which the
// occurrence was first met, which makes the processing order reproducible.
struct ModelSimplifierImpl_SmallBodiesRecord
{
    ModelData_Box Box;
    std::size_t Order = 0;
};

using ModelSimplifierImpl_SmallBodiesBoxTable = std::unordered_map<
    ModelSimplifierImpl_SmallBodiesKey, ModelSimplifierImpl_SmallBodiesRecord, ModelSimplifierImpl_SmallBodiesKeyHash,
    std::equal_to<ModelSimplifierImpl_SmallBodiesKey>,
    Base_Allocator<std::pair<const ModelSimplifierImpl_SmallBodiesKey, ModelSimplifierImpl_SmallBodiesRecord>>>;

using ModelSimplifierImpl_SmallBodiesKeepSet =
    std::unordered_set<ModelSimplifierImpl_SmallBodiesKey, ModelSimplifierImpl_SmallBodiesKeyHash,
                       std::equal_to<ModelSimplifierImpl_SmallBodiesKey>,
                       Base_Allocator<ModelSimplifierImpl_SmallBodiesKey>>;

} // namespace internal
} // namespace vorna

#endif
