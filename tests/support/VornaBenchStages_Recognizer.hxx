// The approximate parametric recognizer's stages as the recognizer benchmark times them on
// one shell, behind public and OCCT types: the voxelisation, the shell context, region
// growing from every planar seed and the whole refit.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_RECOGNIZER_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_RECOGNIZER_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorna {
namespace bench {

// Voxelises the triangle sets on a grid of `resolution` cells along the longest side
// (`concurrency` off quantises on the calling thread); returns the number of cells.
std::size_t VoxelizeMeshes(const std::vector<ModelData_IndexedTriangleSet>& sets, unsigned int resolution,
                           bool concurrency);

// The recognizer's context of one closed shell (blend pass, adjacency, meshing and voxel
// grid, face descriptors), built on construction.
class RecognizerShellContext
{
public:
    explicit RecognizerShellContext(const TopoDS_Shape& shell);
    ~RecognizerShellContext();
    RecognizerShellContext(const RecognizerShellContext&) = delete;
    RecognizerShellContext& operator=(const RecognizerShellContext&) = delete;

    // The faces left to fit.
    std::size_t WorkListSize() const;
    // Grows the region of every planar face of the work list; returns the faces of all
    // regions together.
    std::size_t GrowPlanarRegions();

private:
    struct Impl;
    std::unique_ptr<Impl> myImpl;
};

// The whole refit of one closed shell (context, fitting loop with its cuts, remaining
// faces); returns the number of solids it gives.
std::size_t ReplaceClosedShellSolidCount(const TopoDS_Shape& shell);

} // namespace bench
} // namespace vorna

#endif
