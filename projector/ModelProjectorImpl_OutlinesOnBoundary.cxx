#include "ModelProjectorImpl_OutlinesOnBoundary.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cstddef>

namespace vorna {
namespace internal {

namespace {

// Samples along an outline (its ends included): a silhouette that leaves the boundary
// anywhere leaves it over a stretch, not between two samples.
constexpr int THE_SAMPLES = 24;
// A face's outlines on its boundary are dropped when there are at least this many:
// one or two such outlines are few crossings, and they still cut the curves they
// cross where the face's own edges may not (a twin or seam edge).
constexpr std::size_t THE_STACKED = 3;

struct ProjectedEdge
{
    Handle(Geom2d_Curve) Curve;
    Bnd_Box2d Box;
};

std::vector<ProjectedEdge> ProjectFaceEdges(const TopoDS_Face& face, const Handle(Geom_Plane)& plane, double tolerance)
{
    std::vector<ProjectedEdge> result;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull() || BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) {
            continue; // a seam is not drawn: a silhouette along it (a cone's ruling) is drawn
        }
        try {
            ProjectedEdge projected;
            projected.Curve = ProjectTrimmedCurveOnPlane2d(curve, plane, first, last);
            if (projected.Curve.IsNull()) {
                continue;
            }
            AddCurveBox2d(projected.Curve, tolerance, projected.Box);
            result.push_back(projected);
        } catch (const Standard_Failure&) {
            // An edge that cannot be projected bounds nothing here: outlines near it stay.
        }
    }
    return result;
}

bool IsNear(const gp_Pnt2d& point, const std::vector<ProjectedEdge>& edges, double tolerance)
{
    for (const ProjectedEdge& edge : edges) {
        if (edge.Box.IsOut(point)) {
            continue;
        }
        const Handle(Geom2d_Curve)& curve = edge.Curve;
        if (point.Distance(curve->Value(curve->FirstParameter())) <= tolerance ||
            point.Distance(curve->Value(curve->LastParameter())) <= tolerance) {
            return true;
        }
        try {
            Geom2dAPI_ProjectPointOnCurve projection(point, curve, curve->FirstParameter(), curve->LastParameter());
            if (projection.NbPoints() > 0 && projection.LowerDistance() <= tolerance) {
                return true;
            }
        } catch (const Standard_Failure&) {
        }
    }
    return false;
}

bool LiesOnBoundary(const Handle(Geom2d_Curve)& outline, const std::vector<ProjectedEdge>& edges, double tolerance)
{
    const double first = outline->FirstParameter();
    const double last = outline->LastParameter();
    for (int k = 0; k <= THE_SAMPLES; ++k) {
        const double t = k == THE_SAMPLES ? last : first + (last - first) * k / THE_SAMPLES;
        if (!IsNear(outline->Value(t), edges, tolerance)) {
            return false;
        }
    }
    return true;
}

} // namespace

void ModelProjectorImpl_DropOutlinesOnFaceBoundary(const std::vector<Handle(ModelProjectorImpl_Outline)>& outlines,
                                                   const Handle(Geom_Plane)& plane, double tolerance, bool parallel)
{
    // The outlines grouped by face, so that each face's edges are projected once.
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<std::size_t>, TopTools_ShapeMapHasher> byFace;
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        if (outlines[k]->Curve2d().IsNull()) {
            continue;
        }
        std::vector<std::size_t>* list = byFace.ChangeSeek(outlines[k]->Face());
        if (!list) {
            list = &byFace.ChangeFromIndex(byFace.Add(outlines[k]->Face(), std::vector<std::size_t>()));
        }
        list->push_back(k);
    }
    // Each face writes only to its own outlines.
    AdvancedGeomImpl_ParallelFor(parallel, static_cast<std::size_t>(byFace.Extent()), [&](std::size_t f) {
        const int index = static_cast<int>(f) + 1;
        const std::vector<ProjectedEdge> edges =
            ProjectFaceEdges(TopoDS::Face(byFace.FindKey(index)), plane, tolerance);
        if (edges.empty()) {
            return;
        }
        std::vector<std::size_t> onBoundary;
        for (const std::size_t k : byFace.FindFromIndex(index)) {
            bool on = false;
            try {
                on = LiesOnBoundary(outlines[k]->Curve2d(), edges, tolerance);
            } catch (const Standard_Failure&) {
                // Not evaluable: the outline stays as it was traced.
            }
            if (on) {
                onBoundary.push_back(k);
            }
        }
        if (onBoundary.size() < THE_STACKED) {
            return;
        }
        for (const std::size_t k : onBoundary) {
            outlines[k]->SetCurve2d(Handle(Geom2d_Curve)());
        }
    });
}

} // namespace internal
} // namespace vorna
