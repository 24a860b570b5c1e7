// Helpers of the pipeline tests: per-occurrence counts of a model and a snapshot of its
// scene graph and representations, to check that a run leaves its input as it was.
#ifndef VORNA_TESTS_PIPELINETESTSUPPORT_HXX
#define VORNA_TESTS_PIPELINETESTSUPPORT_HXX

#include "VornaOccurrences.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <cstddef>
#include <vector>

namespace vorna {
namespace test {

// The indexed map holds a sub-shape once however often the explorer would meet it: a box gives 12
// edges, although each edge borders two faces. Orientation does not matter, while the same face at
// another location counts again.
inline std::size_t CountSubshapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return static_cast<std::size_t>(map.Extent());
}

// Bodies, B-rep faces and triangles summed over the part occurrences.
struct ModelCounts
{
    std::size_t Occurrences = 0;
    std::size_t Bodies = 0;
    std::size_t Faces = 0;
    std::size_t Triangles = 0;
};

// Gives 0 for a part without a mesh. Vertex sets that are not indexed triangle sets fail the cast
// and add nothing.
inline std::size_t TriangleCount(const ModelData_Part& part)
{
    std::size_t triangles = 0;
    const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Any);
    if (!poly.IsNull()) {
        for (const ModelData_PolyVertexSet& shape : poly.Get()) {
            const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
            if (!set.IsNull()) {
                triangles += set.NumberOfFaces();
            }
        }
    }
    return triangles;
}

inline ModelCounts CountModel(const ModelData_Model& model)
{
    ModelCounts counts;
    for (const Occurrence& occurrence : Occurrences(model)) {
        ++counts.Occurrences;
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        if (!brep.IsNull()) {
            for (const ModelData_Body& body : brep.Get()) {
                ++counts.Bodies;
                counts.Faces += CountSubshapes(body.ToOCC(), TopAbs_FACE);
            }
        }
        counts.Triangles += TriangleCount(occurrence.Part);
    }
    return counts;
}

// What a tool must not change: the parts met, their representations, the bodies' shapes
// (TShape and location) and the triangle sets' sizes.
struct ModelSnapshot
{
    // Addresses are compared as identity, so an equal copy put in place of a part or a shape
    // counts as a change. They mean something only while the model that was recorded is still
    // alive.
    std::vector<const void*> Objects;
    std::vector<std::size_t> Sizes;

    bool operator==(const ModelSnapshot& other) const { return Objects == other.Objects && Sizes == other.Sizes; }
};

inline ModelSnapshot TakeSnapshot(const ModelData_Model& model)
{
    ModelSnapshot snapshot;
    snapshot.Sizes.push_back(model.NumberOfRoots());
    for (const Occurrence& occurrence : Occurrences(model)) {
        snapshot.Objects.push_back(occurrence.Part.ImplHandle().get());
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        snapshot.Objects.push_back(brep.IsNull() ? nullptr : brep.ImplHandle().get());
        if (!brep.IsNull()) {
            for (const ModelData_Body& body : brep.Get()) {
                snapshot.Objects.push_back(body.ToOCC().TShape().get());
                snapshot.Sizes.push_back(CountSubshapes(body.ToOCC(), TopAbs_FACE));
                snapshot.Sizes.push_back(static_cast<std::size_t>(body.ToOCC().Location().HashCode(2147483647)));
            }
        }
        const ModelData_PolyRepresentation poly = occurrence.Part.PolyRepresentation(ModelData_RM_Any);
        snapshot.Objects.push_back(poly.IsNull() ? nullptr : poly.ImplHandle().get());
        snapshot.Sizes.push_back(TriangleCount(occurrence.Part));
    }
    return snapshot;
}

} // namespace test
} // namespace vorna

#endif
