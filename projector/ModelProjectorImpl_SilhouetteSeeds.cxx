#include "ModelProjectorImpl_SilhouetteSeeds.hxx"

#include <Base/Base_Assert.hxx>

#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <ShapeAnalysis.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace vorna {
namespace internal {

namespace {

using MarkerPtr = std::shared_ptr<ModelProjectorImpl_MarkerPoint>;
using QuadPtr = std::shared_ptr<ModelProjectorImpl_Quad>;

constexpr double THE_SMALLEST_NORMAL = std::numeric_limits<double>::min();
// The band is a hundred times the nudge, so a bound already moved for one degenerated edge is
// still recognised when the next one is examined.
constexpr double THE_POLE_BAND = 1e-5;
constexpr double THE_POLE_NUDGE = 1e-7;
constexpr double THE_POINT_BOX = 1e-7;

MarkerPtr NewMarker(const gp_Pnt2d& point)
{
    auto marker = std::make_shared<ModelProjectorImpl_MarkerPoint>();
    marker->Point = point;
    return marker;
}

gp_Pnt2d Middle(const gp_Pnt2d& a, const gp_Pnt2d& b)
{
    return gp_Pnt2d((a.X() + b.X()) / 2.0, (a.Y() + b.Y()) / 2.0);
}

void Classify(const Handle(Geom_Surface)& surface, const gp_Vec& direction, double tolerance,
              ModelProjectorImpl_MarkerPoint& marker)
{
    ModelProjectorImpl_FacingClass facing = ModelProjectorImpl_FC_Undefined;
    ModelProjectorImpl_ClassifyFacing(surface, direction, marker.Point, tolerance, facing);
    marker.Class = facing;
}

// Links a counter-clockwise ring a (lower-left), b, c, d along the flagged sides.
void LinkMarkers(const MarkerPtr& a, const MarkerPtr& b, const MarkerPtr& c, const MarkerPtr& d, bool ab, bool bc,
                 bool cd, bool da)
{
    // Links are set in both directions. A side whose flag is false is left alone, because its
    // markers are already chained and may have finer ones between them.
    if (ab) {
        a->Right = b;
        b->Left = a;
    }
    if (bc) {
        b->Up = c;
        c->Down = b;
    }
    if (cd) {
        c->Left = d;
        d->Right = c;
    }
    if (da) {
        d->Down = a;
        a->Up = d;
    }
}

// Tells whether a side is still unsplit: once the cell across it has inserted a midpoint, the
// links of the two ends lead to that marker instead of to each other.
bool AreMarkersAdjacent(const MarkerPtr& a, const MarkerPtr& b)
{
    const ModelProjectorImpl_MarkerPoint* target = b.get();
    return a->Up.lock().get() == target || a->Left.lock().get() == target || a->Right.lock().get() == target ||
           a->Down.lock().get() == target;
}

// Walks from `from` along one link (right or up) to the marker at `point`. The
// tolerance follows the side's length, so that on a tiny parameter box the walk
// does not stop at a neighbour of the midpoint.
MarkerPtr FindMarkerAlong(const MarkerPtr& from, bool toRight, const gp_Pnt2d& point, double sideLength)
{
    // On a side of 2e-7 the midpoint lies 1e-7 from the start, so a fixed 1e-7 could accept the
    // start itself; the scaled value is 2e-11.
    const double tolerance = std::min(THE_POINT_BOX, 1e-4 * sideLength);
    MarkerPtr marker = from;
    while (marker) {
        if (marker->Point.Distance(point) <= tolerance) {
            return marker;
        }
        marker = toRight ? marker->Right.lock() : marker->Up.lock();
    }
    return nullptr;
}

// Both ends of a side in one class and its midpoint in another: the silhouette
// crosses that side twice.
bool IsMixedCorners(const MarkerPtr& a, const MarkerPtr& b, const MarkerPtr& middle)
{
    // Undefined counts as a class of its own: two Positive ends with an Undefined or EdgeOn
    // midpoint are mixed as well.
    return a->Class == b->Class && middle->Class != a->Class;
}

QuadPtr MakeQuad(const QuadPtr& parent, const MarkerPtr& a, const MarkerPtr& b, const MarkerPtr& c, const MarkerPtr& d)
{
    auto quad = std::make_shared<ModelProjectorImpl_Quad>();
    quad->Depth = parent->Depth + 1;
    quad->Parent = parent;
    quad->MaxDepth = parent->MaxDepth;
    quad->Corners = {a, b, c, d};
    return quad;
}

// The midpoint marker of side (a, b): new when a and b are still neighbours, else the
// one the cell across the side made, found by walking from `walkFrom`.
MarkerPtr SideMidpoint(const MarkerPtr& a, const MarkerPtr& b, const MarkerPtr& walkFrom, bool toRight,
                       const gp_Pnt2d& middle, bool& isNew)
{
    isNew = AreMarkersAdjacent(a, b);
    if (isNew) {
        return NewMarker(middle);
    }
    MarkerPtr found = FindMarkerAlong(walkFrom, toRight, middle, a->Point.Distance(b->Point));
    if (!found) {
        // Cannot happen on a consistent grid; a fresh marker keeps the tree usable.
        isNew = true;
        return NewMarker(middle);
    }
    return found;
}

// Splits a cell into four and recurses depth first, so the cell across a side may be unsplit,
// equally fine or already finer when this one is split. SideMidpoint covers these cases by making
// the midpoint or walking to the existing one.
void SubdivideQuad(const Handle(Geom_Surface)& surface, const gp_Vec& direction, const QuadPtr& cell, double tolerance)
{
    const MarkerPtr ll = cell->Corners[0];
    const MarkerPtr lr = cell->Corners[1];
    const MarkerPtr ur = cell->Corners[2];
    const MarkerPtr ul = cell->Corners[3];
    const gp_Pnt2d bottomPoint = Middle(ll->Point, lr->Point);
    const gp_Pnt2d topPoint = Middle(ur->Point, ul->Point);
    const gp_Pnt2d leftPoint = Middle(ll->Point, ul->Point);
    const gp_Pnt2d rightPoint = Middle(lr->Point, ur->Point);
    const gp_Pnt2d centrePoint = Middle(bottomPoint, topPoint);

    bool bottomNew = false, leftNew = false, rightNew = false, topNew = false;
    const MarkerPtr bottom = SideMidpoint(ll, lr, ll, true, bottomPoint, bottomNew);
    const MarkerPtr left = SideMidpoint(ll, ul, ll, false, leftPoint, leftNew);
    const MarkerPtr right = SideMidpoint(lr, ur, lr, false, rightPoint, rightNew);
    const MarkerPtr top = SideMidpoint(ul, ur, ul, true, topPoint, topNew);
    const MarkerPtr centre = NewMarker(centrePoint);

    // Inner links are always new, but the halves of an outer side are linked only when its
    // midpoint was made here. Relinking a reused side would point ll->Right straight at bottom and
    // drop any quarter marker between them from the chain.
    LinkMarkers(ll, bottom, centre, left, bottomNew, true, true, leftNew);
    LinkMarkers(bottom, lr, right, centre, bottomNew, rightNew, true, true);
    LinkMarkers(centre, right, ur, top, true, rightNew, topNew, true);
    LinkMarkers(left, centre, top, ul, true, true, topNew, leftNew);

    cell->Children = {MakeQuad(cell, ll, bottom, centre, left), MakeQuad(cell, bottom, lr, right, centre),
                      MakeQuad(cell, centre, right, ur, top), MakeQuad(cell, left, centre, top, ul)};

    // The classes must be known before the side tests below. A midpoint reused from the
    // neighbouring cell keeps the class it has, which saves a surface evaluation; an Undefined one
    // is tried again.
    for (const MarkerPtr& marker : {centre, bottom, right, top, left}) {
        if (marker->Class == ModelProjectorImpl_FC_Undefined) {
            Classify(surface, direction, tolerance, *marker);
        }
    }

    // The two sides of the parent each child touches.
    const bool mixedBottom = IsMixedCorners(ll, lr, bottom);
    const bool mixedLeft = IsMixedCorners(ll, ul, left);
    const bool mixedRight = IsMixedCorners(lr, ur, right);
    const bool mixedTop = IsMixedCorners(ur, ul, top);
    // The entries follow the order of Children: lower-left, lower-right, upper-right, upper-left.
    const std::array<bool, 4> mixed = {mixedBottom || mixedLeft, mixedBottom || mixedRight, mixedRight || mixedTop,
                                       mixedLeft || mixedTop};
    for (std::size_t k = 0; k < 4; ++k) {
        const QuadPtr& child = cell->Children[k];
        if (mixed[k]) {
            // Raised before the child is split, so that its descendants inherit the new limit: a
            // child at depth 3 with limit 3 is then split down to depth 5, unless
            // THE_MAX_QUAD_DEPTH stops it earlier.
            child->MaxDepth += 2;
        }
        if (child->Depth < std::min(child->MaxDepth, THE_MAX_QUAD_DEPTH)) {
            SubdivideQuad(surface, direction, child, tolerance);
        }
    }
}

} // namespace

// The normal is the cross product of the two derivatives and is not normalised. Where only one
// derivative vanishes, as at a pole, the product vanishes too and the last test refuses it. On
// false the output must not be used: it is untouched, vanishing or NaN.
bool ModelProjectorImpl_SurfaceNormalAt(const Handle(Geom_Surface)& surface, const gp_Pnt2d& uv, gp_Vec& normal)
{
    gp_Pnt point;
    gp_Vec d1u, d1v;
    surface->D1(uv.X(), uv.Y(), point, d1u, d1v);
    if (d1u.Magnitude() < THE_SMALLEST_NORMAL && d1v.Magnitude() < THE_SMALLEST_NORMAL) {
        return false;
    }
    normal = d1u.Crossed(d1v);
    const double magnitude = normal.Magnitude();
    // Also refuses a NaN normal.
    return magnitude >= THE_SMALLEST_NORMAL;
}

bool ModelProjectorImpl_FacingCosine(const Handle(Geom_Surface)& surface, const gp_Vec& direction, const gp_Pnt2d& uv,
                                     double& cosine)
{
    gp_Vec normal;
    if (!ModelProjectorImpl_SurfaceNormalAt(surface, uv, normal)) {
        return false;
    }
    // Only the normal's length is divided out, so this is a cosine just for a direction of unit
    // length; a direction of length 2 would double it and halve the range that counts as edge-on.
    cosine = normal.Dot(direction) / normal.Magnitude();
    return std::isfinite(cosine);
}

bool ModelProjectorImpl_ClassifyFacing(const Handle(Geom_Surface)& surface, const gp_Vec& direction, const gp_Pnt2d& uv,
                                       double tolerance, ModelProjectorImpl_FacingClass& facing)
{
    double cosine = 0.0;
    if (!ModelProjectorImpl_FacingCosine(surface, direction, uv, cosine)) {
        facing = ModelProjectorImpl_FC_Undefined;
        return false;
    }
    // With tolerance 1e-4, a cosine of 5e-5 is EdgeOn, 1e-4 itself is Positive and -0.3 is
    // Negative.
    if (std::abs(cosine) < tolerance) {
        facing = ModelProjectorImpl_FC_EdgeOn;
    } else {
        facing = cosine > 0.0 ? ModelProjectorImpl_FC_Positive : ModelProjectorImpl_FC_Negative;
    }
    return true;
}

// Tells how far to pull in the upper bounds so that the last grid column or row does not fall on
// the first one across a seam. A tolerance of 1e-4 gives 1e-3 in a periodic direction that the box
// spans, and zero otherwise.
void ModelProjectorImpl_PeriodicUVTolerances(const Handle(Geom_Surface)& surface, const Bnd_Box2d& box,
                                             double tolerance, double& uTolerance, double& vTolerance)
{
    uTolerance = 0.0;
    vTolerance = 0.0;
    double u1, u2, v1, v2;
    surface->Bounds(u1, u2, v1, v2);
    double umin, vmin, umax, vmax;
    box.Get(umin, vmin, umax, vmax);
    // A surface trimmed in a periodic direction reports itself as not periodic there, so its basis
    // is asked as well.
    Handle(Geom_Surface) basis;
    if (surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
        basis = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
    }
    // Both ends are first shifted into the surface's range. With bounds 0 to 2 pi, a box from 0 to
    // 2 pi matches the bounds, while one from pi to 3 pi becomes pi and pi and passes by the
    // second test.
    const auto spans = [tolerance](double lo, double hi, double first, double last) {
        lo += ShapeAnalysis::AdjustToPeriod(lo, first, last);
        hi += ShapeAnalysis::AdjustToPeriod(hi, first, last);
        return (std::abs(lo - first) < tolerance && std::abs(hi - last) < tolerance) || std::abs(lo - hi) < tolerance;
    };
    const bool uPeriodic = surface->IsUPeriodic() || (!basis.IsNull() && basis->IsUPeriodic());
    const bool vPeriodic = surface->IsVPeriodic() || (!basis.IsNull() && basis->IsVPeriodic());
    if (uPeriodic && spans(umin, umax, u1, u2)) {
        uTolerance = 10.0 * tolerance;
    }
    if (vPeriodic && spans(vmin, vmax, v1, v2)) {
        vTolerance = 10.0 * tolerance;
    }
}

// Pulls in each bound on which a degenerated edge lies, since the normal vanishes there. On a full
// sphere, the edge at v = pi/2 lowers vmax by 1e-7 and leaves the u bounds as they are.
void ModelProjectorImpl_NudgeUVBoundsAtPoles(const TopoDS_Face& face, double& umin, double& umax, double& vmin,
                                             double& vmax)
{
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        if (!BRep_Tool::Degenerated(edge)) {
            continue;
        }
        double first = 0.0, last = 0.0;
        const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
        if (pcurve.IsNull()) {
            continue;
        }
        // The middle of the edge is tested because its ends can lie in corners of the rectangle,
        // where they would match a u bound as well as a v bound.
        const gp_Pnt2d m = pcurve->Value((first + last) / 2.0);
        const bool inV = vmin - THE_POLE_BAND <= m.Y() && m.Y() <= vmax + THE_POLE_BAND;
        if (inV && std::abs(m.X() - umin) < THE_POLE_BAND) {
            umin += THE_POLE_NUDGE;
        }
        if (inV && std::abs(m.X() - umax) < THE_POLE_BAND) {
            umax -= THE_POLE_NUDGE;
        }
        const bool inU = umin - THE_POLE_BAND <= m.X() && m.X() <= umax + THE_POLE_BAND;
        if (inU && std::abs(m.Y() - vmin) < THE_POLE_BAND) {
            vmin += THE_POLE_NUDGE;
        }
        if (inU && std::abs(m.Y() - vmax) < THE_POLE_BAND) {
            vmax -= THE_POLE_NUDGE;
        }
    }
}

ModelProjectorImpl_MarkerQuadTree ModelProjectorImpl_BuildQuadTree(const Handle(Geom_Surface)& surface,
                                                                   const gp_Vec& direction,
                                                                   const std::array<gp_Pnt2d, 4>& corners,
                                                                   double tolerance)
{
    // The corners arrive as lower-left, upper-left, lower-right, upper-right, whereas a cell keeps
    // them counter-clockwise; mixing up the two orders would cross the links.
    const MarkerPtr ll = NewMarker(corners[0]);
    const MarkerPtr ul = NewMarker(corners[1]);
    const MarkerPtr lr = NewMarker(corners[2]);
    const MarkerPtr ur = NewMarker(corners[3]);
    for (const MarkerPtr& marker : {ll, ul, lr, ur}) {
        Classify(surface, direction, tolerance, *marker);
    }
    LinkMarkers(ll, lr, ur, ul, true, true, true, true);
    auto root = std::make_shared<ModelProjectorImpl_Quad>();
    root->Depth = 0;
    // Cells are split while their depth is below this limit: three rounds give 8 by 8 cells and 9
    // by 9 markers before mixed sides add more, provided THE_MAX_QUAD_DEPTH is at least 3.
    root->MaxDepth = 3;
    root->Corners = {ll, lr, ur, ul};
    SubdivideQuad(surface, direction, root, tolerance);
    return {ll, root};
}

std::vector<ModelProjectorImpl_SilhouetteSeed>
ModelProjectorImpl_TraceSeeds(const ModelProjectorImpl_MarkerQuadTree& tree)
{
    std::vector<ModelProjectorImpl_SilhouetteSeed> seeds;
    if (!tree.Start) {
        return seeds;
    }
    // One set per link direction: a marker can be entered once from its left and once from below,
    // so both links into it are examined while the walk still ends.
    std::unordered_set<const ModelProjectorImpl_MarkerPoint*> rightSet;
    std::unordered_set<const ModelProjectorImpl_MarkerPoint*> upSet;
    std::vector<const ModelProjectorImpl_MarkerPoint*> rightOrder; // for the all-edge-on test
    rightSet.insert(tree.Start.get());
    upSet.insert(tree.Start.get());
    rightOrder.push_back(tree.Start.get());

    // The depth-first walk with an explicit stack: a fine grid would be too deep for
    // the call stack. Stage 0 examines the link just taken, 1 goes right, 2 goes up.
    struct Frame
    {
        MarkerPtr Previous;
        MarkerPtr Current;
        int Stage;
    };
    std::vector<Frame> stack;
    const auto enter = [&](const MarkerPtr& previous, const MarkerPtr& current) {
        stack.push_back({previous, current, 0});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.Stage == 0) {
                const ModelProjectorImpl_FacingClass a = frame.Previous->Class;
                const ModelProjectorImpl_FacingClass b = frame.Current->Class;
                if ((a == ModelProjectorImpl_FC_Negative && b == ModelProjectorImpl_FC_Positive) ||
                    (a == ModelProjectorImpl_FC_Positive && b == ModelProjectorImpl_FC_Negative)) {
                    // The sign change lies between these two points. A link with an Undefined end
                    // gives no such seed.
                    seeds.push_back({frame.Previous->Point, frame.Current->Point});
                }
                // An edge-on marker is itself a silhouette point, so both ends of its seed
                // coincide. Entering it in both sets keeps the other link into it from adding the
                // seed again.
                if (b == ModelProjectorImpl_FC_EdgeOn) {
                    seeds.push_back({frame.Current->Point, frame.Current->Point});
                    if (rightSet.insert(frame.Current.get()).second) {
                        rightOrder.push_back(frame.Current.get());
                    }
                    upSet.insert(frame.Current.get());
                }
                // The stage is advanced before the push, because push_back may reallocate the
                // stack and leave frame dangling. The continue then fetches the top frame afresh,
                // and this one resumes at its next stage once the pushed frame is popped.
                frame.Stage = 1;
                const MarkerPtr next = frame.Current->Right.lock();
                if (next && rightSet.insert(next.get()).second) {
                    rightOrder.push_back(next.get());
                    const MarkerPtr here = frame.Current;
                    stack.push_back({here, next, 0});
                }
                continue;
            }
            if (frame.Stage == 1) {
                frame.Stage = 2;
                const MarkerPtr next = frame.Current->Up.lock();
                if (next && upSet.insert(next.get()).second) {
                    const MarkerPtr here = frame.Current;
                    stack.push_back({here, next, 0});
                }
                continue;
            }
            stack.pop_back();
        }
    };
    if (const MarkerPtr right = tree.Start->Right.lock()) {
        if (rightSet.insert(right.get()).second) {
            rightOrder.push_back(right.get());
        }
        enter(tree.Start, right);
    }
    if (const MarkerPtr up = tree.Start->Up.lock()) {
        if (upSet.insert(up.get()).second) {
            enter(tree.Start, up);
        }
    }
    // A surface that is edge-on throughout, such as a plane parallel to the direction, would give
    // a seed at marker after marker without any curve to follow, so all of them are dropped.
    bool allEdgeOn = true;
    for (const ModelProjectorImpl_MarkerPoint* marker : rightOrder) {
        if (marker->Class != ModelProjectorImpl_FC_EdgeOn) {
            allEdgeOn = false;
            break;
        }
    }
    if (allEdgeOn) {
        seeds.clear();
    }
    return seeds;
}

std::vector<ModelProjectorImpl_SilhouetteSeed>
ModelProjectorImpl_FindSilhouetteSeeds(const Handle(Geom_Surface)& surface, const gp_Vec& direction,
                                       const Bnd_Box2d& box, double tolerance)
{
    VORNA_ASSERT(!surface.IsNull());
    // This test comes first because Get raises an exception on a void box.
    if (box.IsVoid()) {
        return {};
    }
    double umin, vmin, umax, vmax;
    box.Get(umin, vmin, umax, vmax);
    if (!(std::isfinite(umin) && std::isfinite(umax) && std::isfinite(vmin) && std::isfinite(vmax))) {
        return {}; // an unbounded face: no finite grid to sample
    }
    // Both extents must be tiny to skip the face: a box of 0.5 by 1e-9 is still sampled.
    if (std::abs(umax - umin) < 1e-7 && std::abs(vmax - vmin) < 1e-7) {
        return {};
    }
    double tu = 0.0, tv = 0.0;
    ModelProjectorImpl_PeriodicUVTolerances(surface, box, tolerance, tu, tv);
    const std::array<gp_Pnt2d, 4> corners = {gp_Pnt2d(umin, vmin), gp_Pnt2d(umin, vmax - tv), gp_Pnt2d(umax - tu, vmin),
                                             gp_Pnt2d(umax - tu, vmax - tv)};
    return ModelProjectorImpl_TraceSeeds(ModelProjectorImpl_BuildQuadTree(surface, direction, corners, tolerance));
}

} // namespace internal
} // namespace vorna
