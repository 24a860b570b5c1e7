// One bounding-volume hierarchy over the triangles of every face occurrence of a model,
// and the walk of that hierarchy along a ray.
#ifndef VORNA_MODELSIMPLIFIERIMPL_TRIANGLEBVH_HXX
#define VORNA_MODELSIMPLIFIERIMPL_TRIANGLEBVH_HXX

#include <Base/Base_Allocator.hxx>

#include <BVH_Geometry.hxx>
#include <BVH_Object.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

// One triangle of one located face, in world coordinates, with its cached box.
class ModelSimplifierImpl_TriangleBVHWrapper : public BVH_Object<double, 3>
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Triangle `index` (from 1) of `triangulation`, placed by `placement`; the box is
    // widened by `gap` on every side. `faceOccurrence` names the face occurrence.
    ModelSimplifierImpl_TriangleBVHWrapper(const TopoDS_Face& face, const Handle(Poly_Triangulation)& triangulation,
                                           const gp_Trsf& placement, int index, double gap, int faceOccurrence);
    ~ModelSimplifierImpl_TriangleBVHWrapper() override {}

    BVH_Box<double, 3> Box() const override { return myBox; }

    const TopoDS_Face& Face() const { return myFace; }
    // The corners P0, P1, P2, each x, y, z.
    const double* Corners() const { return myCorners; }
    // (P1 - P0) x (P2 - P0), turned to the face's outward side; not normalised.
    const gp_XYZ& Normal() const { return myNormal; }
    int FaceOccurrence() const { return myFaceOccurrence; }

private:
    TopoDS_Face myFace;
    double myCorners[9];
    gp_XYZ myNormal;
    BVH_Box<double, 3> myBox;
    int myFaceOccurrence;
};

// The hierarchy: OCCT's BVH_Geometry over the wrappers, built with a binned builder
// (32 bins, leaves of up to 5 triangles, depth up to 32, no main-axis splits, one thread).
// After the build, the nodes and the triangles are copied in tree order into flat arrays
// that the ray walk reads.
class ModelSimplifierImpl_TriangleBVH
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // A node of the built tree: its box in single precision, rounded outwards (32 bytes,
    // two nodes per cache line), and either its two children (inner node) or its
    // primitive range [First, Last] (leaf).
    struct Node
    {
        float Min[3];
        float Max[3];
        int First; // first child, or first primitive of a leaf
        int Last;  // second child (inner node), or -1 - last primitive (leaf)

        bool IsLeaf() const { return Last < 0; }
        int LastPrimitive() const { return -1 - Last; }
    };

    ModelSimplifierImpl_TriangleBVH();

    void Add(const Handle(ModelSimplifierImpl_TriangleBVHWrapper)& triangle);
    // Builds the tree; afterwards the object is only read (safe from several threads).
    void Build();
    bool IsBuilt() const { return myIsBuilt; }

    // The nodes, the root first; none when there is no triangle.
    const std::vector<Node>& Nodes() const { return myNodes; }
    // The triangle of a primitive index of the tree. Building reorders the objects, so
    // this reads them through the built order.
    const ModelSimplifierImpl_TriangleBVHWrapper& Primitive(int index) const { return *myPrimitives[index]; }
    // The corners of a primitive, nine doubles, and its face occurrence.
    const double* Corners(int index) const { return &myCorners[9 * static_cast<std::size_t>(index)]; }
    int FaceOccurrence(int index) const { return myFaceOccurrences[index]; }
    int Size() const { return static_cast<int>(myPrimitives.size()); }

private:
    std::unique_ptr<BVH_Geometry<double, 3>> myGeometry;
    std::vector<const ModelSimplifierImpl_TriangleBVHWrapper*> myPrimitives;
    std::vector<Node> myNodes;
    std::vector<double> myCorners;
    std::vector<int> myFaceOccurrences;
    bool myIsBuilt = false;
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

private:
    // Whether the ray meets the node's box, and where it enters it.
    bool Crosses(const ModelSimplifierImpl_TriangleBVH::Node& node, double& tNear) const;

    // Depth-first over a tree of depth at most 32: never more than 33 pending nodes.
    static constexpr int THE_STACK_SIZE = 72;

    const ModelSimplifierImpl_TriangleBVH::Node* myNodes;
    double myOrigin[3];
    double myInverse[3];
    double myScaledOrigin[3]; // origin * inverse
    bool myZero[3];
    int myStack[THE_STACK_SIZE];
    int myTop = 0;
    int myCurrent = -1;
    int myEnd = -1;
};

} // namespace internal
} // namespace vorna

#endif
