// Triangles of located faces, the hierarchy build and its ray walk.
//
// The build bins the triangles' box centres along each axis and splits where the
// surface area heuristic is least, after I. Wald, "On fast Construction of SAH-based
// Bounding Volume Hierarchies", IEEE Symposium on Interactive Ray Tracing, 2007; the
// two halves of a large node are built as two tasks.
#include "ModelSimplifierImpl_TriangleBVH.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <Base/Base_Assert.hxx>

#include <tbb/parallel_invoke.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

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

constexpr int THE_BINS = 32;
// Nodes with at least this many triangles build their two halves as two tasks.
constexpr std::size_t THE_TASK_SIZE = 4096;
// Nodes with twice this many triangles or more measure and bin them in chunks of this
// size on several threads.
constexpr std::size_t THE_CHUNK_SIZE = 16384;

struct Bounds
{
    double Min[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double Max[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};

    void Add(const Bounds& other)
    {
        for (int k = 0; k < 3; ++k) {
            Min[k] = std::min(Min[k], other.Min[k]);
            Max[k] = std::max(Max[k], other.Max[k]);
        }
    }
    void Add(const double p[3])
    {
        for (int k = 0; k < 3; ++k) {
            Min[k] = std::min(Min[k], p[k]);
            Max[k] = std::max(Max[k], p[k]);
        }
    }
    // Half the surface area; zero for an empty box.
    double HalfArea() const
    {
        const double dx = Max[0] - Min[0];
        const double dy = Max[1] - Min[1];
        const double dz = Max[2] - Min[2];
        return dx >= 0.0 ? dx * dy + dy * dz + dz * dx : 0.0;
    }
};

// A triangle as the build sees it: its box (widened by the gap), the box's centre and
// the triangle's input index. The build reorders these, kept side by side so that its
// passes over a node read memory in order.
struct Item
{
    Bounds Box;
    double Center[3];
    int Input;
};

// The build over the items; the leaves name ranges of the reordered items.
class Builder
{
public:
    Builder(const std::vector<ModelSimplifierImpl_TriangleBVH::Triangle>& triangles, double gap, bool allowConcurrency)
        : myItems(triangles.size()), myAllowConcurrency(allowConcurrency)
    {
        AdvancedGeomImpl_ParallelForChunks(allowConcurrency, triangles.size(), 4096,
                                           [&](std::size_t begin, std::size_t end) {
                                               for (std::size_t i = begin; i < end; ++i) {
                                                   Item& item = myItems[i];
                                                   const double* corners = triangles[i].Corners;
                                                   for (const double* corner : {corners, corners + 3, corners + 6}) {
                                                       item.Box.Add(corner);
                                                   }
                                                   for (int k = 0; k < 3; ++k) {
                                                       item.Box.Min[k] -= gap;
                                                       item.Box.Max[k] += gap;
                                                       item.Center[k] = 0.5 * (item.Box.Min[k] + item.Box.Max[k]);
                                                   }
                                                   item.Input = static_cast<int>(i);
                                               }
                                           });
    }

    // Appends the nodes of [begin, end) depth first to `out`.
    void Build(int begin, int end, int depth, std::vector<ModelSimplifierImpl_TriangleBVH::Node>& out)
    {
        Bounds box;
        Bounds centers;
        ForChunks(
            begin, end,
            [&](int from, int to, Bounds* partBox, Bounds* partCenters) {
                for (int i = from; i < to; ++i) {
                    partBox->Add(myItems[i].Box);
                    partCenters->Add(myItems[i].Center);
                }
            },
            box, centers);
        ModelSimplifierImpl_TriangleBVH::Node node{};
        for (int k = 0; k < 3; ++k) {
            node.Min[k] = RoundedDown(box.Min[k]);
            node.Max[k] = RoundedUp(box.Max[k]);
        }
        const int count = end - begin;
        const std::size_t self = out.size();
        if (count <= THE_LEAF_SIZE || depth >= THE_MAX_DEPTH) {
            node.Index = begin;
            node.Count = count;
            out.push_back(node);
            return;
        }
        node.Index = -1;
        node.Count = 0;
        out.push_back(node);
        const int middle = Split(begin, end, centers);
        if (myAllowConcurrency && static_cast<std::size_t>(count) >= THE_TASK_SIZE) {
            std::vector<ModelSimplifierImpl_TriangleBVH::Node> first;
            std::vector<ModelSimplifierImpl_TriangleBVH::Node> second;
            tbb::parallel_invoke([&] { Build(begin, middle, depth + 1, first); },
                                 [&] { Build(middle, end, depth + 1, second); });
            Append(first, out);
            out[self].Index = static_cast<int>(out.size());
            Append(second, out);
            return;
        }
        Build(begin, middle, depth + 1, out);
        out[self].Index = static_cast<int>(out.size());
        Build(middle, end, depth + 1, out);
    }

    // The input index of a built primitive.
    int Input(int primitive) const { return myItems[primitive].Input; }

private:
    // Reorders [begin, end) into two non-empty halves and returns where the second
    // starts: at the cheapest binned split over the three axes, or at the middle when
    // the centres do not spread.
    int Split(int begin, int end, const Bounds& centers)
    {
        std::array<Candidate, 3> candidates;
        std::array<AxisBins, 3> bins;
        ForChunks(
            begin, end, [&](int from, int to, std::array<AxisBins, 3>* part) { AddToBins(from, to, centers, *part); },
            bins);
        for (int axis = 0; axis < 3; ++axis) {
            candidates[axis] = Sweep(bins[axis]);
        }
        int bestAxis = -1;
        for (int axis = 0; axis < 3; ++axis) {
            if (candidates[axis].Cost <
                (bestAxis < 0 ? std::numeric_limits<double>::infinity() : candidates[bestAxis].Cost)) {
                bestAxis = axis;
            }
        }
        if (bestAxis < 0) {
            return begin + (end - begin) / 2;
        }
        const int bestBin = candidates[bestAxis].Bin;
        const double scale = THE_BINS / (centers.Max[bestAxis] - centers.Min[bestAxis]);
        const auto middle = std::partition(myItems.begin() + begin, myItems.begin() + end, [&](const Item& item) {
            return BinOf(item.Center[bestAxis], centers.Min[bestAxis], scale) <= bestBin;
        });
        const int split = static_cast<int>(middle - myItems.begin());
        return (split == begin || split == end) ? begin + (end - begin) / 2 : split;
    }

    // The cheapest split of [begin, end) along one axis: the last bin of the first half
    // and the cost; an infinite cost when the centres do not spread along it.
    struct Candidate
    {
        double Cost = std::numeric_limits<double>::infinity();
        int Bin = 0;
    };

    // The items of a node binned by their centres along one axis; no bin is filled
    // when the centres do not spread along it.
    struct AxisBins
    {
        std::array<Bounds, THE_BINS> Boxes;
        std::array<int, THE_BINS> Counts{};

        void Add(const AxisBins& other)
        {
            for (int b = 0; b < THE_BINS; ++b) {
                Boxes[b].Add(other.Boxes[b]);
                Counts[b] += other.Counts[b];
            }
        }
    };

    // Bins the items [from, to) along the three axes, in one pass over them.
    void AddToBins(int from, int to, const Bounds& centers, std::array<AxisBins, 3>& bins) const
    {
        double scale[3];
        bool spread[3];
        for (int axis = 0; axis < 3; ++axis) {
            const double extent = centers.Max[axis] - centers.Min[axis];
            spread[axis] = extent > 0.0;
            scale[axis] = spread[axis] ? THE_BINS / extent : 0.0;
        }
        for (int i = from; i < to; ++i) {
            const Item& item = myItems[i];
            for (int axis = 0; axis < 3; ++axis) {
                if (spread[axis]) {
                    const int bin = BinOf(item.Center[axis], centers.Min[axis], scale[axis]);
                    bins[axis].Boxes[bin].Add(item.Box);
                    ++bins[axis].Counts[bin];
                }
            }
        }
    }

    static void Merge(Bounds& into, const Bounds& part) { into.Add(part); }
    static void Merge(std::array<AxisBins, 3>& into, const std::array<AxisBins, 3>& part)
    {
        for (int axis = 0; axis < 3; ++axis) {
            into[axis].Add(part[axis]);
        }
    }

    // Calls part(from, to, results...) on the items [begin, end) and adds the partial
    // results into `results`. A large node is cut into chunks of a fixed size, handled
    // on several threads when allowed and added in chunk order; boxes and counts add up
    // exactly in any grouping, so the results are those of one pass.
    template <class Part, class... Results>
    void ForChunks(int begin, int end, const Part& part, Results&... results) const
    {
        const std::size_t count = static_cast<std::size_t>(end - begin);
        if (!myAllowConcurrency || count < 2 * THE_CHUNK_SIZE) {
            part(begin, end, &results...);
            return;
        }
        const std::size_t chunks = (count + THE_CHUNK_SIZE - 1) / THE_CHUNK_SIZE;
        std::vector<std::tuple<Results...>> parts(chunks);
        AdvancedGeomImpl_ParallelFor(true, chunks, [&](std::size_t c) {
            const int from = begin + static_cast<int>(c * THE_CHUNK_SIZE);
            const int to = std::min(end, from + static_cast<int>(THE_CHUNK_SIZE));
            std::apply([&](auto&... partial) { part(from, to, &partial...); }, parts[c]);
        });
        for (const std::tuple<Results...>& partial : parts) {
            std::apply([&](const auto&... p) { (Merge(results, p), ...); }, partial);
        }
    }

    // The cheapest split along one axis from its bins.
    static Candidate Sweep(const AxisBins& binned)
    {
        Candidate best;
        const std::array<Bounds, THE_BINS>& bins = binned.Boxes;
        const std::array<int, THE_BINS>& counts = binned.Counts;
        // Areas and counts left of each split, then the sweep from the right.
        std::array<double, THE_BINS> leftArea{};
        std::array<int, THE_BINS> leftCount{};
        Bounds left;
        int inLeft = 0;
        for (int b = 0; b + 1 < THE_BINS; ++b) {
            left.Add(bins[b]);
            inLeft += counts[b];
            leftArea[b] = left.HalfArea();
            leftCount[b] = inLeft;
        }
        Bounds right;
        int inRight = 0;
        for (int b = THE_BINS - 1; b > 0; --b) {
            right.Add(bins[b]);
            inRight += counts[b];
            if (leftCount[b - 1] == 0 || inRight == 0) {
                continue;
            }
            const double cost = leftArea[b - 1] * leftCount[b - 1] + right.HalfArea() * inRight;
            if (cost < best.Cost) {
                best.Cost = cost;
                best.Bin = b - 1;
            }
        }
        return best;
    }

    // The bin of a centre; clamped before the conversion, so that a centre out of range
    // or not a number (a triangle placed beyond double range) still falls in a bin.
    static int BinOf(double center, double min, double scale)
    {
        const double x = (center - min) * scale;
        if (!(x > 0.0)) {
            return 0;
        }
        return x < THE_BINS ? static_cast<int>(x) : THE_BINS - 1;
    }

    // Appends a subtree built on its own, moving its second-child indices along.
    static void Append(const std::vector<ModelSimplifierImpl_TriangleBVH::Node>& subtree,
                       std::vector<ModelSimplifierImpl_TriangleBVH::Node>& out)
    {
        const int offset = static_cast<int>(out.size());
        for (ModelSimplifierImpl_TriangleBVH::Node node : subtree) {
            if (!node.IsLeaf()) {
                node.Index += offset;
            }
            out.push_back(node);
        }
    }

    std::vector<Item> myItems;
    bool myAllowConcurrency;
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

void ModelSimplifierImpl_TriangleBVH::Build(bool allowConcurrency)
{
    VORNA_ASSERT(!myIsBuilt);
    myIsBuilt = true;
    const std::size_t size = myInput.size();
    myNodes.clear();
    if (size == 0) {
        myInput = std::vector<Triangle>();
        return;
    }
    Builder builder(myInput, myGap, allowConcurrency);
    builder.Build(0, static_cast<int>(size), 0, myNodes);

    // The triangles in the built order, in flat arrays.
    myCorners.resize(9 * size);
    myNormals.resize(size);
    myFaceOccurrences.resize(size);
    AdvancedGeomImpl_ParallelForChunks(allowConcurrency, size, 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const Triangle& triangle = myInput[static_cast<std::size_t>(builder.Input(static_cast<int>(i)))];
            std::copy(std::begin(triangle.Corners), std::end(triangle.Corners),
                      myCorners.begin() + 9 * static_cast<std::ptrdiff_t>(i));
            myNormals[i] = triangle.Normal;
            myFaceOccurrences[i] = triangle.FaceOccurrence;
        }
    });
    myInput = std::vector<Triangle>();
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
