// A solid voxel grid of a closed shell, built from its triangle mesh.
#ifndef VORNA_ADVANCEDGEOMIMPL_MESHVOXELIZER_HXX
#define VORNA_ADVANCEDGEOMIMPL_MESHVOXELIZER_HXX

#include "ModelSimplifierImpl_Array3D.hxx"

#include <Base/Base_Allocator.hxx>
#include <ModelAlgo/ModelAlgo_BRepMesher.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna {
namespace internal {

struct MeshVoxelizerParameters
{
    ModelAlgo_BRepMesherParameters::Granularity Granularity = ModelAlgo_BRepMesherParameters::Coarse;
    // Voxels spanned by the longest extent of the mesh (before the margins).
    unsigned int Resolution = 128;
};

// Coordinates are quantised to integers with 65536 sub-steps per voxel, so that triangles
// are rasterised into voxel columns with exact integer tests (three projections, one per
// axis, flag the voxels where a column enters or leaves the solid); the inside is then
// filled by parity along x. One mapping and one grid cover every triangle set of the mesh.
//
// Grid values: 2, 4, 8 mark an entry along x, y, z (a triangle whose normal component
// along the axis is <= 0 crosses the voxel's column there), 16, 32, 64 an exit, 32768 a
// voxel filled as inside. A voxel is occupied when its value is not 0.
class AdvancedGeomImpl_MeshVoxelizer
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    static constexpr unsigned short THE_X_ENTRY = 2, THE_Y_ENTRY = 4, THE_Z_ENTRY = 8;
    static constexpr unsigned short THE_X_EXIT = 16, THE_Y_EXIT = 32, THE_Z_EXIT = 64;
    static constexpr unsigned short THE_INSIDE = 32768;
    static constexpr std::int64_t THE_SUBSTEPS = 65536;

    // Meshes the shell with the core's mesher (one oriented set per shell) and voxelises
    // every triangle set. Mesher exceptions and allocation failures propagate. A
    // resolution of 0 throws std::invalid_argument.
    AdvancedGeomImpl_MeshVoxelizer(const TopoDS_Shape& shell, const MeshVoxelizerParameters& parameters);
    // Voxelises the given triangle sets. `allowConcurrency` off runs the vertex
    // quantisation on the calling thread (the grid is the same either way).
    AdvancedGeomImpl_MeshVoxelizer(const std::vector<ModelData_IndexedTriangleSet>& sets, unsigned int resolution,
                                   bool allowConcurrency = true);

    // The grid; extents 0 when the mesh had no triangle.
    const ModelSimplifierImpl_Array3D<unsigned short>& GetVoxels() const { return myGrid; }

    double OffsetX() const { return myOffset[0]; }
    double OffsetY() const { return myOffset[1]; }
    double OffsetZ() const { return myOffset[2]; }
    double Offset(int axis) const { return myOffset[axis]; }
    // Quantised units per model unit; 0 when the mesh had no triangle.
    double Scale() const { return myScale; }
    // Edge of one voxel in model units (65536 / scale); 0 when the mesh had no triangle.
    double CellSize() const { return myCellSize; }
    unsigned int Resolution() const { return myResolution; }
    std::size_t Extent(int axis) const { return myGrid.shape()[axis]; }

    // True when the point falls in a voxel of the grid whose value is not 0.
    bool IsOccupied(const gp_Pnt& point) const;

private:
    void Voxelize(const std::vector<ModelData_IndexedTriangleSet>& sets, bool allowConcurrency);

    // Quantised coordinate: c * scale + offset, computed as (c - origin) * scale + margin.
    double myOffset[3] = {0.0, 0.0, 0.0};
    double myOrigin[3] = {0.0, 0.0, 0.0};
    double myMargin[3] = {0.0, 0.0, 0.0};
    double myScale = 0.0;
    ModelSimplifierImpl_Array3D<unsigned short> myGrid;
    double myCellSize = 0.0;
    unsigned int myResolution = 0;
};

// The voxelizer of one closed shell with the recognizer's settings (coarse mesh,
// resolution 128).
std::unique_ptr<AdvancedGeomImpl_MeshVoxelizer> BuildVoxelGrid(const TopoDS_Shape& shell);

} // namespace internal
} // namespace vorna

#endif
