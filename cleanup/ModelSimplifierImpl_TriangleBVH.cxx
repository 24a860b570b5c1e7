// Triangle wrappers, the hierarchy build and its ray walk.
#include "ModelSimplifierImpl_TriangleBVH.hxx"

#include "AdvancedGeomImpl_Assert.hxx"

#include <BVH_BinnedBuilder.hxx>
#include <Bnd_Box.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

namespace {

constexpr int THE_LEAF_SIZE = 5;
constexpr int THE_MAX_DEPTH = 32;

} // namespace

ModelSimplifierImpl_TriangleBVHWrapper::ModelSimplifierImpl_TriangleBVHWrapper(
    const TopoDS_Face& face, const Handle(Poly_Triangulation)& triangulation, const gp_Trsf& placement, int index,
    double gap, int faceOccurrence)
    : myFace(face), myFaceOccurrence(faceOccurrence)
{
    VORNA_ASSERT(!triangulation.IsNull() && index >= 1 && index <= triangulation->NbTriangles());
    int nodes[3];
    triangulation->Triangle(index).Get(nodes[0], nodes[1], nodes[2]);
    Bnd_Box box;
    gp_XYZ corners[3];
    for (int k = 0; k < 3; ++k) {
        corners[k] = triangulation->Node(nodes[k]).Transformed(placement).XYZ();
        box.Add(gp_Pnt(corners[k]));
        for (int c = 0; c < 3; ++c) {
            myCorners[3 * k + c] = corners[k].Coord(c + 1);
        }
    }
    myNormal = (corners[1] - corners[0]).Crossed(corners[2] - corners[0]);
    // A mirrored placement turns the corners' order around as well.
    if ((face.Orientation() == TopAbs_REVERSED) != placement.IsNegative()) {
        myNormal.Reverse();
    }
    box.SetGap(gap);
    const gp_Pnt lo = box.CornerMin();
    const gp_Pnt hi = box.CornerMax();
    myBox = BVH_Box<double, 3>(BVH_Vec3d(lo.X(), lo.Y(), lo.Z()), BVH_Vec3d(hi.X(), hi.Y(), hi.Z()));
}

ModelSimplifierImpl_TriangleBVH::ModelSimplifierImpl_TriangleBVH()
    : myGeometry(new BVH_Geometry<double, 3>(
        new BVH_BinnedBuilder<double, 3, 32>(THE_LEAF_SIZE, THE_MAX_DEPTH, Standard_False, 1)))
{
}

void ModelSimplifierImpl_TriangleBVH::Add(const Handle(ModelSimplifierImpl_TriangleBVHWrapper)& triangle)
{
    VORNA_ASSERT(myTree == nullptr);
    myGeometry->Objects().Append(triangle);
}

void ModelSimplifierImpl_TriangleBVH::Build()
{
    myGeometry->MarkDirty();
    myTree = myGeometry->BVH().get();
    // The build swapped the objects into the tree's primitive order.
    const BVH_ObjectSet<double, 3>::BVH_ObjectList& objects = myGeometry->Objects();
    myPrimitives.clear();
    myPrimitives.reserve(static_cast<std::size_t>(objects.Size()));
    for (int i = 0; i < objects.Size(); ++i) {
        myPrimitives.push_back(static_cast<const ModelSimplifierImpl_TriangleBVHWrapper*>(objects.Value(i).get()));
    }
}

ModelSimplifierImpl_BVHRayIterator::ModelSimplifierImpl_BVHRayIterator(const BVH_Tree<double, 3>& tree,
                                                                       const double ray[6])
    : myTree(tree)
{
    for (int k = 0; k < 3; ++k) {
        myOrigin[k] = ray[k];
        myZero[k] = ray[3 + k] == 0.0;
        myInverse[k] = myZero[k] ? 0.0 : 1.0 / ray[3 + k];
    }
    if (tree.Length() > 0) {
        myStack.reserve(2 * THE_MAX_DEPTH + 2);
        myStack.push_back(0);
    }
    Next();
}

bool ModelSimplifierImpl_BVHRayIterator::Crosses(int node) const
{
    const BVH_Vec3d& lo = myTree.MinPoint(node);
    const BVH_Vec3d& hi = myTree.MaxPoint(node);
    double tNear = 0.0;
    double tFar = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        // A direction without this component meets the slab everywhere or nowhere:
        // (bound - origin) * inf would give NaN for an origin on a bounding plane.
        if (myZero[k]) {
            if (myOrigin[k] < lo[k] || myOrigin[k] > hi[k]) {
                return false;
            }
            continue;
        }
        double t0 = (lo[k] - myOrigin[k]) * myInverse[k];
        double t1 = (hi[k] - myOrigin[k]) * myInverse[k];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
    }
    // A flat box (a face in an axis plane) is met at a single parameter.
    return tFar >= tNear;
}

void ModelSimplifierImpl_BVHRayIterator::Next()
{
    ++myCurrent;
    if (myCurrent < myEnd) {
        return;
    }
    while (!myStack.empty()) {
        const int node = myStack.back();
        myStack.pop_back();
        if (!Crosses(node)) {
            continue;
        }
        if (myTree.IsOuter(node)) {
            myCurrent = myTree.BegPrimitive(node);
            myEnd = myTree.EndPrimitive(node) + 1;
            return;
        }
        myStack.push_back(myTree.Child<1>(node));
        myStack.push_back(myTree.Child<0>(node));
    }
    myCurrent = myEnd;
}

} // namespace internal
} // namespace vorna
