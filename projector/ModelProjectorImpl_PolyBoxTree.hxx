// A bounding-volume tree over axis-aligned boxes (OCCT's BVH with the binned SAH
// builder), answering which boxes overlap a query box.
#ifndef VORNA_MODELPROJECTORIMPL_POLYBOXTREE_HXX
#define VORNA_MODELPROJECTORIMPL_POLYBOXTREE_HXX

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <Base/Base_Assert.hxx>

#include <BVH_BinnedBuilder.hxx>
#include <BVH_BoxSet.hxx>
#include <BVH_LinearBuilder.hxx>
#include <BVH_Tree.hxx>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vorna {
namespace internal {

// How a tree is built: the binned surface-area builder (better trees, for the trees
// made once per load), or the linear (Morton code) builder, much quicker to build, for
// the trees made again for every projection. Both run on the calling thread.
enum class ModelProjectorImpl_PolyTreeBuild
{
    Binned,
    Linear
};

// The boxes are numbered by the order of Add. Queries are const and may run from
// several threads at once once Build has returned.
template <int N, ModelProjectorImpl_PolyTreeBuild theBuild = ModelProjectorImpl_PolyTreeBuild::Binned>
class ModelProjectorImpl_PolyBoxTree
{
public:
    // Few bins and small leaves: the trees are rebuilt for every projection, so a
    // quick build matters more than the last bit of query speed.
    static constexpr int THE_BINS = 8;
    static constexpr int THE_LEAF_SIZE = 8;
    static constexpr int THE_MAX_DEPTH = 32;

    using Box = BVH_Box<double, N>;
    using Vec = typename BVH::VectorType<double, N>::Type;

    ModelProjectorImpl_PolyBoxTree() : mySet(new BVH_BoxSet<double, N, int>(MakeBuilder())) {}

    void Reserve(std::size_t n) { mySet->SetSize(n); }
    void Add(int index, const Box& box) { mySet->Add(index, box); }
    void Build()
    {
        mySet->Build();
        myTree = mySet->BVH();
    }

    // Calls visit(index) for every box that overlaps `query` (touching counts), in
    // no fixed order.
    template <typename Visit>
    void Query(const Box& query, const Visit& visit) const
    {
        QueryUntil(query, [&visit](int index) {
            visit(index);
            return false;
        });
    }

    // Calls visit(index) for every box that overlaps `query` (touching counts), in
    // no fixed order, until a call returns true; returns whether one did.
    template <typename Visit>
    bool QueryUntil(const Box& query, const Visit& visit) const
    {
        if (myTree.IsNull() || myTree->Length() == 0 || mySet->Size() == 0) {
            return false;
        }
        const Vec& qmin = query.CornerMin();
        const Vec& qmax = query.CornerMax();
        int stack[THE_STACK_SIZE];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const int node = stack[--top];
            if (IsOut(myTree->MinPoint(node), myTree->MaxPoint(node), qmin, qmax)) {
                continue;
            }
            if (myTree->IsOuter(node)) {
                for (int i = myTree->BegPrimitive(node); i <= myTree->EndPrimitive(node); ++i) {
                    const Box box = mySet->Box(i);
                    if (!IsOut(box.CornerMin(), box.CornerMax(), qmin, qmax)) {
                        if (visit(mySet->Element(i))) {
                            return true;
                        }
                    }
                }
            } else {
                VORNA_ASSERT(top + 2 <= THE_STACK_SIZE);
                stack[top++] = myTree->template Child<0>(node);
                stack[top++] = myTree->template Child<1>(node);
            }
        }
        return false;
    }

private:
    static opencascade::handle<BVH_Builder<double, N>> MakeBuilder()
    {
        if (theBuild == ModelProjectorImpl_PolyTreeBuild::Linear) {
            return new BVH_LinearBuilder<double, N>(THE_LEAF_SIZE, THE_MAX_DEPTH);
        }
        return new BVH_BinnedBuilder<double, N, THE_BINS>(THE_LEAF_SIZE, THE_MAX_DEPTH);
    }

    // Deeper than any tree the builder makes (its depth limit is 32).
    static constexpr int THE_STACK_SIZE = 128;

    static bool IsOut(const Vec& amin, const Vec& amax, const Vec& bmin, const Vec& bmax)
    {
        for (int c = 0; c < N; ++c) {
            if (amin[c] > bmax[c] || bmin[c] > amax[c]) {
                return true;
            }
        }
        return false;
    }

    opencascade::handle<BVH_BoxSet<double, N, int>> mySet;
    opencascade::handle<BVH_Tree<double, N>> myTree;
};

// Boxes in consecutive runs of at most THE_RUN boxes, one linear-built tree per run,
// so that the trees are built in parallel (the builder itself is serial). Runs of a mesh are
// mostly compact in space, so a query visits few trees beyond their roots.
template <int N>
class ModelProjectorImpl_PolyBoxForest
{
public:
    using Tree = ModelProjectorImpl_PolyBoxTree<N, ModelProjectorImpl_PolyTreeBuild::Linear>;
    using Box = typename Tree::Box;

    static constexpr std::size_t THE_RUN = 16384;

    // Box k gets the index k.
    void Build(const std::vector<Box>& boxes, bool allowConcurrency)
    {
        const std::size_t runs = (boxes.size() + THE_RUN - 1) / THE_RUN;
        myTrees = std::vector<Tree>(runs);
        AdvancedGeomImpl_ParallelFor(allowConcurrency, runs, [&](std::size_t r) {
            const std::size_t begin = r * THE_RUN, end = std::min(boxes.size(), begin + THE_RUN);
            Tree& tree = myTrees[r];
            tree.Reserve(end - begin);
            for (std::size_t k = begin; k < end; ++k) {
                tree.Add(static_cast<int>(k), boxes[k]);
            }
            tree.Build();
        });
    }

    template <typename Visit>
    void Query(const Box& query, const Visit& visit) const
    {
        for (const Tree& tree : myTrees) {
            tree.Query(query, visit);
        }
    }

    template <typename Visit>
    bool QueryUntil(const Box& query, const Visit& visit) const
    {
        for (const Tree& tree : myTrees) {
            if (tree.QueryUntil(query, visit)) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Tree> myTrees;
};

} // namespace internal
} // namespace vorna

#endif
