// The quadric decimator at a target ratio no degree of the public parameters gives, as the
// mesh decimation benchmark's error table uses it.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_MESHDECIMATION_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_MESHDECIMATION_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>

namespace vorna {
namespace bench {

// Decimates a copy of `mesh` with the settings `parameters` give for its box, except that
// the run ends once live / initial faces fall below `targetRatio`.
ModelData_IndexedTriangleSet DecimateToRatio(const ModelData_IndexedTriangleSet& mesh,
                                             const ModelSimplifier_MeshSimplifierParameters& parameters,
                                             double targetRatio);

} // namespace bench
} // namespace vorna

#endif
