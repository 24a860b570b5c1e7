// Triangles of located faces, the hierarchy build and its ray walk.
#include "ModelSimplifierImpl_TriangleBVH.hxx"

#include "AdvancedGeomImpl_Assert.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <BVH_BinnedBuilder.hxx>
#include <BVH_Set.hxx>
#include <BVH_Tree.hxx>

#include <cmath>
#include <iterator>
#include <utility>

namespace vorna {
namespace internal {

namespace {

constexpr int THE_LEAF_SIZE = 5;
constexpr int THE_MAX_DEPTH = 32;
// Below this many triangles the build stays on one thread: starting threads costs more.
constexpr std::size_t THE_PARALLEL_BUILD_SIZE = 1 << 14;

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

// The triangles' boxes as the builder sees them; swapping reorders the boxes and a
// permutation of the input, which the tree's primitive ranges then index.
class TriangleBoxSet : public BVH_Set<double, 3>
{
public:
    TriangleBoxSet(const std::vector<ModelSimplifierImpl_TriangleBVH::Triangle>& triangles, double gap,
                   bool allowConcurrency)
        : myBoxes(triangles.size()), myOrder(triangles.size())
    {
        AdvancedGeomImpl_ParallelForChunks(allowConcurrency, triangles.size(), 4096,
                                           [&](std::size_t begin, std::size_t end) {
                                               for (std::size_t i = begin; i < end; ++i) {
                                                   const double* c = triangles[i].Corners;
                                                   BVH_Vec3d lo(c[0], c[1], c[2]);
                                                   BVH_Vec3d hi = lo;
                                                   for (int k = 1; k < 3; ++k) {
                                                       for (int a = 0; a < 3; ++a) {
                                                           lo[a] = std::min(lo[a], c[3 * k + a]);
                                                           hi[a] = std::max(hi[a], c[3 * k + a]);
                                                       }
                                                   }
                                                   for (int a = 0; a < 3; ++a) {
                                                       lo[a] -= gap;
                                                       hi[a] += gap;
                                                   }
                                                   myBoxes[i] = BVH_Box<double, 3>(lo, hi);
                                                   myOrder[i] = static_cast<int>(i);
                                               }
                                           });
    }

    Standard_Integer Size() const override { return static_cast<Standard_Integer>(myBoxes.size()); }
    BVH_Box<double, 3> Box(const Standard_Integer index) const override { return myBoxes[index]; }
    using BVH_Set<double, 3>::Box;
    Standard_Real Center(const Standard_Integer index, const Standard_Integer axis) const override
    {
        return myBoxes[index].Center(axis);
    }
    void Swap(const Standard_Integer i, const Standard_Integer j) override
    {
        std::swap(myBoxes[i], myBoxes[j]);
        std::swap(myOrder[i], myOrder[j]);
    }

    // The input index of a built primitive.
    int Input(int primitive) const { return myOrder[primitive]; }

private:
    std::vector<BVH_Box<double, 3>> myBoxes;
    std::vector<int> myOrder;
};

} // namespace

ModelSimplifierImpl_TriangleBVH::Triangle
ModelSimplifierImpl_TriangleBVH::MakeTriangle(const TopoDS_Face& face, const Handle(Poly_Triangulation)& triangulation,
                                              const gp_Trsf& placement, int index, int faceOccurrence)
{
    VORNA_ASSERT(!triangulation.IsNull() && index >= 1 && index <= triangulation->NbTriangles());
    Triangle triangle;
    triangle.FaceOccurrence = faceOccurrence;
    int nodes[3];
    triangulation->Triangle(index).Get(nodes[0], nodes[1], nodes[2]);
    gp_XYZ corners[3];
    for (int k = 0; k < 3; ++k) {
        corners[k] = triangulation->Node(nodes[k]).Transformed(placement).XYZ();
        for (int c = 0; c < 3; ++c) {
            triangle.Corners[3 * k + c] = corners[k].Coord(c + 1);
        }
    }
    triangle.Normal = (corners[1] - corners[0]).Crossed(corners[2] - corners[0]);
    // A mirrored placement turns the corners' order around as well.
    if ((face.Orientation() == TopAbs_REVERSED) != placement.IsNegative()) {
        triangle.Normal.Reverse();
    }
    return triangle;
}

void ModelSimplifierImpl_TriangleBVH::Add(const Triangle& triangle)
{
    VORNA_ASSERT(!myIsBuilt);
    myInput.push_back(triangle);
}

void ModelSimplifierImpl_TriangleBVH::Add(std::vector<Triangle>&& triangles)
{
    VORNA_ASSERT(!myIsBuilt);
    if (myInput.empty()) {
        myInput = std::move(triangles);
    } else {
        myInput.insert(myInput.end(), triangles.begin(), triangles.end());
    }
}

void ModelSimplifierImpl_TriangleBVH::Build(int threads)
{
    VORNA_ASSERT(!myIsBuilt);
    myIsBuilt = true;
    const std::size_t size = myInput.size();
    const bool parallel = threads > 1 && size >= THE_PARALLEL_BUILD_SIZE;
    myNodes.clear();
    if (size == 0) {
        myInput = std::vector<Triangle>();
        return;
    }
    TriangleBoxSet set(myInput, myGap, parallel);
    BVH_Tree<double, 3> tree;
    const BVH_BinnedBuilder<double, 3, 32> builder(THE_LEAF_SIZE, THE_MAX_DEPTH, Standard_False,
                                                   parallel ? threads : 1);
    builder.Build(&set, &tree, set.Box());

    // The triangles in the built order, in flat arrays.
    myCorners.resize(9 * size);
    myNormals.resize(size);
    myFaceOccurrences.resize(size);
    AdvancedGeomImpl_ParallelForChunks(parallel, size, 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const Triangle& triangle = myInput[static_cast<std::size_t>(set.Input(static_cast<int>(i)))];
            std::copy(std::begin(triangle.Corners), std::end(triangle.Corners),
                      myCorners.begin() + 9 * static_cast<std::ptrdiff_t>(i));
            myNormals[i] = triangle.Normal;
            myFaceOccurrences[i] = triangle.FaceOccurrence;
        }
    });
    myInput = std::vector<Triangle>();

    // The nodes depth first, the first child right after its parent: the order is the
    // tree's own, whichever thread built which node.
    myNodes.reserve(static_cast<std::size_t>(tree.Length()));
    struct Pending
    {
        int TreeNode;
        int Parent; // the flat parent whose second child this is, or -1
    };
    std::vector<Pending> pending{{0, -1}};
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        const int flat = static_cast<int>(myNodes.size());
        if (item.Parent >= 0) {
            myNodes[static_cast<std::size_t>(item.Parent)].Index = flat;
        }
        Node node{};
        const BVH_Vec3d& lo = tree.MinPoint(item.TreeNode);
        const BVH_Vec3d& hi = tree.MaxPoint(item.TreeNode);
        for (int k = 0; k < 3; ++k) {
            node.Min[k] = RoundedDown(lo[k]);
            node.Max[k] = RoundedUp(hi[k]);
        }
        if (tree.IsOuter(item.TreeNode)) {
            node.Index = tree.BegPrimitive(item.TreeNode);
            node.Count = tree.EndPrimitive(item.TreeNode) - node.Index + 1;
            myNodes.push_back(node);
            continue;
        }
        node.Index = -1;
        node.Count = 0;
        myNodes.push_back(node);
        // Popped first: the first child follows its parent at once.
        pending.push_back({tree.Child<1>(item.TreeNode), flat});
        pending.push_back({tree.Child<0>(item.TreeNode), -1});
    }
}

ModelSimplifierImpl_BVHRayIterator::ModelSimplifierImpl_BVHRayIterator(const ModelSimplifierImpl_TriangleBVH& bvh,
                                                                       const double ray[6])
    : myNodes(bvh.Nodes().data()), myRay(ray)
{
    VORNA_ASSERT(bvh.IsBuilt());
    double tNear = 0.0;
    if (!bvh.Nodes().empty() && myRay.Crosses(bvh.Nodes().front(), tNear)) {
        myStack[myTop++] = 0;
    }
    Next();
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
        const int index = myStack[--myTop];
        const ModelSimplifierImpl_TriangleBVH::Node& node = myNodes[index];
        if (node.IsLeaf()) {
            myCurrent = node.Index;
            myEnd = node.Index + node.Count;
            return;
        }
        const int first = index + 1;
        const int second = node.Index;
        double near0 = 0.0;
        double near1 = 0.0;
        const bool cross0 = myRay.Crosses(myNodes[first], near0);
        const bool cross1 = myRay.Crosses(myNodes[second], near1);
        VORNA_ASSERT(myTop + 2 <= THE_STACK_SIZE);
        if (cross0 && cross1) {
            const bool firstNearer = near0 <= near1;
            myStack[myTop++] = firstNearer ? second : first;
            myStack[myTop++] = firstNearer ? first : second;
        } else if (cross0) {
            myStack[myTop++] = first;
        } else if (cross1) {
            myStack[myTop++] = second;
        }
    }
    myCurrent = myEnd;
}

} // namespace internal
} // namespace vorna
