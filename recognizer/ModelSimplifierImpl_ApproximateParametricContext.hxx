// The working state of one closed shell while the recognizer refits it.
#ifndef VORNA_MODELSIMPLIFIERIMPL_APPROXIMATEPARAMETRICCONTEXT_HXX
#define VORNA_MODELSIMPLIFIERIMPL_APPROXIMATEPARAMETRICCONTEXT_HXX

#include "AdvancedGeomImpl_MeshVoxelizer.hxx"
#include "ModelSimplifierImpl_FaceDescriptor.hxx"
#include "ModelSimplifierImpl_RecognizerFaceMap.hxx"

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Face.hxx>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna {
namespace internal {

// The neighbours of a non-blend face; a face removed from the graph keeps its slot with
// Present false (the map keeps its insertion order).
struct FaceAdjacency
{
    bool Present = true;
    std::vector<TopoDS_Face> Neighbours;
};

struct ApproximateParametricContext
{
    ModelSimplifierImpl_RecognizerFaceMap<FaceAdjacency> Adjacency;
    ModelSimplifierImpl_RecognizerFaceMap<FaceDescriptor> Descriptors;
    // Faces already replaced or consumed (TShape and location; orientation ignored).
    TopTools_MapOfShape Processed;
    std::uint64_t CurrentIndex = 0;
    std::vector<TopoDS_Face> WorkList;
    // The fitted solids in the order they were made.
    std::vector<TopoDS_Shape> Results;
    // Edge of one voxel in model units.
    double CellSize = 0.0;
    std::unique_ptr<AdvancedGeomImpl_MeshVoxelizer> Voxelizer;

    // The neighbours of a face still in the graph; null otherwise.
    const std::vector<TopoDS_Face>* Neighbours(const TopoDS_Shape& face) const
    {
        const FaceAdjacency* entry = Adjacency.Seek(face);
        return entry != nullptr && entry->Present ? &entry->Neighbours : nullptr;
    }
    bool IsProcessed(const TopoDS_Shape& face) const { return Processed.Contains(face); }
};

} // namespace internal
} // namespace vorna

#endif
