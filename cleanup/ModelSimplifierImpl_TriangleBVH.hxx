// One bounding-volume hierarchy over the triangles of every face occurrence of a model,
// and the walks of that hierarchy along a ray.
#ifndef VORNA_MODELSIMPLIFIERIMPL_TRIANGLEBVH_HXX
#define VORNA_MODELSIMPLIFIERIMPL_TRIANGLEBVH_HXX

#include <Base/Base_Allocator.hxx>

#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace vorna {
namespace internal {

// The hierarchy: a binned surface-area build (32 bins on each axis, leaves of up to 5
// triangles, depth up to 32) over the triangles' boxes, widened by a gap, laid out depth
// first in flat arrays (the first child right after its parent). The build may run on
// several threads and gives the same tree on any number of them.
class ModelSimplifierImpl_TriangleBVH
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // One triangle of one located face, in world coordinates.
    struct Triangle
    {
        double Corners[9]; // P0, P1, P2, each x, y, z
        gp_XYZ Normal;     // (P1 - P0) x (P2 - P0), turned to the face's outward side
        int FaceOccurrence;
    };

    // Triangle `index` (from 1) of `triangulation` of `face`, placed by `placement`.
    static Triangle MakeTriangle(const TopoDS_Face& face, const Handle(Poly_Triangulation)& triangulation,
                                 const gp_Trsf& placement, int index, int faceOccurrence);

    // A node: its box in single precision, rounded outwards (32 bytes, two nodes per
    // cache line). An inner node's first child is the next node and `Index` is its
    // second child; a leaf holds the primitives [Index, Index + Count).
    struct Node
    {
        float Min[3];
        float Max[3];
        int Index;
        int Count; // 0 for an inner node

        bool IsLeaf() const { return Count > 0; }
    };

    // `gap`: every triangle's box is widened by this much on every side.
    explicit ModelSimplifierImpl_TriangleBVH(double gap = 0.0) : myGap(gap) {}

    void Add(const Triangle& triangle);
    // Appends many triangles at once, in their order.
    void Add(std::vector<Triangle>&& triangles);
    // Builds the tree, on several threads when allowed (the tree is the same either
    // way); afterwards the object is only read (safe from several threads).
    void Build(bool allowConcurrency = false);
    bool IsBuilt() const { return myIsBuilt; }

    // The nodes, the root first; none when there is no triangle.
    const std::vector<Node>& Nodes() const { return myNodes; }
    // Building reorders the triangles: primitive indices follow the built order.
    const double* Corners(int index) const { return &myCorners[9 * static_cast<std::size_t>(index)]; }
    const gp_XYZ& Normal(int index) const { return myNormals[index]; }
    int FaceOccurrence(int index) const { return myFaceOccurrences[index]; }
    int Size() const { return static_cast<int>(myFaceOccurrences.size()); }

    // Calls `hit(primitive)` for the primitives of the leaves the ray crosses, nearer
    // child first, until one call returns true; returns whether one did. No allocation.
    template <class HitTest>
    bool AnyHit(const double ray[6], HitTest&& hit) const;

private:
    double myGap;
    std::vector<Triangle> myInput;
    std::vector<Node> myNodes;
    std::vector<double> myCorners;
    std::vector<gp_XYZ> myNormals;
    std::vector<int> myFaceOccurrences;
    bool myIsBuilt = false;
};

// A ray set up for slab tests against the hierarchy's boxes.
class ModelSimplifierImpl_BVHRay
{
public:
    // `ray`: origin x, y, z, then direction x, y, z.
    explicit ModelSimplifierImpl_BVHRay(const double ray[6])
    {
        for (int k = 0; k < 3; ++k) {
            myOrigin[k] = ray[k];
            myZero[k] = ray[3 + k] == 0.0;
            myInverse[k] = myZero[k] ? 0.0 : 1.0 / ray[3 + k];
            myScaledOrigin[k] = myOrigin[k] * myInverse[k];
            myNearIsMax[k] = myInverse[k] < 0.0;
        }
    }

    // Whether the ray (from its origin on) meets the node's box, and where it enters it.
    // The three slabs are intersected without an early exit: the entering parameter only
    // grows and the leaving one only shrinks, so the answer is the same, with fewer
    // branches to mispredict.
    bool Crosses(const ModelSimplifierImpl_TriangleBVH::Node& node, double& tNear) const
    {
        double enter = 0.0;
        double leave = std::numeric_limits<double>::infinity();
        bool inSlabs = true;
        for (int k = 0; k < 3; ++k) {
            // A direction without this component meets the slab everywhere or nowhere:
            // (bound - origin) * inf would give NaN for an origin on a bounding plane.
            if (myZero[k]) {
                inSlabs = inSlabs && !(myOrigin[k] < node.Min[k] || myOrigin[k] > node.Max[k]);
                continue;
            }
            // Bounds times the inverse keep their order when it is positive and swap it
            // when it is negative, so the entering and leaving planes are known per ray.
            const double lo = myNearIsMax[k] ? node.Max[k] : node.Min[k];
            const double hi = myNearIsMax[k] ? node.Min[k] : node.Max[k];
            enter = std::max(enter, lo * myInverse[k] - myScaledOrigin[k]);
            leave = std::min(leave, hi * myInverse[k] - myScaledOrigin[k]);
        }
        tNear = enter;
        // A flat box (a face in an axis plane) is met at a single parameter.
        return inSlabs && leave >= enter;
    }

private:
    double myOrigin[3];
    double myInverse[3];
    double myScaledOrigin[3]; // origin * inverse
    bool myZero[3];
    bool myNearIsMax[3];
};

// Walks the leaves whose boxes a ray crosses, nearer child first. The current primitive
// is valid while More() is true.
class ModelSimplifierImpl_BVHRayIterator
{
public:
    // `ray`: origin x, y, z, then direction x, y, z. An empty hierarchy yields nothing.
    ModelSimplifierImpl_BVHRayIterator(const ModelSimplifierImpl_TriangleBVH& bvh, const double ray[6]);

    bool More() const { return myCurrent < myEnd; }
    int Current() const { return myCurrent; }
    // Advances to the next primitive of the current leaf, or of the next crossed leaf.
    void Next();

    // Depth-first over a tree of depth at most 32: never more than 33 pending nodes.
    static constexpr int THE_STACK_SIZE = 72;

private:
    const ModelSimplifierImpl_TriangleBVH::Node* myNodes;
    ModelSimplifierImpl_BVHRay myRay;
    int myStack[THE_STACK_SIZE];
    int myTop = 0;
    int myCurrent = -1;
    int myEnd = -1;
};

template <class HitTest>
bool ModelSimplifierImpl_TriangleBVH::AnyHit(const double ray[6], HitTest&& hit) const
{
    if (myNodes.empty()) {
        return false;
    }
    const ModelSimplifierImpl_BVHRay slabs(ray);
    const Node* nodes = myNodes.data();
    double tNear = 0.0;
    if (!slabs.Crosses(nodes[0], tNear)) {
        return false;
    }
    // Every node taken from the stack or descended to is crossed by the ray.
    int stack[ModelSimplifierImpl_BVHRayIterator::THE_STACK_SIZE];
    int top = 0;
    int current = 0;
    for (;;) {
        const Node& node = nodes[current];
        if (node.IsLeaf()) {
            for (int p = node.Index, end = node.Index + node.Count; p < end; ++p) {
                if (hit(p)) {
                    return true;
                }
            }
        } else {
            const int first = current + 1;
            const int second = node.Index;
            double near0 = 0.0;
            double near1 = 0.0;
            const bool cross0 = slabs.Crosses(nodes[first], near0);
            const bool cross1 = slabs.Crosses(nodes[second], near1);
            if (cross0 && cross1) {
                const bool firstNearer = near0 <= near1;
                stack[top++] = firstNearer ? second : first;
                current = firstNearer ? first : second;
                continue;
            }
            if (cross0 || cross1) {
                current = cross0 ? first : second;
                continue;
            }
        }
        if (top == 0) {
            return false;
        }
        current = stack[--top];
    }
}

} // namespace internal
} // namespace vorna

#endif
