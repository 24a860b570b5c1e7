// The B-rep tools' rule for parts without a B-rep: their meshes pass through unchanged.
#ifndef VORNA_MODELSIMPLIFIERIMPL_PASSMESHESTHROUGH_HXX
#define VORNA_MODELSIMPLIFIERIMPL_PASSMESHESTHROUGH_HXX

#include <ModelData/ModelData_Part.hxx>

namespace vorna {
namespace internal {

// Adds every poly representation of `source` (fine, medium and coarse levels) to
// `result` as it is: the same representation objects, so nothing is copied.
void PassMeshesThrough(const ModelData_Part& source, ModelData_Part& result);

} // namespace internal
} // namespace vorna

#endif
