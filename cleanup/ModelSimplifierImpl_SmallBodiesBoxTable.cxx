// Hash of a body occurrence.
#include "ModelSimplifierImpl_SmallBodiesBoxTable.hxx"

#include <boost/functional/hash.hpp>

namespace vorna {
namespace internal {

std::size_t ModelSimplifierImpl_SmallBodiesKeyHash::operator()(const ModelSimplifierImpl_SmallBodiesKey& key) const
{
    std::size_t seed = ModelData_OrientedShapeHash()(key.Body);
    boost::hash_combine(seed, ModelData_TransformationHash()(key.Transformation));
    return seed;
}

} // namespace internal
} // namespace vorna
