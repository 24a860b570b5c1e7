// Hash of a body occurrence.
#include "ModelSimplifierImpl_SmallBodiesBoxTable.hxx"

#include <boost/functional/hash.hpp>

namespace vorna {
namespace internal {

std::size_t ModelSimplifierImpl_SmallBodiesKeyHash::operator()(const ModelSimplifierImpl_SmallBodiesKey& key) const
{
    std::size_t seed = ModelData_OrientedShapeHash()(key.Body);
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 4; ++col) {
            // Adding zero turns -0.0 into +0.0: the two compare equal and must hash alike.
            boost::hash_combine(seed, key.Transformation.Value(row, col) + 0.0);
        }
    }
    return seed;
}

} // namespace internal
} // namespace vorna
