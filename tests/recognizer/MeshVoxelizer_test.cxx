// The mesh voxelizer: grid extents and flags on a box, one mapping over several sets,
// the same grid with concurrency on and off, and empty or bad input.
#include "AdvancedGeomImpl_MeshVoxelizer.hxx"

#include "RecognizerTestSupport.hxx"

#include <ModelAlgo/ModelAlgo_BRepMesher.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace vorna;
using namespace vorna::internal;

namespace {

using Voxelizer = AdvancedGeomImpl_MeshVoxelizer;
using Voxel = unsigned short;

ModelData_IndexedTriangleSet MeshOf(const TopoDS_Shape& shape)
{
    const ModelData_PolyShapeList list =
        ModelAlgo_BRepMesher(ModelAlgo_BRepMesherParameters(ModelAlgo_BRepMesherParameters::Coarse, true))
            .Compute(ModelData_Body::Create(ModelData_Shape(shape)));
    return ModelData_IndexedTriangleSet::Cast(list.Element(0));
}

} // namespace

TEST(RecognizerVoxelizer, BoxGridExtentsFlagsAndFill)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    TopExp_Explorer shells(box, TopAbs_SHELL);
    const std::unique_ptr<Voxelizer> voxelizer = BuildVoxelGrid(shells.Current());
    const ModelSimplifierImpl_Array3D<unsigned short>& grid = voxelizer->GetVoxels();
    ASSERT_EQ(grid.shape()[0], 125u);
    ASSERT_EQ(grid.shape()[1], 75u);
    ASSERT_EQ(grid.shape()[2], 50u);
    EXPECT_NEAR(voxelizer->CellSize(), 100.0 / (0.95 * 128), 1e-9);

    // The last occupied x index is 124; the corner voxel is empty; the centre is filled.
    std::size_t lastX = 0;
    for (std::size_t x = 0; x < grid.shape()[0]; ++x) {
        if (grid[x][37][25] != 0) {
            lastX = x;
        }
    }
    EXPECT_EQ(lastX, 124u);
    EXPECT_EQ(grid[0][0][0], 0);
    EXPECT_EQ(grid[62][37][25], Voxel(Voxelizer::THE_INSIDE));
    // The x = 0 face enters along x, the x = 100 face leaves: both filled, nothing before.
    std::size_t firstX = grid.shape()[0];
    for (std::size_t x = 0; x < grid.shape()[0] && firstX == grid.shape()[0]; ++x) {
        if (grid[x][37][25] != 0) {
            firstX = x;
        }
    }
    EXPECT_EQ(grid[firstX][37][25], Voxel(Voxelizer::THE_X_ENTRY | Voxelizer::THE_INSIDE));
    EXPECT_EQ(grid[lastX][37][25], Voxel(Voxelizer::THE_X_EXIT | Voxelizer::THE_INSIDE));
    // The top face is edge-on along x and y: it flags z exits only.
    std::size_t topZ = 0;
    for (std::size_t z = 0; z < grid.shape()[2]; ++z) {
        if (grid[62][37][z] != 0) {
            topZ = z;
        }
    }
    EXPECT_EQ(grid[62][37][topZ], Voxel(Voxelizer::THE_Z_EXIT | Voxelizer::THE_INSIDE));

    EXPECT_TRUE(voxelizer->IsOccupied(gp_Pnt(50, 30, 20)));
    EXPECT_FALSE(voxelizer->IsOccupied(gp_Pnt(-5, 30, 20)));
    EXPECT_FALSE(voxelizer->IsOccupied(gp_Pnt(50, 30, 1e300)));
}

TEST(RecognizerVoxelizer, OneMappingOverEverySetAndTheSameGridWithConcurrencyOff)
{
    const ModelData_IndexedTriangleSet first = MeshOf(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    const ModelData_IndexedTriangleSet second = MeshOf(BRepPrimAPI_MakeBox(gp_Pnt(30, 0, 0), 10, 10, 10).Shape());
    const Voxelizer both({first, second}, 64, true);
    // Both boxes are in the grid, not only the last set's.
    EXPECT_TRUE(both.IsOccupied(gp_Pnt(5, 5, 5)));
    EXPECT_TRUE(both.IsOccupied(gp_Pnt(35, 5, 5)));
    EXPECT_FALSE(both.IsOccupied(gp_Pnt(20, 5, 5)));
    EXPECT_NEAR(both.CellSize(), 40.0 / (0.95 * 64), 1e-9);

    const Voxelizer serial({first, second}, 64, false);
    const ModelSimplifierImpl_Array3D<unsigned short>& a = both.GetVoxels();
    const ModelSimplifierImpl_Array3D<unsigned short>& b = serial.GetVoxels();
    ASSERT_TRUE(std::equal(a.shape(), a.shape() + 3, b.shape()));
    EXPECT_TRUE(std::equal(a.data(), a.data() + a.num_elements(), b.data()));
}

TEST(RecognizerVoxelizer, EmptyAndBadInput)
{
    const Voxelizer empty(std::vector<ModelData_IndexedTriangleSet>{}, 128);
    EXPECT_EQ(empty.GetVoxels().num_elements(), 0u);
    EXPECT_EQ(empty.CellSize(), 0.0);
    EXPECT_FALSE(empty.IsOccupied(gp_Pnt(0, 0, 0)));
    const Voxelizer noTriangles({ModelData_IndexedTriangleSet()}, 128);
    EXPECT_EQ(noTriangles.GetVoxels().num_elements(), 0u);

    EXPECT_THROW(Voxelizer(std::vector<ModelData_IndexedTriangleSet>{}, 0), std::invalid_argument);
    ModelData_IndexedTriangleSet bad;
    const ModelData_Point points[3] = {{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<double>::quiet_NaN(), 0}};
    const int indices[3] = {0, 1, 2};
    bad.AddCoordinates(points, 3, indices, 3);
    EXPECT_THROW(Voxelizer({bad}, 128), std::invalid_argument);
}
