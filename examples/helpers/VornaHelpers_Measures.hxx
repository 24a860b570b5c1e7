// Measures that the example program and the benchmarks print about their results.
#ifndef VORNA_HELPERS_MEASURES_HXX
#define VORNA_HELPERS_MEASURES_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

namespace vorna {
namespace helpers {

// The largest distance from the samples of `from` (every vertex and every face centroid)
// to the surface of `to`; 0 when both are empty, infinite when only one is.
double OneSidedDistance(const ModelData_IndexedTriangleSet& from, const ModelData_IndexedTriangleSet& to);

// The sampled symmetric Hausdorff distance between two meshes.
double SampledHausdorff(const ModelData_IndexedTriangleSet& a, const ModelData_IndexedTriangleSet& b);

} // namespace helpers
} // namespace vorna

#endif
