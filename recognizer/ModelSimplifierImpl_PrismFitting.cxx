// Prism fitting: depth from opposite and side faces, a voxel walk into the material, the
// prism, and the cut of the covered faces.
#include "ModelSimplifierImpl_PrismFitting.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_FAR = 1e100;
constexpr double THE_SAME_DEPTH = 0.1;
constexpr double THE_MIN_OVERLAP = 0.1;
constexpr double THE_MIN_DEPTH = 0.001;
constexpr double THE_HIT_SCORE = 0.6;
// A bound on the voxel walk: far more steps than a grid has voxels.
constexpr int THE_MAX_PROBES = 1 << 20;
// How far outside the box tool a face may reach and still count as inside it (absolute,
// and relative to the tool's largest side).
constexpr double THE_INSIDE_SLACK = 1e-9;
constexpr double THE_RELATIVE_SLACK = 1e-10;
// The least side, in tolerances of the face, of a tool the test above is trusted on.
constexpr double THE_TOLERANCE_FACTOR = 1000.0;

double BoxArea(const Bnd_Box2d& box)
{
    // Reading the corners of a void box raises an exception, so it is tested first.
    if (box.IsVoid()) {
        return 0.0;
    }
    double umin, vmin, umax, vmax;
    box.Get(umin, vmin, umax, vmax);
    return (umax - umin) * (vmax - vmin);
}

// The box of the other face's outline samples that fall in the seed's box, in the seed's
// plane parameters.
Bnd_Box2d SamplesInsideBox(const FaceDescriptor& other, const FaceDescriptor& seed)
{
    Bnd_Box2d box;
    for (const gp_Pnt& p : other.OutlineSamples) {
        double u = 0.0, v = 0.0;
        ElSLib::PlaneParameters(seed.PlanePosition, p, u, v);
        if (!seed.Box.IsOut(gp_Pnt2d(u, v))) {
            box.Add(gp_Pnt2d(u, v));
        }
    }
    return box;
}

double OverlapArea(const Bnd_Box2d& a, const Bnd_Box2d& b)
{
    if (a.IsVoid() || b.IsVoid() || a.IsOut(b)) {
        return 0.0;
    }
    double au0, av0, au1, av1, bu0, bv0, bu1, bv1;
    a.Get(au0, av0, au1, av1);
    b.Get(bu0, bv0, bu1, bv1);
    // Boxes 0..10 by 0..10 and 6..14 by -2..5 overlap in 4 by 5, giving 20. The clamps keep two
    // negative extents from multiplying into a positive area.
    return std::max(0.0, std::min(au1, bu1) - std::max(au0, bu0)) *
           std::max(0.0, std::min(av1, bv1) - std::max(av0, bv0));
}

// Keeps, in order, the faces for which `keep` (called once per face, in order) is true.
template <typename Predicate>
void KeepIf(std::vector<TopoDS_Face>& faces, Predicate keep)
{
    std::vector<TopoDS_Face> kept;
    for (const TopoDS_Face& face : faces) {
        if (keep(face)) {
            kept.push_back(face);
        }
    }
    faces.swap(kept);
}

} // namespace

gp_Lin PrismAxis(const FaceDescriptor& seed)
{
    // The seed's direction already accounts for the face orientation, so its reverse points inward
    // whichever way the plane's own axis runs.
    return gp_Lin(seed.PlanePosition.Location(), gp_Dir(seed.Direction.Reversed()));
}

bool ProjectedRange(const FaceDescriptor& other, const FaceDescriptor& seed, const gp_Lin& axis, double& low,
                    double& high)
{
    low = THE_FAR;
    high = -THE_FAR;
    bool found = false;
    for (const gp_Pnt& p : other.OutlineSamples) {
        double u = 0.0, v = 0.0;
        ElSLib::PlaneParameters(seed.PlanePosition, p, u, v);
        // Samples beside the seed's box are ignored, so a large neighbour counts just where it
        // lies over the seed. If none remains, low and high keep their starting values and must
        // not be used.
        if (seed.Box.IsOut(gp_Pnt2d(u, v))) {
            continue;
        }
        const double t = ElCLib::LineParameter(axis.Position(), p);
        low = std::min(low, t);
        high = std::max(high, t);
        found = true;
    }
    return found;
}

double VoxelOccupancyRatio(const ApproximateParametricContext& context, const gp_Lin& axis,
                           const std::vector<gp_Pnt>& points, double t)
{
    // Missing points or a missing grid count as empty space, so they can shorten or reject a prism
    // but never confirm one.
    if (points.empty() || !context.Voxelizer) {
        return 0.0;
    }
    const gp_Vec shift = gp_Vec(axis.Direction()) * t;
    std::size_t occupied = 0;
    for (const gp_Pnt& p : points) {
        occupied += context.Voxelizer->IsOccupied(p.Translated(shift)) ? 1 : 0;
    }
    return static_cast<double>(occupied) / static_cast<double>(points.size());
}

FaceBoxTool MakeFaceBoxToolFrame(const FaceDescriptor& seed, double depth)
{
    // Only a seed with a parameter box and a depth past the smallest one gets a tool.
    VORNA_ASSERT(depth > 0.0 && std::isfinite(depth) && !seed.Box.IsVoid());
    double umin, vmin, umax, vmax;
    seed.Box.Get(umin, vmin, umax, vmax);
    const gp_Dir x = seed.PlanePosition.XDirection(), y = seed.PlanePosition.YDirection();
    const gp_Dir c = x.Crossed(y);
    gp_Dir n = PrismAxis(seed).Direction();
    gp_Pnt p = ElSLib::PlaneValue(umin, vmin, seed.PlanePosition);
    if (c.Dot(n) <= 0.0) {
        p.Translate(gp_Vec(n) * depth);
        n.Reverse();
    }
    gp_Dir m = n;
    if (c.Dot(m) <= 0.0) {
        m.Reverse();
    }
    return FaceBoxTool{gp_Ax2(p, m, x), gp_XYZ(umax - umin, vmax - vmin, depth)};
}

TopoDS_Shape MakeFaceBoxTool(const FaceDescriptor& seed, double depth)
{
    const FaceBoxTool frame = MakeFaceBoxToolFrame(seed, depth);
    return BRepPrimAPI_MakeBox(frame.Position, frame.Size.X(), frame.Size.Y(), frame.Size.Z()).Shape();
}

bool IsFaceInsideBoxTool(const TopoDS_Face& face, const FaceBoxTool& tool)
{
    // The face's box in the tool's own frame, where the tool spans [0, Size] on each axis.
    gp_Trsf toLocal;
    toLocal.SetTransformation(gp_Ax3(tool.Position));
    Bnd_Box box;
    try {
        BRepBndLib::AddOptimal(face.Moved(TopLoc_Location(toLocal)), box, /*useTriangulation*/ false,
                               /*useShapeTolerance*/ false);
    } catch (const Standard_Failure&) {
        return false;
    }
    if (box.IsVoid() || box.IsOpen()) {
        return false;
    }
    // A model near the Boolean's tolerance in size is left to the Boolean, which treats it
    // in its own way there.
    double tolerance = Precision::Confusion();
    for (TopExp_Explorer vertices(face, TopAbs_VERTEX); vertices.More(); vertices.Next()) {
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(vertices.Current())));
    }
    if (!(std::min({tool.Size.X(), tool.Size.Y(), tool.Size.Z()}) > THE_TOLERANCE_FACTOR * tolerance)) {
        return false;
    }
    double lo[3], hi[3];
    box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    // Slack far below the Boolean's own tolerance, and below the tool's size at any scale:
    // a face this test admits lies in the closed tool, so the cut would swallow it whole.
    const double size = std::max({tool.Size.X(), tool.Size.Y(), tool.Size.Z()});
    const double slack = std::min(THE_INSIDE_SLACK, THE_RELATIVE_SLACK * size);
    for (int axis = 0; axis < 3; ++axis) {
        const double extent = tool.Size.Coord(axis + 1);
        if (!(lo[axis] >= -slack) || !(hi[axis] <= extent + slack)) {
            return false;
        }
    }
    return true;
}

void RemoveFaceFromGraph(ApproximateParametricContext& context, const TopoDS_Face& face)
{
    FaceAdjacency* entry = context.Adjacency.ChangeSeek(face);
    // An absent or already removed face is left alone, so repeated removal is harmless.
    if (entry == nullptr || !entry->Present) {
        return;
    }
    for (const TopoDS_Face& neighbour : entry->Neighbours) {
        FaceAdjacency* other = context.Adjacency.ChangeSeek(neighbour);
        if (other == nullptr) {
            continue;
        }
        auto it = std::find_if(other->Neighbours.begin(), other->Neighbours.end(),
                               [&](const TopoDS_Face& f) { return f.IsSame(face); });
        if (it != other->Neighbours.end()) {
            other->Neighbours.erase(it);
        }
    }
    entry->Present = false;
    entry->Neighbours.clear();
}

bool CutFaceByTool(ApproximateParametricContext& context, const TopoDS_Face& face, const TopoDS_Shape& tool)
{
    // Non-destructive: the Boolean would otherwise store pcurves on the face's edges
    // (one per cut, so they pile up call after call) and raise their tolerances; the
    // face belongs to the caller's model, so what must change is copied instead.
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments;
    arguments.Append(face);
    TopTools_ListOfShape tools;
    tools.Append(tool);
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.SetNonDestructive(Standard_True);
    cut.Build();
    if (!cut.IsDone()) {
        return false;
    }
    std::vector<TopoDS_Face> pieces;
    for (TopExp_Explorer faces(cut.Shape(), TopAbs_FACE); faces.More(); faces.Next()) {
        pieces.push_back(TopoDS::Face(faces.Current()));
    }
    if (pieces.empty()) {
        RemoveFaceFromGraph(context, face);
        return true;
    }
    const std::vector<TopoDS_Face> neighbours =
        context.Neighbours(face) != nullptr ? *context.Neighbours(face) : std::vector<TopoDS_Face>();
    bool changed = false;
    for (const TopoDS_Face& piece : pieces) {
        if (piece.IsSame(face)) {
            continue;
        }
        changed = true;
        context.Descriptors[piece] = BuildFaceDescriptor(piece);
        FaceAdjacency& pieceEntry = context.Adjacency[piece];
        for (const TopoDS_Face& neighbour : neighbours) {
            pieceEntry.Neighbours.push_back(neighbour);
            context.Adjacency[neighbour].Neighbours.push_back(piece);
        }
        // Into the sorted work list by bisection, never at or before the current position.
        const FaceDescriptor& descriptor = *context.Descriptors.Seek(piece);
        auto position = std::upper_bound(context.WorkList.begin(), context.WorkList.end(), piece,
                                         [&](const TopoDS_Face&, const TopoDS_Face& other) {
                                             const FaceDescriptor* d = context.Descriptors.Seek(other);
                                             return d != nullptr && CompareFaceDescriptors(descriptor, *d);
                                         });
        const auto earliest =
            context.WorkList.begin() +
            static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(context.CurrentIndex + 1, context.WorkList.size()));
        if (position < earliest) {
            position = earliest;
        }
        context.WorkList.insert(position, piece);
    }
    if (!changed) {
        return false;
    }
    RemoveFaceFromGraph(context, face);
    return true;
}

TopoDS_Shape MakeSeedPrism(const TopoDS_Face& seed, const gp_Vec& sweep)
{
    // On a copy of the seed: a sweep of the face itself would store pcurves of the side
    // faces on its edges, and the seed may belong to the caller's model.
    return BRepPrimAPI_MakePrism(seed, sweep, /*copy*/ true, /*canonize*/ true).Shape();
}

TopoDS_Shape FitPrism(ApproximateParametricContext& context, const TopoDS_Face& seed, std::vector<TopoDS_Face>& region,
                      std::vector<TopoDS_Face>& opposite, const PrismMaker& makePrism)
{
    const FaceDescriptor* seedDescriptor = context.Descriptors.Seek(seed);
    if (seedDescriptor == nullptr || !seedDescriptor->Planar || seedDescriptor->Box.IsVoid()) {
        return TopoDS_Shape();
    }
    // A copy: descriptors of cut pieces are added to the map below.
    const FaceDescriptor d = *seedDescriptor;
    const gp_Lin axis = PrismAxis(d);
    const auto descriptorOf = [&](const TopoDS_Face& face) -> const FaceDescriptor& {
        return context.Descriptors[face];
    };

    // 1. Opposite faces: the nearest ones that overlap the seed enough.
    double best = THE_FAR;
    if (!opposite.empty()) {
        std::vector<TopoDS_Face> kept;
        const double area = BoxArea(d.Box);
        for (const TopoDS_Face& face : opposite) {
            double low = 0.0, high = 0.0;
            if (!ProjectedRange(descriptorOf(face), d, axis, low, high) || high <= 0.0) {
                continue;
            }
            const double rel = std::abs(best - high) / std::max(best, high);
            if (high < best || rel < THE_SAME_DEPTH) {
                const double overlap = OverlapArea(SamplesInsideBox(descriptorOf(face), d), d.Box);
                if (overlap > THE_MIN_OVERLAP * area) {
                    if (rel >= THE_SAME_DEPTH) {
                        kept.clear();
                    }
                    best = std::min(best, high);
                    kept.push_back(face);
                }
            }
        }
        opposite = kept;
        if (!opposite.empty() && best <= THE_MIN_DEPTH) {
            return TopoDS_Shape();
        }
    }

    // 2-4. Depth, and the side faces that stay within it.
    double depth = opposite.empty() ? 0.0 : best;
    bool found = !opposite.empty();
    std::vector<TopoDS_Face> sides;
    for (const TopoDS_Face& face : region) {
        double low = 0.0, high = 0.0;
        if (!ProjectedRange(descriptorOf(face), d, axis, low, high) || high < 0.0) {
            continue;
        }
        if (opposite.empty()) {
            depth = std::max(depth, high);
            found = true;
        } else if (low > depth) {
            continue;
        }
        sides.push_back(face);
    }
    region = sides;
    if (!found || depth <= THE_MIN_DEPTH) {
        return TopoDS_Shape();
    }

    // 5. The voxel walk: how far into the material the seed really reaches.
    const double step = context.CellSize;
    const auto hit = [&](double t) {
        const double score = (VoxelOccupancyRatio(context, axis, d.OutlineSamples, t) +
                              3.0 * VoxelOccupancyRatio(context, axis, d.Centroids, t)) /
                             4.0;
        return score > THE_HIT_SCORE;
    };
    if (!(step > 0.0) || !std::isfinite(step)) {
        return TopoDS_Shape(); // no grid: nothing confirms the material
    }
    if (step <= depth) {
        double t = step;
        int misses = 0, m = 0;
        for (int probe = 0;; ++probe) {
            if (probe >= THE_MAX_PROBES) {
                return TopoDS_Shape();
            }
            if (!hit(t)) {
                ++misses;
            }
            if (misses == 2) {
                m = 2;
                break;
            }
            if (t > depth && misses == 1) {
                m = 1;
                break;
            }
            t += step;
        }
        const double end = t - m * step;
        if (end < step) {
            depth = 0.0;
        } else if (std::abs(end - depth) >= step) {
            depth = end;
        }
    } else if (!hit(depth / 2.0)) {
        depth = 0.0;
    }
    if (depth <= THE_MIN_DEPTH) {
        return TopoDS_Shape();
    }

    // 6. The box tool, 8. the prism (made before any cut, so that a prism that cannot be
    // made leaves every face as it was), 7. the cuts.
    const FaceBoxTool frame = MakeFaceBoxToolFrame(d, depth);
    TopoDS_Shape tool; // made on the first face that needs the Boolean
    TopoDS_Shape prism;
    try {
        prism = makePrism(seed, gp_Vec(axis.Direction()) * depth);
    } catch (const Standard_Failure&) {
        prism.Nullify();
    }
    if (prism.IsNull()) {
        return TopoDS_Shape();
    }
    // A face lying wholly in the tool (the common case: the faces of a body that is already
    // the prism) is swallowed by the cut; it leaves the graph without running the Boolean.
    const auto cut = [&](const TopoDS_Face& face) {
        if (IsFaceInsideBoxTool(face, frame)) {
            RemoveFaceFromGraph(context, face);
            return true;
        }
        if (tool.IsNull()) {
            tool = MakeFaceBoxTool(d, depth);
        }
        return CutFaceByTool(context, face, tool);
    };
    KeepIf(opposite, cut);
    KeepIf(region, cut);
    return prism;
}

} // namespace internal
} // namespace vorna
