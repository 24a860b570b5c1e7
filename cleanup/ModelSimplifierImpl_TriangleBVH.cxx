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

// The nearest float at or below (above) a double: boxes only grow, so no ray misses one.
float RoundedDown(double x)
{
    float f = static_cast<float>(x);
    return static_cast<double>(f) > x ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float RoundedUp(double x)
{
    float f = static_cast<float>(x);
    return static_cast<double>(f) < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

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
    VORNA_ASSERT(!myIsBuilt);
    myGeometry->Objects().Append(triangle);
}

void ModelSimplifierImpl_TriangleBVH::Build()
{
    myGeometry->MarkDirty();
    const BVH_Tree<double, 3>& tree = *myGeometry->BVH();
    myIsBuilt = true;
    // The build swapped the objects into the tree's primitive order.
    const BVH_ObjectSet<double, 3>::BVH_ObjectList& objects = myGeometry->Objects();
    const std::size_t size = static_cast<std::size_t>(objects.Size());
    myPrimitives.clear();
    myPrimitives.reserve(size);
    myCorners.resize(9 * size);
    myFaceOccurrences.resize(size);
    for (int i = 0; i < objects.Size(); ++i) {
        const auto* triangle = static_cast<const ModelSimplifierImpl_TriangleBVHWrapper*>(objects.Value(i).get());
        myPrimitives.push_back(triangle);
        std::copy(triangle->Corners(), triangle->Corners() + 9, myCorners.begin() + 9 * static_cast<std::ptrdiff_t>(i));
        myFaceOccurrences[i] = triangle->FaceOccurrence();
    }
    myNodes.clear();
    if (size == 0) {
        return;
    }
    myNodes.resize(static_cast<std::size_t>(tree.Length()));
    for (int i = 0; i < tree.Length(); ++i) {
        Node& node = myNodes[i];
        const BVH_Vec3d& lo = tree.MinPoint(i);
        const BVH_Vec3d& hi = tree.MaxPoint(i);
        for (int k = 0; k < 3; ++k) {
            node.Min[k] = RoundedDown(lo[k]);
            node.Max[k] = RoundedUp(hi[k]);
        }
        const bool leaf = tree.IsOuter(i);
        node.First = leaf ? tree.BegPrimitive(i) : tree.Child<0>(i);
        node.Last = leaf ? -1 - tree.EndPrimitive(i) : tree.Child<1>(i);
    }
}

ModelSimplifierImpl_BVHRayIterator::ModelSimplifierImpl_BVHRayIterator(const ModelSimplifierImpl_TriangleBVH& bvh,
                                                                       const double ray[6])
    : myNodes(bvh.Nodes().data())
{
    VORNA_ASSERT(bvh.IsBuilt());
    for (int k = 0; k < 3; ++k) {
        myOrigin[k] = ray[k];
        myZero[k] = ray[3 + k] == 0.0;
        myInverse[k] = myZero[k] ? 0.0 : 1.0 / ray[3 + k];
        myScaledOrigin[k] = myOrigin[k] * myInverse[k];
    }
    double tNear = 0.0;
    if (!bvh.Nodes().empty() && Crosses(bvh.Nodes().front(), tNear)) {
        myStack[myTop++] = 0;
    }
    Next();
}

bool ModelSimplifierImpl_BVHRayIterator::Crosses(const ModelSimplifierImpl_TriangleBVH::Node& node, double& tNear) const
{
    tNear = 0.0;
    double tFar = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        // A direction without this component meets the slab everywhere or nowhere:
        // (bound - origin) * inf would give NaN for an origin on a bounding plane.
        if (myZero[k]) {
            if (myOrigin[k] < node.Min[k] || myOrigin[k] > node.Max[k]) {
                return false;
            }
            continue;
        }
        const double t0 = node.Min[k] * myInverse[k] - myScaledOrigin[k];
        const double t1 = node.Max[k] * myInverse[k] - myScaledOrigin[k];
        tNear = std::max(tNear, std::min(t0, t1));
        tFar = std::min(tFar, std::max(t0, t1));
        if (tFar < tNear) {
            return false;
        }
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
    // Every node on the stack is crossed by the ray: boxes are tested before a push.
    // The nearer child is walked first, so that a blocking triangle tends to come early;
    // the set of leaves met does not depend on the order.
    while (myTop > 0) {
        const ModelSimplifierImpl_TriangleBVH::Node& node = myNodes[myStack[--myTop]];
        if (node.IsLeaf()) {
            myCurrent = node.First;
            myEnd = node.LastPrimitive() + 1;
            return;
        }
        double near0 = 0.0;
        double near1 = 0.0;
        const bool cross0 = Crosses(myNodes[node.First], near0);
        const bool cross1 = Crosses(myNodes[node.Last], near1);
        VORNA_ASSERT(myTop + 2 <= THE_STACK_SIZE);
        if (cross0 && cross1) {
            const bool firstNearer = near0 <= near1;
            myStack[myTop++] = firstNearer ? node.Last : node.First;
            myStack[myTop++] = firstNearer ? node.First : node.Last;
        } else if (cross0) {
            myStack[myTop++] = node.First;
        } else if (cross1) {
            myStack[myTop++] = node.Last;
        }
    }
    myCurrent = myEnd;
}

} // namespace internal
} // namespace vorna
