// Decimation of the triangle sets of one poly representation.
#include "ModelSimplifierImpl_SimplifyPolyRepresentation.hxx"

#include "ModelSimplifierImpl_QuadricDecimator.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <utility>

namespace vorna {
namespace internal {

ModelData_PolyRepresentation SimplifyPolyRepresentation(const ModelData_PolyRepresentation& source,
                                                        const ModelSimplifierImpl_DecimationSettings& settings)
{
    ModelData_PolyRepresentation result;
    // One set at a time, so that only one working copy lives at once; the decimator
    // releases it as soon as it has loaded it.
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
        // A decimated set keeps at least a tetrahedron per piece; should one still come
        // back without faces, it is dropped like an empty input set.
        const ModelData_IndexedTriangleSet decimated =
            ModelSimplifierImpl_QuadricDecimator::Decimate(settings, std::move(welded));
        if (decimated.NumberOfFaces() > 0) {
            result.Add(decimated);
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
