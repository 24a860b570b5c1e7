// A three-dimensional array whose storage comes from the kit's allocation functions.
#ifndef VORNA_MODELSIMPLIFIERIMPL_ARRAY3D_HXX
#define VORNA_MODELSIMPLIFIERIMPL_ARRAY3D_HXX

#include <Base/Base_Allocator.hxx>

#include <boost/multi_array.hpp>

namespace vorna {
namespace internal {

// Indexed (x, y, z) with the last index varying fastest (row-major), index bases 0;
// shape()[k] is the extent on axis k.
template <typename T>
using ModelSimplifierImpl_Array3D = boost::multi_array<T, 3, Base_Allocator<T>>;

} // namespace internal
} // namespace vorna

#endif
