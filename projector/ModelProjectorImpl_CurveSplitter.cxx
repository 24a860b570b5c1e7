#include "ModelProjectorImpl_CurveSplitter.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <Base/Base_Assert.hxx>

#include <BndLib_Add2dCurve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dInt_GInter.hxx>
#include <Geom2dLProp_CurAndInf2d.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Conic.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <IntRes2d_IntersectionPoint.hxx>
#include <IntRes2d_IntersectionSegment.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Two parameters closer than this cut a curve once, and the gap of the curves' boxes,
// at the 2D split tolerance 0.001 (both follow the tolerance).
constexpr double THE_PARAMETER_RESOLUTION = 1e-7;
constexpr double THE_BOX_GAP = 1e-6;
constexpr double THE_PLAIN_TOLERANCE = 0.001;
// Samples of the test whether a cut lies in a tangential contact at a curve's end.
constexpr int THE_CONTACT_SAMPLES = 8;
// The band, in split tolerances, within which two curves count as in contact: the
// intersection reports a tangential contact's crossing a few tolerances out.
constexpr double THE_CONTACT_BAND = 4.0;
// Above this sine of the angle between two curves where they cross, they cross.
constexpr double THE_CONTACT_SINE = 0.1;
// Samples of the test whether a curve lies along a line.
constexpr int THE_FLATNESS_SAMPLES = 32;
// Samples per curve of the polyline intersection that stands in for OCCT's when it fails.
constexpr int THE_FALLBACK_SAMPLES = 256;
// A derivative whose square is below this share of the previous sample's has no
// direction for the turning-point search.
constexpr double THE_VANISHING_DERIVATIVE = 1e-16;

bool BoxesMeet(const Bnd_Box2d& a, const Bnd_Box2d& b)
{
    return !a.IsOut(b);
}

bool SegmentMeetsBox(const Bnd_Box2d& box, const gp_Pnt2d& start, const gp_Pnt2d& end)
{
    return !box.IsOut(start, end);
}

bool IsInside(double value, double first, double last)
{
    return value > first && value < last;
}

bool IsLine(const Handle(Geom2d_Curve)& curve)
{
    const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
    const Handle(Geom2d_Curve) basis = trimmed.IsNull() ? curve : trimmed->BasisCurve();
    return basis->IsKind(STANDARD_TYPE(Geom2d_Line));
}

// A rough measure of what intersecting the curve costs, to order the searches: 1 for
// a line and 2 for a conic (intersected in closed form), and for a B-spline the
// number of its knot spans times its degree (about the samples of the polygon the
// intersection works on), 50 for any other curve.
double SearchWeight(const Handle(Geom2d_Curve)& curve)
{
    const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
    const Handle(Geom2d_Curve) basis = trimmed.IsNull() ? curve : trimmed->BasisCurve();
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        return 1.0;
    }
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Conic))) {
        return 2.0;
    }
    const Handle(Geom2d_BSplineCurve) bspline = Handle(Geom2d_BSplineCurve)::DownCast(basis);
    if (!bspline.IsNull()) {
        return 2.0 + static_cast<double>(bspline->NbKnots() - 1) * bspline->Degree();
    }
    return 50.0;
}

// Parameters strictly inside (first, last) where the curve turns back on itself: its
// derivative vanishes and flips direction. A planar edge seen exactly from the side
// (a circle seen edge-on) projects onto a segment traced there and back; cut at the
// turns, its near and far halves are judged apart instead of by one sample.
template <typename Add>
void FindTurningParameters(const Handle(Geom2d_Curve)& curve, double first, double last, const Add& add)
{
    if (IsLine(curve)) {
        return;
    }
    const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
    const Handle(Geom2d_BSplineCurve) bspline =
        Handle(Geom2d_BSplineCurve)::DownCast(trimmed.IsNull() ? curve : trimmed->BasisCurve());
    const int samples =
        bspline.IsNull() ? 32 : std::min(1024, std::max(32, 4 * bspline->NbKnots() * bspline->Degree()));
    const double step = (last - first) / samples;
    gp_Pnt2d p;
    gp_Vec2d previous;
    curve->D1(first, p, previous);
    double t0 = first;
    for (int k = 1; k <= samples; ++k) {
        const double t1 = k == samples ? last : first + k * step;
        gp_Vec2d current;
        curve->D1(t1, p, current);
        if (k < samples && current.SquareMagnitude() <= THE_VANISHING_DERIVATIVE * previous.SquareMagnitude()) {
            // The curve all but stops here (a turn that falls on a sample): its
            // derivative has no direction to compare with, the neighbours decide.
            continue;
        }
        if (previous.Dot(current) < 0.0) {
            // Bisect the sign change of the derivative along the earlier direction.
            const gp_Vec2d reference = previous;
            double lo = t0, hi = t1;
            for (int i = 0; i < 60 && hi - lo > 1e-12; ++i) {
                const double mid = 0.5 * (lo + hi);
                gp_Vec2d d;
                curve->D1(mid, p, d);
                (d.Dot(reference) > 0.0 ? lo : hi) = mid;
            }
            const double t = 0.5 * (lo + hi);
            if (IsInside(t, first, last)) {
                add(t);
            }
        }
        previous = current;
        t0 = t1;
    }
}

// Whether the curve runs less than `length` from t0 to t1 (t0 < t1): the chord first,
// the arc length only where the chord is shorter.
bool RunsShorter(const Handle(Geom2d_Curve)& curve, double t0, double t1, double length)
{
    if (curve->Value(t0).Distance(curve->Value(t1)) >= length) {
        return false;
    }
    try {
        return GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve), t0, t1) < length;
    } catch (const Standard_Failure&) {
        return false;
    }
}

// The sorted cuts of a curve, its two ends kept, less the inner cuts that lie closer
// than the split tolerance along the curve to the cut kept before them or to the
// last end. The crossings are known only to the tolerance: two curves that touch at
// a shared end are found to cross anywhere within it of that end, and such a sliver
// of a piece would come and go with rounding (with the model's size). Measured along
// the curve, so a curve's parameter speed does not matter and a self-crossing, whose
// two cuts lie apart along the curve, keeps both.
std::vector<double> DistinctCuts(const Handle(Geom2d_Curve)& curve, const std::vector<double>& cuts, double length)
{
    if (cuts.size() < 3) {
        return cuts;
    }
    std::vector<double> kept{cuts.front()};
    const double last = cuts.back();
    for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
        if (!RunsShorter(curve, kept.back(), cuts[k], length) && !RunsShorter(curve, cuts[k], last, length)) {
            kept.push_back(cuts[k]);
        }
    }
    kept.push_back(last);
    return kept;
}

// Whether the curve lies within `tolerance` of the line through the two of its samples
// that lie farthest apart (checked at THE_FLATNESS_SAMPLES points).
bool LiesAlongALine(const Handle(Geom2d_Curve)& curve, double tolerance)
{
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    std::vector<gp_Pnt2d> points;
    for (int k = 0; k <= THE_FLATNESS_SAMPLES; ++k) {
        points.push_back(curve->Value(first + (last - first) * k / THE_FLATNESS_SAMPLES));
    }
    // The sample farthest from the first, and the one farthest from that.
    const auto farthest = [&points](const gp_Pnt2d& from) {
        return *std::max_element(points.begin(), points.end(), [&from](const gp_Pnt2d& a, const gp_Pnt2d& b) {
            return from.SquareDistance(a) < from.SquareDistance(b);
        });
    };
    const gp_Pnt2d a = farthest(points.front());
    const gp_Pnt2d b = farthest(a);
    const gp_Vec2d axis(a, b);
    const double length = axis.Magnitude();
    if (!(length > tolerance)) {
        return true; // a dot
    }
    return std::all_of(points.begin(), points.end(),
                       [&](const gp_Pnt2d& p) { return std::abs(axis.Crossed(gp_Vec2d(a, p))) / length <= tolerance; });
}

// Whether `curve` runs within the tolerance of `other` all the way from t to its
// nearer end (checked at THE_CONTACT_SAMPLES points). Where two curves meet
// tangentially at a shared end (a silhouette ending on the rim it touches), they stay
// within the tolerance of each other over a stretch of about sqrt(2 R tolerance),
// and the intersection places its crossing anywhere in it: a cut there is no
// crossing (the shared end is cut already) and would come and go with rounding.
bool RunsAlongToAnEnd(const Handle(Geom2d_Curve)& curve, double t, const Handle(Geom2d_Curve)& other, double s,
                      double tolerance)
{
    // Curves in contact run almost parallel there; a clear angle between them at the
    // crossing (the common case) settles it without projecting.
    gp_Pnt2d p0, q0;
    gp_Vec2d a, b;
    curve->D1(t, p0, a);
    other->D1(s, q0, b);
    const double lengths = a.Magnitude() * b.Magnitude();
    if (lengths > 0.0 && std::abs(a.Crossed(b)) > THE_CONTACT_SINE * lengths) {
        return false;
    }
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    const double end = t - first < last - t ? first : last;
    const gp_Pnt2d otherFirst = other->Value(other->FirstParameter());
    const gp_Pnt2d otherLast = other->Value(other->LastParameter());
    Geom2dAPI_ProjectPointOnCurve projection;
    // The middle first, then ever finer: a true crossing near an end parts from the
    // other curve between the two, so it is settled by the first projection or two.
    static constexpr int THE_ORDER[THE_CONTACT_SAMPLES + 1] = {4, 2, 6, 1, 3, 5, 7, 8, 0};
    for (const int k : THE_ORDER) {
        const gp_Pnt2d p = curve->Value(t + (end - t) * k / THE_CONTACT_SAMPLES);
        double distance = std::min(p.Distance(otherFirst), p.Distance(otherLast));
        if (distance > tolerance) {
            projection.Init(p, other);
            if (projection.NbPoints() > 0) {
                distance = std::min(distance, projection.LowerDistance());
            }
        }
        if (distance > tolerance) {
            return false;
        }
    }
    return true;
}

// The curve as a polyline of THE_FALLBACK_SAMPLES equal parameter steps.
struct Polyline
{
    std::vector<gp_Pnt2d> Points;
    std::vector<double> Parameters;
};

Polyline Sample(const Handle(Geom2d_Curve)& curve)
{
    Polyline polyline;
    const double first = curve->FirstParameter();
    const double last = curve->LastParameter();
    for (int k = 0; k <= THE_FALLBACK_SAMPLES; ++k) {
        const double t = k == THE_FALLBACK_SAMPLES ? last : first + (last - first) * k / THE_FALLBACK_SAMPLES;
        polyline.Parameters.push_back(t);
        polyline.Points.push_back(curve->Value(t));
    }
    return polyline;
}

// The crossings of two curves as crossings of their polylines (segment against
// segment, parameters interpolated along each step): the stand-in when OCCT's
// intersection of the pair fails.
template <typename Add>
void IntersectSampled(const Handle(Geom2d_Curve)& ci, const Handle(Geom2d_Curve)& cj, const Add& add)
{
    const Polyline pi = Sample(ci);
    const Polyline pj = Sample(cj);
    for (std::size_t a = 0; a + 1 < pi.Points.size(); ++a) {
        const gp_XY p = pi.Points[a].XY();
        const gp_XY r = pi.Points[a + 1].XY() - p;
        for (std::size_t b = 0; b + 1 < pj.Points.size(); ++b) {
            const gp_XY q = pj.Points[b].XY();
            const gp_XY e = pj.Points[b + 1].XY() - q;
            const double denominator = r.Crossed(e);
            if (denominator == 0.0) {
                continue; // parallel steps: no single crossing
            }
            const double s = (q - p).Crossed(e) / denominator;
            const double t = (q - p).Crossed(r) / denominator;
            if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
                add(pi.Parameters[a] + s * (pi.Parameters[a + 1] - pi.Parameters[a]),
                    pj.Parameters[b] + t * (pj.Parameters[b + 1] - pj.Parameters[b]));
            }
        }
    }
}

} // namespace

ModelProjectorImpl_CurveSplitter::ModelProjectorImpl_CurveSplitter(const ModelProjectorImpl_BRepCurveSet& curves)
    : myCurves(curves)
{
}

void ModelProjectorImpl_CurveSplitter::SplitProjectedCurves(double tolerance, bool parallel,
                                                            ModelProjectorImpl_BRepCurveSet& split)
{
    VORNA_ASSERT(tolerance > 0.0);
    SetTolerance(tolerance);
    ComputeCurveBoxes();
    myParameters.clear();
    myParameters.resize(myCurves.Size());
    if (!parallel) {
        for (std::size_t i = 0; i < myCurves.Size(); ++i) {
            FindSplitParameters(i, tolerance);
        }
    } else {
        FindAllSplitParameters(tolerance);
    }
    BuildCurvePieces(split, parallel);
}

void ModelProjectorImpl_CurveSplitter::FindAllSplitParameters(double tolerance)
{
    // Every own search and every pair is one search of a single list, begun costliest
    // first: a long B-spline's self-crossing search or its pairs (whose cost grows
    // with the product of the curves' sample counts) starts at once instead of
    // queueing behind the cheap searches of its neighbours in index order.
    std::vector<double> weights(myCurves.Size(), 0.0);
    for (std::size_t i = 0; i < myCurves.Size(); ++i) {
        const Handle(Geom2d_Curve)& curve = myCurves.Curve(i)->Curve2d();
        if (!curve.IsNull()) {
            weights[i] = SearchWeight(curve);
        }
    }
    struct Search
    {
        std::size_t Curve;
        std::size_t Partner; // the curve itself for its own cuts
        double Cost;
    };
    std::vector<Search> searches;
    for (std::size_t i = 0; i < myCurves.Size(); ++i) {
        if (myCurves.Curve(i)->Curve2d().IsNull()) {
            continue;
        }
        searches.push_back({i, i, weights[i] * weights[i]});
        for (const std::size_t j : myPartners[i]) {
            searches.push_back({i, j, weights[i] * weights[j]});
        }
    }
    std::stable_sort(searches.begin(), searches.end(),
                     [](const Search& a, const Search& b) { return a.Cost > b.Cost; });
    AdvancedGeomImpl_ParallelForInOrder(true, searches.size(), [&](std::size_t k) {
        const Search& search = searches[k];
        if (search.Partner == search.Curve) {
            FindOwnParameters(search.Curve, tolerance);
        } else {
            FindPairParameters(search.Curve, search.Partner, tolerance);
        }
    });
}

void ModelProjectorImpl_CurveSplitter::ComputeCurveBoxes()
{
    myBoxes.assign(myCurves.Size(), Bnd_Box2d());
    for (std::size_t i = 0; i < myCurves.Size(); ++i) {
        const Handle(Geom2d_Curve)& curve = myCurves.Curve(i)->Curve2d();
        if (curve.IsNull()) {
            continue;
        }
        AddCurveBox2d(curve, myBoxGap, myBoxes[i]);
        const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
        if (trimmed.IsNull()) {
            continue;
        }
        const Handle(Geom2d_BSplineCurve) basis = Handle(Geom2d_BSplineCurve)::DownCast(trimmed->BasisCurve());
        if (basis.IsNull() || !basis->IsPeriodic()) {
            continue;
        }
        // The whole periodic curve's box can be far larger than the piece's; the poles
        // of the piece bound it tightly. The trimmed curve keeps its geometry.
        try {
            basis->Segment(trimmed->FirstParameter(), trimmed->LastParameter(), 1e-9);
        } catch (const Standard_Failure&) {
            continue; // the curve's own box stays
        }
        Bnd_Box2d poles;
        for (int k = 1; k <= basis->NbPoles(); ++k) {
            poles.Add(basis->Pole(k));
        }
        myBoxes[i] = poles;
    }
    FindPartners();
}

void ModelProjectorImpl_CurveSplitter::FindPartners()
{
    // Sort and sweep over the boxes' u ranges instead of testing every pair: only
    // boxes whose u ranges overlap are tested with Bnd_Box2d::IsOut, which decides
    // as it would over all pairs. The ranges are widened by twice the largest gap, so
    // that no pair the box test keeps is missed. Void boxes (curves without 2D curve)
    // meet nothing.
    struct Range
    {
        double Min;
        double Max;
        std::size_t Index;
    };
    std::vector<Range> ranges;
    ranges.reserve(myBoxes.size());
    double gap = 0.0;
    for (std::size_t i = 0; i < myBoxes.size(); ++i) {
        if (myBoxes[i].IsVoid()) {
            continue;
        }
        double umin, vmin, umax, vmax;
        myBoxes[i].Get(umin, vmin, umax, vmax);
        ranges.push_back({umin, umax, i});
        gap = std::max(gap, myBoxes[i].GetGap());
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.Min < b.Min || (a.Min == b.Min && a.Index < b.Index); });
    const double margin = 4.0 * gap;
    myPartners.assign(myBoxes.size(), std::vector<std::size_t>());
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        for (std::size_t q = p + 1; q < ranges.size() && ranges[q].Min <= ranges[p].Max + margin; ++q) {
            const std::size_t i = std::min(ranges[p].Index, ranges[q].Index);
            const std::size_t j = std::max(ranges[p].Index, ranges[q].Index);
            if (BoxesMeet(myBoxes[i], myBoxes[j]) && SegmentMayMeet(i, j) && SegmentMayMeet(j, i)) {
                myPartners[i].push_back(j);
            }
        }
    }
    for (std::vector<std::size_t>& partners : myPartners) {
        std::sort(partners.begin(), partners.end());
    }
}

void ModelProjectorImpl_CurveSplitter::SetTolerance(double tolerance)
{
    myTolerance = tolerance;
    myBoxGap = THE_BOX_GAP * tolerance / THE_PLAIN_TOLERANCE;
    myResolution = THE_PARAMETER_RESOLUTION * tolerance / THE_PLAIN_TOLERANCE;
}

bool ModelProjectorImpl_CurveSplitter::SegmentMayMeet(std::size_t i, std::size_t j) const
{
    // A straight piece can meet curve j (within the tolerance) only where it passes
    // through j's box widened by the tolerance: long projected lines have large
    // boxes that hold many curves they never come near.
    const Handle(Geom2d_Curve)& curve = myCurves.Curve(i)->Curve2d();
    if (!IsLine(curve)) {
        return true;
    }
    Bnd_Box2d box = myBoxes[j];
    box.Enlarge(box.GetGap() + myTolerance);
    return SegmentMeetsBox(box, curve->Value(curve->FirstParameter()), curve->Value(curve->LastParameter()));
}

void ModelProjectorImpl_CurveSplitter::FindSplitParameters(std::size_t i, double tolerance)
{
    if (myCurves.Curve(i)->Curve2d().IsNull()) {
        return;
    }
    // Each unordered pair is intersected once, by the curve of the smaller index.
    FindOwnParameters(i, tolerance);
    for (const std::size_t j : myPartners[i]) {
        FindPairParameters(i, j, tolerance);
    }
}

void ModelProjectorImpl_CurveSplitter::FindOwnParameters(std::size_t i, double tolerance)
{
    const Handle(Geom2d_Curve)& ci = myCurves.Curve(i)->Curve2d();
    const double ai = ci->FirstParameter();
    const double bi = ci->LastParameter();
    AddSplitParameter(i, ai);
    AddSplitParameter(i, bi);

    // Each search stands alone: when OCCT fails in one (often with an empty
    // message), the curve keeps the cuts of the others instead of the drawing being
    // lost.
    try {
        FindTurningParameters(ci, ai, bi, [&](double t) { AddSplitParameter(i, t); });
    } catch (const Standard_Failure&) {
    }
    if (!IsLine(ci) && LiesAlongALine(ci, tolerance)) {
        // A curve seen edge-on (a circle from the side) runs along a segment there and
        // back: it overlaps itself everywhere and its curvature is rounding noise, so
        // its self-crossings and inflections would be cuts at random places (changing
        // with the model's size). Its turns are its only cuts of its own.
        return;
    }
    try {
        // Self-crossings: both parameters of a crossing lie on this curve.
        Geom2dAPI_InterCurveCurve self(ci, tolerance);
        for (int k = 1; k <= self.NbPoints(); ++k) {
            const IntRes2d_IntersectionPoint& point = self.Intersector().Point(k);
            for (const double t : {point.ParamOnFirst(), point.ParamOnSecond()}) {
                if (IsInside(t, ai, bi)) {
                    AddSplitParameter(i, t);
                }
            }
        }
    } catch (const Standard_Failure&) {
    }
    try {
        Geom2dLProp_CurAndInf2d inflections;
        inflections.PerformInf(ci);
        if (inflections.IsDone()) {
            for (int k = 1; k <= inflections.NbPoints(); ++k) {
                if (inflections.Type(k) == LProp_Inflection && IsInside(inflections.Parameter(k), ai, bi)) {
                    AddSplitParameter(i, inflections.Parameter(k));
                }
            }
        }
    } catch (const Standard_Failure&) {
    }
}

void ModelProjectorImpl_CurveSplitter::FindPairParameters(std::size_t i, std::size_t j, double tolerance)
{
    const Handle(Geom2d_Curve)& ci = myCurves.Curve(i)->Curve2d();
    const Handle(Geom2d_Curve)& cj = myCurves.Curve(j)->Curve2d();
    const double ai = ci->FirstParameter();
    const double bi = ci->LastParameter();
    const double aj = cj->FirstParameter();
    const double bj = cj->LastParameter();
    const auto addPoint = [&](const IntRes2d_IntersectionPoint& point) {
        if (IsInside(point.ParamOnFirst(), ai, bi) &&
            !RunsAlongToAnEnd(ci, point.ParamOnFirst(), cj, point.ParamOnSecond(), THE_CONTACT_BAND * tolerance)) {
            AddSplitParameter(i, point.ParamOnFirst());
        }
        if (IsInside(point.ParamOnSecond(), aj, bj) &&
            !RunsAlongToAnEnd(cj, point.ParamOnSecond(), ci, point.ParamOnFirst(), THE_CONTACT_BAND * tolerance)) {
            AddSplitParameter(j, point.ParamOnSecond());
        }
    };
    // The cuts are gathered first, so that a failure part way leaves none behind.
    std::vector<IntRes2d_IntersectionPoint> points;
    try {
        const Geom2dAPI_InterCurveCurve pair(ci, cj, tolerance);
        const Geom2dInt_GInter& result = pair.Intersector();
        for (int k = 1; k <= pair.NbPoints(); ++k) {
            points.push_back(result.Point(k));
        }
        for (int k = 1; k <= pair.NbSegments(); ++k) {
            const IntRes2d_IntersectionSegment& segment = result.Segment(k);
            points.push_back(segment.FirstPoint());
            points.push_back(segment.LastPoint());
        }
    } catch (const Standard_Failure&) {
        // OCCT's intersection failed on this pair (a curve about as small as the
        // tolerance raises Standard_NullValue with no message): the crossings of the
        // two polylines stand in for it.
        try {
            IntersectSampled(ci, cj, [&](double ti, double tj) {
                if (IsInside(ti, ai, bi)) {
                    AddSplitParameter(i, ti);
                }
                if (IsInside(tj, aj, bj)) {
                    AddSplitParameter(j, tj);
                }
            });
        } catch (const Standard_Failure&) {
            // Not even evaluable: no cut for this pair.
        }
        return;
    }
    for (const IntRes2d_IntersectionPoint& point : points) {
        addPoint(point);
    }
}

void ModelProjectorImpl_CurveSplitter::BuildCurvePieces(ModelProjectorImpl_BRepCurveSet& split, bool parallel) const
{
    split.Clear();
    // The pieces' 2D curves, one slot per curve (made in parallel), then the copies
    // appended in curve-index order.
    std::vector<std::vector<Handle(Geom2d_Curve)>> pieces(myCurves.Size());
    AdvancedGeomImpl_ParallelFor(parallel, myCurves.Size(), [&](std::size_t i) {
        const Handle(Geom2d_Curve)& curve = myCurves.Curve(i)->Curve2d();
        const tbb::concurrent_vector<double>& list = myParameters[i];
        if (curve.IsNull() || list.size() < 3) {
            return;
        }
        const std::vector<double> cuts = DistinctCuts(
            curve, SortUniqueParameters(std::vector<double>(list.begin(), list.end()), myResolution), myTolerance);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            pieces[i].push_back(new Geom2d_TrimmedCurve(curve, cuts[k], cuts[k + 1], Standard_True, Standard_True));
        }
    });
    for (std::size_t i = 0; i < myCurves.Size(); ++i) {
        const Handle(Geom2d_Curve)& curve = myCurves.Curve(i)->Curve2d();
        if (curve.IsNull()) {
            continue;
        }
        if (myParameters[i].size() < 3) {
            split.AppendShared(myCurves, i);
            continue;
        }
        for (const Handle(Geom2d_Curve)& piece : pieces[i]) {
            split.AppendCopy(myCurves, i, piece);
        }
    }
}

std::vector<double> ModelProjectorImpl_CurveSplitter::UniqueParameters(const double* begin, const double* end,
                                                                       double resolution)
{
    VORNA_ASSERT(std::is_sorted(begin, end));
    std::vector<double> result;
    for (const double* it = begin; it != end; ++it) {
        if (result.empty() || *it - result.back() >= resolution) {
            result.push_back(*it);
        }
    }
    return result;
}

std::vector<double> ModelProjectorImpl_CurveSplitter::SortUniqueParameters(std::vector<double> values,
                                                                           double resolution)
{
    std::sort(values.begin(), values.end());
    return UniqueParameters(values.data(), values.data() + values.size(), resolution);
}

} // namespace internal
} // namespace vorna
