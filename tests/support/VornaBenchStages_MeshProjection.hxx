// The mesh projection generator as the benchmarks time it, behind public and OCCT types.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_MESHPROJECTION_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_MESHPROJECTION_HXX

#include <ModelData/ModelData_Curve2d.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <gp_Dir.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace bench {

// The generator's drawing of `model` on the plane through the origin normal to
// `direction` (load, projection and result; parameters at their defaults but the
// concurrency): the drawn curves, shared with the result they belong to.
std::shared_ptr<const std::vector<ModelData_Curve2d>> ProjectMesh(const ModelData_Model& model, bool concurrency,
                                                                  const gp_Dir& direction);

} // namespace bench
} // namespace vorna

#endif
