// Decimation of the triangle sets of one poly representation.
#include "ModelSimplifierImpl_SimplifyPolyRepresentation.hxx"

#include "ModelSimplifierImpl_QuadricDecimator.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

namespace vorna {
namespace internal {

ModelData_PolyRepresentation SimplifyPolyRepresentation(const ModelData_PolyRepresentation& source,
                                                        const ModelSimplifierImpl_DecimationSettings& settings)
{
    ModelData_PolyRepresentation result;
    // One set at a time, so that only one working copy lives at once.
    for (const ModelData_PolyVertexSet& shape : source.Get()) {
        const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
        if (set.IsNull()) {
            result.Add(shape);
            continue;
        }
        ModelData_IndexedTriangleSet welded = set.Clone();
        welded.Merge();
        if (welded.NumberOfFaces() == 0) {
            continue;
        }
        result.Add(ModelSimplifierImpl_QuadricDecimator::Decimate(settings, welded));
    }
    return result;
}

} // namespace internal
} // namespace vorna
