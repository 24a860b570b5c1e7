#include "ModelProjectorImpl_PolyProjectionGenerator.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_PolyCurveSplitter.hxx"
#include "ModelProjectorImpl_PolyEdgeChainer.hxx"
#include "ModelProjectorImpl_PolyEdgeClassifier.hxx"
#include "ModelProjectorImpl_PolyHiddenLineTest.hxx"
#include "ModelProjectorImpl_PolyIntersectionLines.hxx"
#include "ModelProjectorImpl_PolyModelBox.hxx"
#include "ModelProjectorImpl_PolyStrokeMerger.hxx"
#include "ModelProjectorImpl_PolyTriangleSets.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Factory.hxx>

#include <ElSLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Precision.hxx>
#include <Standard_Real.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

// Projected segments this short or shorter are not drawn (plane units), and neither are
// those below THE_RELATIVE_MIN_DRAWN_LENGTH of the model size, whichever is smaller: a
// model far below unit size keeps its lines.
constexpr double THE_MIN_DRAWN_LENGTH = 1e-6;
// The two limits meet at a model size of 1000. A model of size 10 uses 1e-8, and one of size 5000
// stays at 1e-6.
constexpr double THE_RELATIVE_MIN_DRAWN_LENGTH = 1e-9;

bool IsFinite(const gp_Pnt2d& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && !Precision::IsInfinite(p.X()) &&
           !Precision::IsInfinite(p.Y());
}

} // namespace

void ModelProjectorImpl_PolyProjectionGenerator::LoadModel(const ModelData_Model& model)
{
    myModel = model;
    ModelProjectorImpl_PolyTriangleSets record =
        ModelProjectorImpl_CollectTriangleSetsWithNames(model, BodyNameFormer());
    const bool concurrency = myParameters.AllowConcurrency();
    std::vector<ModelProjectorImpl_PolyEdgeList> edgeLists =
        ModelProjectorImpl_BuildPolyEdges(record.TriangleSets, concurrency);

    // The model's box, of the vertices that faces use, less stray ones: its size sets
    // the relative tolerances of every step and its centre the working origin.
    const ModelProjectorImpl_PolyModelBox box = ModelProjectorImpl_RobustModelBox(record.TriangleSets);
    const double size = box.Size;
    const gp_XYZ centre = box.Centre;

    std::vector<ModelProjectorImpl_PolyCurveGroup> lines;
    if (myParameters.ProcessImplicitIntersections()) {
        lines = ModelProjectorImpl_FindIntersectionLines(record.TriangleSets, size, concurrency);
    }
    std::vector<std::vector<gp_XYZ>> normals(record.TriangleSets.size());
    std::vector<std::vector<double>> angles(record.TriangleSets.size());
    AdvancedGeomImpl_ParallelFor(concurrency, record.TriangleSets.size(), [&](std::size_t s) {
        normals[s] = ModelProjectorImpl_FaceNormals(record.TriangleSets[s]);
        angles[s] = ModelProjectorImpl_EdgeAngles(normals[s], edgeLists[s]);
    });

    // Nothing is kept until every step has succeeded. The sets are moved, not copied,
    // so the set addresses that the edges hold stay valid.
    myBodyNames = std::move(record.BodyNames);
    myTriangleSets = std::move(record.TriangleSets);
    myEdgeLists = std::move(edgeLists);
    myIntersectionLines = std::move(lines);
    myFaceNormals = std::move(normals);
    myEdgeAngles = std::move(angles);
    myResultCurves.clear();
    myCentre = centre;
    myModelSize = size;
    SetLoaded();
}

// Brings the shared edges and lines back to a neutral state, then marks the silhouettes for the
// new direction. The kind must be cleared before the marking, or a silhouette of the previous
// plane would still be drawn.
void ModelProjectorImpl_PolyProjectionGenerator::ResetPolyEdges(const gp_XYZ& direction)
{
    myResultCurves.clear();
    for (std::size_t s = 0; s < myEdgeLists.size(); ++s) {
        for (const ModelProjectorImpl_PolyEdgeHandle& edge : myEdgeLists[s]) {
            edge->Start2d.SetCoord(0.0, 0.0);
            edge->End2d.SetCoord(0.0, 0.0);
            edge->Hidden = false;
            edge->Kind = ModelProjectorImpl_PolyCurveKind::NotDrawn;
        }
        ModelProjectorImpl_MarkSilhouetteEdges(direction, myFaceNormals[s], myEdgeLists[s]);
    }
    // Intersection lines keep their kind, since they are drawn for any direction; only their 2D
    // ends and hidden flag depend on the plane.
    for (const ModelProjectorImpl_PolyCurveGroup& group : myIntersectionLines) {
        for (const ModelProjectorImpl_PolyCurveHandle& curve : group) {
            curve->Start2d.SetCoord(0.0, 0.0);
            curve->End2d.SetCoord(0.0, 0.0);
            curve->Hidden = false;
        }
    }
}

void ModelProjectorImpl_PolyProjectionGenerator::Perform(const ModelData_Plane& plane)
{
    myPlane = plane;
    if (!myIsLoaded) {
        return;
    }
    if (plane.IsNull()) {
        throw std::invalid_argument("ModelProjectorImpl_PolyProjectionGenerator::Perform: null plane");
    }
    const gp_Pln pln = plane.ToOCC();
    const gp_XYZ direction = pln.Axis().Direction().XYZ();
    const bool concurrency = myParameters.AllowConcurrency();
    ResetPolyEdges(direction);
    const double smoothAngle = myParameters.SmoothEdgeAngle();
    for (std::size_t s = 0; s < myEdgeLists.size(); ++s) {
        ModelProjectorImpl_MarkSharpEdges(myEdgeAngles[s], smoothAngle, myEdgeLists[s]);
    }

    // Polylines per set, in set order whatever the thread timing, then the
    // intersection lines.
    std::vector<std::vector<ModelProjectorImpl_PolyCurveGroup>> perSet(myEdgeLists.size());
    AdvancedGeomImpl_ParallelFor(concurrency, myEdgeLists.size(),
                                 [&](std::size_t s) { perSet[s] = ModelProjectorImpl_BuildPolylines(myEdgeLists[s]); });
    std::vector<ModelProjectorImpl_PolyCurveGroup> groups;
    for (std::vector<ModelProjectorImpl_PolyCurveGroup>& setGroups : perSet) {
        for (ModelProjectorImpl_PolyCurveGroup& group : setGroups) {
            groups.push_back(std::move(group));
        }
    }
    groups.insert(groups.end(), myIntersectionLines.begin(), myIntersectionLines.end());

    // The 2D ends: the orthogonal projection onto the plane, in its (u, v).
    AdvancedGeomImpl_ParallelFor(concurrency, groups.size(), [&](std::size_t g) {
        for (const ModelProjectorImpl_PolyCurveHandle& curve : groups[g]) {
            double u = 0.0, v = 0.0;
            ElSLib::Parameters(pln, curve->Start.ToOCC(), u, v);
            curve->Start2d.SetCoord(u, v);
            ElSLib::Parameters(pln, curve->End.ToOCC(), u, v);
            curve->End2d.SetCoord(u, v);
        }
    });

    // Faces seen edge-on draw overlapping strokes, many to a line: one stroke per
    // stretch of the line is cut and tested instead.
    groups = ModelProjectorImpl_MergeOverlappingStrokes(groups, direction.Reversed(), myModelSize);
    std::vector<ModelProjectorImpl_PolyCurveGroup> split =
        ModelProjectorImpl_SplitCurvesAtCrossings(groups, myModelSize, concurrency);
    // A model without triangles has nothing that could hide a curve.
    const ModelProjectorImpl_PolyHiddenLineTest test(myTriangleSets, pln, myCentre, myModelSize, concurrency);
    if (test.NumberOfTriangles() > 0) {
        test.Perform(split, concurrency);
    }
    for (const ModelProjectorImpl_PolyCurveGroup& group : split) {
        myResultCurves.insert(myResultCurves.end(), group.begin(), group.end());
    }
}

std::shared_ptr<ModelProjectorImpl_ProjectedModel> ModelProjectorImpl_PolyProjectionGenerator::Result()
{
    ModelProjectorImpl_ProjectedModel::CurveGroups groups;
    std::vector<ModelData_Curve2d> curves;
    const double minLength = std::min(THE_MIN_DRAWN_LENGTH, THE_RELATIVE_MIN_DRAWN_LENGTH * myModelSize);
    for (const ModelProjectorImpl_PolyCurveHandle& curve : myResultCurves) {
        if (!curve->IsDrawn() || curve->Hidden) {
            continue;
        }
        // A segment out to a stray vertex may be too long for a bounded curve (or not
        // finite at all): it is left out, and the rest drawn.
        const double length = curve->Start2d.Distance(curve->End2d);
        if (!(length > minLength && length < Precision::Infinite()) || !IsFinite(curve->Start2d) ||
            !IsFinite(curve->End2d)) {
            continue;
        }
        const GCE2d_MakeSegment segment(curve->Start2d, curve->End2d);
        if (!segment.IsDone()) {
            continue;
        }
        const std::size_t k = curves.size();
        curves.push_back(ModelData_Factory::Create(segment.Value()));
        if (curve->BodyIndex < myBodyNames.size()) {
            groups[myBodyNames[curve->BodyIndex]].push_back(k);
        }
    }
    return std::make_shared<ModelProjectorImpl_ProjectedModel>(std::move(groups), std::move(curves), myPlane);
}

} // namespace internal
} // namespace vorna
