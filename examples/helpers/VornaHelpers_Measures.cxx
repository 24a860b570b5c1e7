/*
 * Estimates how far two triangle meshes lie apart by sampling one and finding the nearest triangle
 * of the other for each sample. The target goes into a bounding volume tree, which parallel
 * queries then share for reading, each with its own running minimum. Distances stay squared until
 * the largest one is known, and the symmetric measure takes the larger of the two directions.
 */
#include "VornaHelpers_Measures.hxx"

#include <BVH_BinnedBuilder.hxx>
#include <BVH_Distance.hxx>
#include <BVH_Tools.hxx>
#include <BVH_Triangulation.hxx>
#include <OSD_Parallel.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {
namespace helpers {

namespace {

// The squared distance from a point to the nearest triangle of a BVH triangulation.
class PointMeshSquareDistance : public BVH_Distance<double, 3, BVH_Vec3d, BVH_Triangulation<double, 3>>
{
public:
    // The distance to the box is a lower bound for everything inside it, so a node that cannot
    // beat the best distance so far is skipped whole.
    Standard_Boolean RejectNode(const BVH_Vec3d& cornerMin, const BVH_Vec3d& cornerMax, double& metric) const override
    {
        metric = BVH_Tools<double, 3>::PointBoxSquareDistance(myObject, cornerMin, cornerMax);
        return RejectMetric(metric);
    }

    Standard_Boolean Accept(const Standard_Integer index, const double&) override
    {
        const BVH_Vec4i& t = myBVHSet->Elements[index];
        const double d = BVH_Tools<double, 3>::PointTriangleSquareDistance(
            myObject, myBVHSet->Vertices[t.x()], myBVHSet->Vertices[t.y()], myBVHSet->Vertices[t.z()]);
        if (d < myDistance) {
            myDistance = d;
            return Standard_True;
        }
        return Standard_False;
    }
};

} // namespace

double OneSidedDistance(const ModelData_IndexedTriangleSet& from, const ModelData_IndexedTriangleSet& to)
{
    // Emptiness is judged by faces, so a set with points but no triangles counts as empty.
    if (to.NumberOfFaces() == 0 || from.NumberOfFaces() == 0) {
        return from.NumberOfFaces() == to.NumberOfFaces() ? 0.0 : HUGE_VAL;
    }
    BVH_Triangulation<double, 3> target(new BVH_BinnedBuilder<double, 3, 32>(4, 32));
    for (const ModelData_Point& p : to.Coordinates()) {
        target.Vertices.push_back(BVH_Vec3d(p.X(), p.Y(), p.Z()));
    }
    const std::vector<int>& ti = to.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < ti.size(); ++f) {
        target.Elements.push_back(BVH_Vec4i(ti[3 * f], ti[3 * f + 1], ti[3 * f + 2], 0));
    }
    // The tree is built here on the calling thread, after the last triangle is added, so the
    // parallel queries find it ready.
    target.MarkDirty();
    target.BVH();

    std::vector<BVH_Vec3d> samples;
    samples.reserve(from.Coordinates().size() + from.NumberOfFaces());
    for (const ModelData_Point& p : from.Coordinates()) {
        samples.emplace_back(p.X(), p.Y(), p.Z());
    }
    const std::vector<int>& fi = from.CoordinateIndices();
    for (std::size_t f = 0; 3 * f < fi.size(); ++f) {
        // A coarse triangle can have all its corners on the target while its middle stands off;
        // the centroid catches that.
        const ModelData_Point& a = from.Coordinate(fi[3 * f]);
        const ModelData_Point& b = from.Coordinate(fi[3 * f + 1]);
        const ModelData_Point& c = from.Coordinate(fi[3 * f + 2]);
        samples.emplace_back((a.X() + b.X() + c.X()) / 3, (a.Y() + b.Y() + c.Y()) / 3, (a.Z() + b.Z() + c.Z()) / 3);
    }
    const int chunks = 64;
    std::vector<double> worst(chunks, 0.0);
    OSD_Parallel::For(0, chunks, [&](int chunk) {
        // Neighbouring chunks share a bound, so no sample is missed or taken twice: 100 samples
        // give [0, 1), [1, 3) and so on up to [98, 100). Each chunk writes only its own slot of
        // worst, so no lock is needed.
        const std::size_t begin = samples.size() * chunk / chunks, end = samples.size() * (chunk + 1) / chunks;
        for (std::size_t i = begin; i < end; ++i) {
            // A query object starts from an infinite distance: one per sample.
            PointMeshSquareDistance query;
            query.SetBVHSet(&target);
            query.SetObject(samples[i]);
            worst[chunk] = std::max(worst[chunk], query.ComputeDistance());
        }
    });
    return std::sqrt(*std::max_element(worst.begin(), worst.end()));
}

double SampledHausdorff(const ModelData_IndexedTriangleSet& a, const ModelData_IndexedTriangleSet& b)
{
    // One direction is not enough: a small patch lying on a large mesh is at 0 from it, while the
    // far parts of the large mesh are not.
    return std::max(OneSidedDistance(a, b), OneSidedDistance(b, a));
}

} // namespace helpers
} // namespace vorna
