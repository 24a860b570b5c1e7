#include "ModelProjectorImpl_OutlineDriver.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_BRepPrecisionScale.hxx"
#include "ModelProjectorImpl_SilhouetteSeeds.hxx"
#include "ModelProjectorImpl_SilhouetteTracer.hxx"

#include <BRep_Tool.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <IntRes2d_IntersectionSegment.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <list>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_CLOSURE_TOLERANCE = 1e-7;
constexpr double THE_BOX_WIDENING = 1e-6;
constexpr double THE_SEED_TOUCH = 1e-5;
// The (u, v) tolerance of the silhouette's crossings with the face's boundary, and
// its share of the parameter box's shorter side where that is smaller: a face a
// thousandth of a unit high (a small cylinder's v range) would otherwise be crossed
// within a tolerance of its own size, and its silhouette run on past its ends.
constexpr double THE_INTERSECTION_TOLERANCE = 0.001;
constexpr double THE_RELATIVE_INTERSECTION_TOLERANCE = 0.001;

// One occurrence of a boundary edge in the face. A seam edge occurs twice, with a different pcurve
// each time, so it gives two records.
struct FaceEdge
{
    TopoDS_Edge Edge;
    Handle(Geom2d_TrimmedCurve) Curve;
};

// Adds `value` to the face's split values of `edge` unless it is there already (from
// this face). `tolerance` is a 3D length: the edge's split list merges the values
// closer than it along the edge (a parameter window of that size would be an angle
// on a circle, and swallow the silhouette ends near a large circle's seam).
void AddSplit(std::vector<ModelProjectorImpl_OutlineDriver::SplitValue>& splits, const TopoDS_Edge& edge, double value,
              double tolerance)
{
    for (const ModelProjectorImpl_OutlineDriver::SplitValue& split : splits) {
        if (split.Edge.IsSame(edge) && split.Value == value) {
            return;
        }
    }
    splits.push_back({edge, value, tolerance});
}

// Traces one direction from `start` into `polyline` (which holds the start).
void TraceDirection(const ModelProjectorImpl_SilhouetteTracer& tracer, int direction, int firstMode, int stepCap,
                    std::vector<gp_Pnt2d>& polyline)
{
    double xmin, ymin, xmax, ymax;
    tracer.UVBox().Get(xmin, ymin, xmax, ymax);
    gp_Pnt2d current = polyline.front();
    const double widening = tracer.UVTolerance(THE_BOX_WIDENING);
    const double closure = tracer.UVTolerance(THE_CLOSURE_TOLERANCE);
    int mode = firstMode;
    for (int n = 0; n < stepCap; ++n) {
        gp_Pnt2d next;
        int nextMode = 2;
        const gp_Pnt2d* previous = polyline.size() >= 2 ? &polyline[polyline.size() - 2] : nullptr;
        if (!tracer.Step(current, mode, direction, next, nextMode, previous)) {
            return;
        }
        const double u = next.X(), v = next.Y();
        const bool inside = xmin - widening < u && u < xmax + widening && ymin - widening < v && v < ymax + widening;
        if (!inside) {
            polyline.push_back(next);
            return;
        }
        if (polyline.size() >= 2) {
            for (std::size_t k = polyline.size() - 1; k >= 1; --k) {
                const gp_Pnt2d& a = polyline[k - 1];
                const gp_Pnt2d& b = polyline[k];
                if (std::abs(u - a.X()) <= std::abs(a.X() - b.X()) / 2.0 + closure &&
                    std::abs(v - a.Y()) <= std::abs(a.Y() - b.Y()) / 2.0 + closure) {
                    return; // back onto itself
                }
            }
        }
        polyline.push_back(next);
        current = next;
        mode = nextMode;
    }
    // The cap ends this direction; the points traced so far stay.
}

// Meets the fitted curve with the face's boundary: parameters on the curve into
// `cuts`, parameters on the edges into the face's split values.
void MeetBoundary(const std::vector<FaceEdge>& edges, double maxTolerance, const Bnd_Box2d& uvBox,
                  const Handle(Geom2d_Curve)& curve, std::vector<double>& cuts,
                  std::vector<ModelProjectorImpl_OutlineDriver::SplitValue>& splits)
{
    double umin, vmin, umax, vmax;
    uvBox.Get(umin, vmin, umax, vmax);
    const double side = std::min(umax - umin, vmax - vmin);
    const double intersectionTolerance =
        side > 0.0 ? std::min(THE_INTERSECTION_TOLERANCE, THE_RELATIVE_INTERSECTION_TOLERANCE * side)
                   : THE_INTERSECTION_TOLERANCE;
    for (const FaceEdge& record : edges) {
        const double tolerance = BRep_Tool::Tolerance(record.Edge);
        const double a = record.Curve->FirstParameter();
        const double b = record.Curve->LastParameter();
        AddSplit(splits, record.Edge, a, maxTolerance);
        AddSplit(splits, record.Edge, b, maxTolerance);
        for (const double end : {a, b}) {
            Geom2dAPI_ProjectPointOnCurve projection(record.Curve->Value(end), curve);
            // The edge's tolerance is a 3D length, the distance one in (u, v): no more
            // than the crossing tolerance there.
            if (projection.NbPoints() > 0 && projection.LowerDistance() < std::min(tolerance, intersectionTolerance)) {
                cuts.push_back(projection.LowerDistanceParameter());
                break;
            }
        }
        Geom2dAPI_InterCurveCurve intersection(curve, record.Curve, intersectionTolerance);
        const auto addPoint = [&](const IntRes2d_IntersectionPoint& point) {
            cuts.push_back(point.ParamOnFirst());
            const double t = point.ParamOnSecond();
            if (a < t && t < b) {
                AddSplit(splits, record.Edge, t, maxTolerance);
            }
        };
        for (int i = 1; i <= intersection.NbPoints(); ++i) {
            addPoint(intersection.Intersector().Point(i));
        }
        for (int i = 1; i <= intersection.NbSegments(); ++i) {
            const IntRes2d_IntersectionSegment& segment = intersection.Intersector().Segment(i);
            addPoint(segment.FirstPoint());
            addPoint(segment.LastPoint());
        }
    }
}

} // namespace

void ModelProjectorImpl_SortUniqueParameters(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    std::vector<double> kept;
    kept.reserve(values.size());
    for (const double value : values) {
        // The comparison is with the last kept value, not the neighbour, so a chain of close
        // values does not collapse into one: of 0, 0.6e-7 and 1.2e-7 the first and last stay.
        if (kept.empty() || std::abs(value - kept.back()) >= 1e-7) {
            kept.push_back(value);
        }
    }
    values = std::move(kept);
}

ModelProjectorImpl_OutlineDriver::FaceResult
ModelProjectorImpl_OutlineDriver::TraceFace(const TopoDS_Face& face, const Handle(Geom_Plane)& plane, double modelSize)
{
    FaceResult result;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull() || surface->IsKind(STANDARD_TYPE(Geom_Plane))) {
        return result;
    }
    ModelProjectorImpl_SilhouetteTracer tracer;
    tracer.Init(face, plane, modelSize);
    std::list<ModelProjectorImpl_SilhouetteSeed> seeds;
    {
        const std::vector<ModelProjectorImpl_SilhouetteSeed> found = ModelProjectorImpl_FindSilhouetteSeeds(
            surface, tracer.ViewDirection(), tracer.UVBox(), ModelProjectorImpl_SilhouetteTracer::THE_POINT_TOLERANCE);
        seeds.assign(found.begin(), found.end());
    }
    if (seeds.empty()) {
        return result;
    }
    const int firstMode = surface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)) ? 1 : 2;
    const double proportional = 2.0 * (tracer.UStepCount() + tracer.VStepCount());
    const int stepCap = static_cast<int>(std::clamp(proportional, double(THE_MIN_STEP_CAP), double(THE_MAX_STEPS)));

    // The face's boundary, once per face: each edge occurrence with its pcurve.
    std::vector<FaceEdge> edges;
    double maxTolerance = 0.0;
    for (TopExp_Explorer explorer(face, TopAbs_EDGE); explorer.More(); explorer.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(explorer.Current());
        maxTolerance = std::max(maxTolerance, BRep_Tool::Tolerance(edge));
        double a = 0.0, b = 0.0;
        const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, a, b);
        if (pcurve.IsNull() || !(a < b)) {
            continue;
        }
        edges.push_back({edge, new Geom2d_TrimmedCurve(pcurve, a, b, Standard_True, Standard_True)});
    }

    while (!seeds.empty()) {
        const ModelProjectorImpl_SilhouetteSeed seed = seeds.front();
        seeds.pop_front();
        double cp = 0.0, cq = 0.0;
        if (!ModelProjectorImpl_FacingCosine(surface, tracer.ViewDirection(), seed.P, cp) ||
            !ModelProjectorImpl_FacingCosine(surface, tracer.ViewDirection(), seed.Q, cq)) {
            continue;
        }
        gp_Pnt2d start;
        if (!tracer.RefineSeed(seed.P, cp, seed.Q, cq, start)) {
            continue;
        }
        std::vector<gp_Pnt2d> first{start};
        std::vector<gp_Pnt2d> second{start};
        TraceDirection(tracer, 0, firstMode, stepCap, first);
        TraceDirection(tracer, 1, firstMode, stepCap, second);
        const std::vector<gp_Pnt2d> polyline = ModelProjectorImpl_JoinPolylines(first, second);
        if (polyline.size() < 2) {
            continue;
        }
        const double seedTouch = tracer.UVTolerance(THE_SEED_TOUCH);
        for (std::size_t k = 0; k + 1 < polyline.size(); ++k) {
            seeds.remove_if([&](const ModelProjectorImpl_SilhouetteSeed& other) {
                return ModelProjectorImpl_SegmentMayTouchBox(polyline, k, seedTouch, other.P, other.Q);
            });
        }
        const Handle(Geom2d_Curve) curve = ModelProjectorImpl_FitUVCurve(polyline, tracer.UVTolerance(1.0));
        if (curve.IsNull()) {
            continue;
        }
        std::vector<double> cuts;
        MeetBoundary(edges, maxTolerance, tracer.UVBox(), curve, cuts, result.Splits);
        cuts.push_back(curve->FirstParameter());
        cuts.push_back(curve->LastParameter());
        ModelProjectorImpl_SortUniqueParameters(cuts);
        if (cuts.size() < 2) {
            continue;
        }
        std::vector<Handle(Geom2d_TrimmedCurve)> pieces;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            pieces.push_back(new Geom2d_TrimmedCurve(curve, cuts[i], cuts[i + 1], Standard_True, Standard_True));
        }
        tracer.MakeOutlines(pieces);
    }
    result.Outlines = std::move(tracer.Outlines());
    return result;
}

void ModelProjectorImpl_OutlineDriver::TraceShape(const TopoDS_Shape& shape, const Handle(Geom_Plane)& plane,
                                                  bool parallel,
                                                  std::vector<Handle(ModelProjectorImpl_Outline)>& outlines,
                                                  ModelProjectorImpl_BRepEdgeSplitParameters& splitParameters)
{
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        faces.push_back(TopoDS::Face(explorer.Current()));
    }
    // The trace's lengths follow the size of the whole shape, the same for each face.
    const double modelSize = ModelProjectorImpl_ModelDiagonal(shape, false);
    std::vector<FaceResult> results(faces.size());
    AdvancedGeomImpl_ParallelFor(parallel, faces.size(),
                                 [&](std::size_t k) { results[k] = TraceFace(faces[k], plane, modelSize); });
    // Gathered in face order: the same outlines and split lists whatever the timing.
    for (FaceResult& result : results) {
        outlines.insert(outlines.end(), result.Outlines.begin(), result.Outlines.end());
        for (const SplitValue& split : result.Splits) {
            if (!splitParameters.Find(split.Edge)) {
                // The list starts with the edge's own ends: on an edge shorter than
                // the face's largest tolerance the pcurve's two ends merge into one
                // value, and a list of one value would cut the edge into nothing.
                double first = 0.0, last = 0.0;
                BRep_Tool::Range(split.Edge, first, last);
                splitParameters.Add(split.Edge, first, 0.0);
                splitParameters.Add(split.Edge, last, 0.0);
            }
            splitParameters.Add(split.Edge, split.Value, split.Tolerance);
        }
    }
}

} // namespace internal
} // namespace vorna
