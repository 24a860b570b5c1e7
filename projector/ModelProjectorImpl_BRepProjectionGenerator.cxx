#include "ModelProjectorImpl_BRepProjectionGenerator.hxx"
#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_BRepBoundaryTolerance.hxx"
#include "ModelProjectorImpl_BRepHiddenLineTest.hxx"
#include "ModelProjectorImpl_BRepPrecisionScale.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"
#include "ModelProjectorImpl_CurveSplitter.hxx"
#include "ModelProjectorImpl_OutlineDriver.hxx"
#include "ModelProjectorImpl_OutlinesOnBoundary.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"
#include "ModelProjectorImpl_SectionEdges.hxx"
#include "ModelProjectorImpl_SmoothEdges.hxx"

#include <Base/Base_Assert.hxx>
#include <Base/Base_Settings.hxx>
#include <ModelAlgo/ModelAlgo_SceneGraphConverter.hxx>
#include <ModelData/ModelData_Factory.hxx>

#include <BRep_Tool.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_Map.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

// 2D intersection tolerance of the curve splitting, shortest drawn curve and shortest
// projected parameter range, at the model size where the length scale is 1.
constexpr double THE_SPLIT_TOLERANCE = 0.001;
constexpr double THE_SHORTEST_LENGTH = 0.001;
constexpr double THE_SHORTEST_RANGE = 1e-6;
// Tolerances of section edges for the hidden-line test, per unit of length scale.
constexpr double THE_BSPLINE_SECTION_TOLERANCE = 0.01;
constexpr double THE_SECTION_TOLERANCE = 1e-5;
// Largest distance between two coincident edges (the doubled boundaries of loose
// faces), as a share of the model's diagonal.
constexpr double THE_COINCIDENCE = 1e-4;

std::vector<TopoDS_Face> ToFaces(const TopTools_ListOfShape& shapes)
{
    std::vector<TopoDS_Face> faces;
    faces.reserve(static_cast<std::size_t>(shapes.Extent()));
    for (TopTools_ListOfShape::Iterator it(shapes); it.More(); it.Next()) {
        faces.push_back(TopoDS::Face(it.Value()));
    }
    return faces;
}

// A seam: the edge is closed on every face it bounds (a cylinder's or a sphere's
// parameter-space join), so it is no visible crease of the model.
bool IsSeam(const TopoDS_Edge& edge, const std::vector<TopoDS_Face>& faces)
{
    return !faces.empty() && std::all_of(faces.begin(), faces.end(),
                                         [&edge](const TopoDS_Face& f) { return BRep_Tool::IsClosed(edge, f); });
}

bool IsFinite(const gp_XYZ& xyz)
{
    return std::isfinite(xyz.X()) && std::isfinite(xyz.Y()) && std::isfinite(xyz.Z());
}

bool IsFinite(const gp_Trsf& trsf)
{
    if (!std::isfinite(trsf.ScaleFactor()) || !IsFinite(trsf.TranslationPart())) {
        return false;
    }
    const gp_Mat& m = trsf.HVectorialPart();
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            if (!std::isfinite(m(r, c))) {
                return false;
            }
        }
    }
    return true;
}

// Throws std::invalid_argument when a location anywhere in the shape's graph holds a
// non-finite entry: OCCT's projections loop forever on such placements. Each shared
// sub-shape is walked once.
void CheckLocations(const TopoDS_Shape& shape, NCollection_Map<Standard_Address>& seen)
{
    if (shape.IsNull()) {
        return;
    }
    for (TopLoc_Location location = shape.Location(); !location.IsIdentity(); location = location.NextLocation()) {
        if (!IsFinite(location.FirstDatum()->Trsf())) {
            throw std::invalid_argument("ModelProjectorImpl_BRepProjectionGenerator::LoadModel: a shape's placement "
                                        "holds a NaN or infinite value");
        }
    }
    if (!seen.Add(shape.TShape().get())) {
        return;
    }
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
        CheckLocations(it.Value(), seen);
    }
}

} // namespace

void ModelProjectorImpl_BRepProjectionGenerator::LoadModel(const ModelData_Model& model)
{
    // One shape of every part occurrence; each body occurrence keeps the placed shape
    // it became, so its faces are keyed exactly as they appear in the converted shape.
    const bool flag = Base_Settings::Default().BoolValue(Base_Settings::SceneGraphConversionFlag, true);
    std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence> occurrences;
    const TopoDS_Shape shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, flag, occurrences).ToOCC();
    try {
        NCollection_Map<Standard_Address> seen;
        CheckLocations(shape, seen);
        // Projecting, splitting and meshing do not end on a vertex, curve or surface at
        // infinity either.
        if (!AdvancedGeomImpl_HasFiniteGeometry(shape)) {
            throw std::invalid_argument("ModelProjectorImpl_BRepProjectionGenerator::LoadModel: a vertex, curve or "
                                        "surface holds a NaN or infinite value");
        }
    } catch (const std::invalid_argument&) {
        myIsLoaded = false;
        myShape.Nullify();
        myCurves.Clear();
        mySplitCurves.Clear();
        throw;
    }

    const std::shared_ptr<ModelProjector_BodyNameFormer> former = BodyNameFormer();
    std::vector<Base_String> names;
    BodyMap faceMap;
    BodyMap freeEdgeMap;
    names.reserve(occurrences.size());
    for (const ModelAlgo_SceneGraphConverter::BodyOccurrence& occurrence : occurrences) {
        names.push_back(former->FormBRepBodyName(occurrence.Part, occurrence.BodyIndex));
        if (occurrence.Shape.IsNull()) {
            continue;
        }
        const std::int32_t index = static_cast<std::int32_t>(names.size() - 1);
        for (TopExp_Explorer faces(occurrence.Shape, TopAbs_FACE); faces.More(); faces.Next()) {
            faceMap.Bind(faces.Current(), index);
        }
        for (TopExp_Explorer edges(occurrence.Shape, TopAbs_EDGE, TopAbs_FACE); edges.More(); edges.Next()) {
            freeEdgeMap.Bind(edges.Current(), index);
        }
    }
    myBodyNames = std::move(names);
    // NCollection_DataMap has no move assignment in OCCT 7.6: std::move would copy.
    myFaceMap.Exchange(faceMap);
    myFreeEdgeMap.Exchange(freeEdgeMap);
    PrepareShape(shape);
}

void ModelProjectorImpl_BRepProjectionGenerator::PrepareShape(const TopoDS_Shape& shape)
{
    myShape = shape;
    const double diagonal = ModelProjectorImpl_ModelDiagonal(shape, false);
    myLengthScale = ModelProjectorImpl_LengthScale(diagonal);
    myHasFaces = !shape.IsNull() && TopExp_Explorer(shape, TopAbs_FACE).More();
    myIncidenceMap = AlgoTopo_EdgeFaceIncidenceMap(shape);
    myCoincidentEdges = ModelProjectorImpl_BRepCoincidentEdges();
    if (myHasFaces && diagonal > 0.0 && std::isfinite(diagonal)) {
        // Found once: each group of coincident edges is then projected, split and
        // judged through one representative. Only free boundaries take part (edges of
        // exactly one face, not seams): an edge shared by faces is sewn, and may lie
        // close to another (the two sides of a thin plate) yet be seen differently.
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        TopTools_IndexedMapOfShape candidates;
        for (int k = 1; k <= edges.Extent(); ++k) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges(k));
            const std::vector<TopoDS_Face> faces = ToFaces(myIncidenceMap.Faces(edge));
            if (faces.size() == 1 && !IsSeam(edge, faces)) {
                candidates.Add(edge);
            }
        }
        myCoincidentEdges = ModelProjectorImpl_BRepCoincidentEdges::Find(candidates, THE_COINCIDENCE * diagonal,
                                                                         myParameters.AllowConcurrency());
    }
    mySmoothEdges.Clear();
    mySectionMap.Clear();
    if (myParameters.DiscardSmoothEdges()) {
        CollectSmoothEdges();
    }
    if (myParameters.ProcessImplicitIntersections()) {
        CollectSectionEdges();
    }
    myPiercingParameters = ModelProjectorImpl_BRepPiercingPoints::Compute(
        shape, myIncidenceMap, myParameters.AllowConcurrency(), myLengthScale);
    myPrecisionScale = ModelProjectorImpl_PrecisionScale(shape);
    myHidingScale = ModelProjectorImpl_HidingScale(shape, myLengthScale);
    SetLoaded();
}

void ModelProjectorImpl_BRepProjectionGenerator::Perform(const ModelData_Plane& plane)
{
    if (plane.IsNull()) {
        throw std::invalid_argument("ModelProjectorImpl_BRepProjectionGenerator::Perform: null plane");
    }
    const Handle(Geom_Plane) handle = plane;
    const gp_Ax3& position = handle->Position();
    if (!IsFinite(position.Location().XYZ()) || !IsFinite(position.Direction().XYZ()) ||
        !IsFinite(position.XDirection().XYZ()) || !IsFinite(position.YDirection().XYZ())) {
        throw std::invalid_argument("ModelProjectorImpl_BRepProjectionGenerator::Perform: the plane holds a NaN or "
                                    "infinite value");
    }
    myPlane = handle;
    if (!IsLoaded()) {
        return;
    }
    myCurves.Clear();
    mySplitCurves.Clear();
    mySplitParameters.Clear();
    myTwinCurves2d.Clear();

    TraceFaceOutlines();
    AddPiercingParameters();
    AddTwinSplitParameters();
    ProjectOutlines();
    BuildEdgeCurves(myShape);
    if (myParameters.ProcessImplicitIntersections()) {
        BuildSectionEdges(mySectionMap);
    }
    if (!myHasFaces) {
        // A wireframe: no face can hide any piece, so the curves are drawn whole,
        // without cutting them at their crossings or testing them.
        for (std::size_t i = 0; i < myCurves.Size(); ++i) {
            if (!myCurves.Curve(i)->Curve2d().IsNull()) {
                mySplitCurves.AppendShared(myCurves, i);
            }
        }
        return;
    }
    ModelProjectorImpl_CurveSplitter(myCurves).SplitProjectedCurves(THE_SPLIT_TOLERANCE * myLengthScale,
                                                                    myParameters.AllowConcurrency(), mySplitCurves);
    MarkEdgeOnEdges();
    ModelProjectorImpl_BRepHiddenLineTest hiddenLines(mySplitCurves, myShape);
    hiddenLines.ComputeFaceVisibility(myPlane, myHidingScale, myParameters.AllowConcurrency(), myLengthScale);
    // A piece whose middle a curved face hides may run out from under it where no
    // curve cuts it (the face's silhouette is not drawn): such pieces are cut where
    // their samples change state, each part keeping its own state.
    ApplyRefinements(hiddenLines.RefineCurvedCovers(myParameters.AllowConcurrency()));
    AppendTwinPieces();
}

void ModelProjectorImpl_BRepProjectionGenerator::ApplyRefinements(
    const std::vector<ModelProjectorImpl_BRepHiddenLineTest::Refinement>& refinements)
{
    if (refinements.empty()) {
        return;
    }
    ModelProjectorImpl_BRepCurveSet refined;
    std::size_t next = 0;
    for (std::size_t i = 0; i < mySplitCurves.Size(); ++i) {
        if (next == refinements.size() || refinements[next].Piece != i) {
            refined.AppendShared(mySplitCurves, i);
            continue;
        }
        const ModelProjectorImpl_BRepHiddenLineTest::Refinement& refinement = refinements[next++];
        const Handle(Geom2d_Curve)& curve = mySplitCurves.Curve(i)->Curve2d();
        for (std::size_t k = 0; k + 1 < refinement.Cuts.size(); ++k) {
            refined.AppendCopy(mySplitCurves, i,
                               new Geom2d_TrimmedCurve(curve, refinement.Cuts[k], refinement.Cuts[k + 1], Standard_True,
                                                       Standard_True));
            // The copy is the last of its kind's vector.
            ModelProjectorImpl_Curve* piece = nullptr;
            switch (mySplitCurves.Kind(i)) {
            case ModelProjectorImpl_BRepCurveSet::OutlineKind: piece = refined.Outlines().back().get(); break;
            case ModelProjectorImpl_BRepCurveSet::EdgeKind: piece = refined.Edges().back().get(); break;
            case ModelProjectorImpl_BRepCurveSet::SectionEdgeKind: piece = refined.SectionEdges().back().get(); break;
            }
            piece->ResetState();
            if (refinement.Hidden[k]) {
                piece->MarkHidden();
            }
        }
    }
    VORNA_ASSERT(next == refinements.size());
    mySplitCurves = std::move(refined);
}

void ModelProjectorImpl_BRepProjectionGenerator::ProjectOutlines()
{
    const std::vector<Handle(ModelProjectorImpl_Outline)>& outlines = myCurves.Outlines();
    AdvancedGeomImpl_ParallelFor(myParameters.AllowConcurrency(), outlines.size(), [&](std::size_t k) {
        outlines[k]->SetCurve2d(NormalizeCurve2d(ProjectCurveOnPlane2d(outlines[k]->Curve3d(), myPlane),
                                                 THE_SHORTEST_LENGTH * myLengthScale));
    });
    ModelProjectorImpl_DropOutlinesOnFaceBoundary(outlines, myPlane, THE_SPLIT_TOLERANCE * myLengthScale,
                                                  myParameters.AllowConcurrency());
}

void ModelProjectorImpl_BRepProjectionGenerator::BuildEdgeCurves(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    // One slot per edge, filled in parallel and gathered in edge order: the pieces'
    // order does not depend on the thread timing.
    std::vector<std::vector<Handle(ModelProjectorImpl_Edge)>> pieces(static_cast<std::size_t>(edges.Extent()));
    std::vector<Handle(Geom2d_Curve)> twinCurves(pieces.size());
    AdvancedGeomImpl_ParallelFor(myParameters.AllowConcurrency(), pieces.size(), [&](std::size_t k) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(static_cast<int>(k) + 1));
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull() || !ModelProjectorImpl_IsFiniteRange(first, last) ||
            IsSeam(edge, ToFaces(myIncidenceMap.Faces(edge)))) {
            return; // an unbounded edge (an infinite line) has no drawing
        }
        if (myCoincidentEdges.IsTwin(edge)) {
            // Drawn through its representative: only its whole projection is needed,
            // to cut the representative's pieces out of.
            twinCurves[k] = ProjectPiece(curve, first, last);
            return;
        }
        // A representative lies on its twins' faces too: they bound the faces' extents
        // and hide it no more than its own face does.
        std::vector<TopoDS_Face> groupFaces;
        if (const ModelProjectorImpl_BRepCoincidentEdges::Group* group = myCoincidentEdges.GroupOf(edge)) {
            groupFaces = ToFaces(myIncidenceMap.Faces(edge));
            for (const ModelProjectorImpl_BRepCoincidentEdges::Twin& twin : group->Twins) {
                for (const TopoDS_Face& face : ToFaces(myIncidenceMap.Faces(twin.Edge))) {
                    if (std::none_of(groupFaces.begin(), groupFaces.end(),
                                     [&face](const TopoDS_Face& f) { return f.IsEqual(face); })) {
                        groupFaces.push_back(face);
                    }
                }
            }
        }
        const auto add = [&](double a, double b) {
            Handle(ModelProjectorImpl_Edge) piece = MakeEdgePiece(edge, curve, a, b);
            if (!piece.IsNull()) {
                if (!groupFaces.empty()) {
                    piece->SetFaces(groupFaces);
                }
                pieces[k].push_back(std::move(piece));
            }
        };
        const std::vector<double>* split = mySplitParameters.Find(edge);
        if (!split) {
            add(first, last);
            return;
        }
        std::vector<double> values = *split;
        std::sort(values.begin(), values.end());
        VORNA_ASSERT(values.size() >= 2); // the split parameters always hold the edge's ends
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            add(values[i], values[i + 1]);
        }
    });
    for (std::vector<Handle(ModelProjectorImpl_Edge)>& slot : pieces) {
        myCurves.Edges().insert(myCurves.Edges().end(), slot.begin(), slot.end());
    }
    for (std::size_t k = 0; k < twinCurves.size(); ++k) {
        if (!twinCurves[k].IsNull()) {
            myTwinCurves2d.Bind(edges(static_cast<int>(k) + 1), twinCurves[k]);
        }
    }
}

void ModelProjectorImpl_BRepProjectionGenerator::AddTwinSplitParameters()
{
    for (const ModelProjectorImpl_BRepCoincidentEdges::Group& group : myCoincidentEdges.Groups()) {
        const double tolerance = BRep_Tool::Tolerance(group.Representative);
        for (const ModelProjectorImpl_BRepCoincidentEdges::Twin& twin : group.Twins) {
            const std::vector<double>* found = mySplitParameters.Find(twin.Edge);
            if (!found) {
                continue;
            }
            // A copy: adding to the representative's list may move the twin's.
            const std::vector<double> values = *found;
            for (const double value : values) {
                if (!(value > twin.First && value < twin.Last)) {
                    continue; // the twin's ends are the representative's
                }
                if (!mySplitParameters.Find(group.Representative)) {
                    mySplitParameters.Add(group.Representative, group.First, tolerance);
                    mySplitParameters.Add(group.Representative, group.Last, tolerance);
                }
                mySplitParameters.Add(group.Representative,
                                      ModelProjectorImpl_BRepCoincidentEdges::MapOntoRepresentative(group, twin, value),
                                      tolerance);
            }
        }
    }
}

void ModelProjectorImpl_BRepProjectionGenerator::AppendTwinPieces()
{
    if (myCoincidentEdges.Groups().empty()) {
        return;
    }
    // The runs of pieces of each representative (a curve's pieces are consecutive, in
    // parameter order).
    struct Run
    {
        std::size_t Begin;
        std::size_t End;
        const ModelProjectorImpl_BRepCoincidentEdges::Group* Group;
    };
    const std::vector<Handle(ModelProjectorImpl_Edge)>& edges = mySplitCurves.Edges();
    std::vector<Run> runs;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i + 1;
        while (j < edges.size() && edges[j]->Edge().IsSame(edges[i]->Edge())) {
            ++j;
        }
        if (const ModelProjectorImpl_BRepCoincidentEdges::Group* group = myCoincidentEdges.GroupOf(edges[i]->Edge())) {
            runs.push_back({i, j, group});
        }
        i = j;
    }
    // Each run's twin pieces in their own slot, gathered in order afterwards.
    std::vector<std::vector<Handle(ModelProjectorImpl_Edge)>> twinPieces(runs.size());
    AdvancedGeomImpl_ParallelFor(myParameters.AllowConcurrency(), runs.size(), [&](std::size_t r) {
        const Run& run = runs[r];
        std::vector<double> cuts;
        for (std::size_t i = run.Begin; i < run.End; ++i) {
            const Handle(Geom2d_Curve)& curve = edges[i]->Curve2d();
            cuts.push_back(std::min(curve->FirstParameter(), curve->LastParameter()));
            cuts.push_back(std::max(curve->FirstParameter(), curve->LastParameter()));
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (const ModelProjectorImpl_BRepCoincidentEdges::Twin& twin : run.Group->Twins) {
            const Handle(Geom2d_Curve)* twinCurve = myTwinCurves2d.Seek(twin.Edge);
            if (!twinCurve) {
                continue; // too short to draw, or its projection failed
            }
            const std::vector<double> mapped =
                ModelProjectorImpl_BRepCoincidentEdges::MapOntoTwin(*run.Group, twin, cuts);
            const double lowest = (*twinCurve)->FirstParameter();
            const double highest = (*twinCurve)->LastParameter();
            const std::vector<TopoDS_Face> faces = ToFaces(myIncidenceMap.Faces(twin.Edge));
            const double tolerance = BRep_Tool::Tolerance(twin.Edge);
            const auto mapOf = [&](double value) {
                const std::size_t at =
                    static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), value) - cuts.begin());
                VORNA_ASSERT(at < cuts.size() && cuts[at] == value);
                return std::min(highest, std::max(lowest, mapped[at]));
            };
            // In the twin's parameter order.
            const std::size_t count = run.End - run.Begin;
            for (std::size_t n = 0; n < count; ++n) {
                const std::size_t i = twin.Reversed ? run.End - 1 - n : run.Begin + n;
                const ModelProjectorImpl_Edge& piece = *edges[i];
                const double a = mapOf(std::min(piece.Curve2d()->FirstParameter(), piece.Curve2d()->LastParameter()));
                const double b = mapOf(std::max(piece.Curve2d()->FirstParameter(), piece.Curve2d()->LastParameter()));
                const double first = std::min(a, b);
                const double last = std::max(a, b);
                if (!(last > first)) {
                    continue;
                }
                // A copy keeps the piece's state (and edge-on flag).
                Handle(ModelProjectorImpl_Edge) copy = new ModelProjectorImpl_Edge(piece);
                try {
                    copy->SetCurve2d(new Geom2d_TrimmedCurve(*twinCurve, first, last, Standard_True, Standard_True));
                    copy->SetCurve3d(new Geom_TrimmedCurve(twin.Curve, first, last, Standard_True, Standard_True));
                } catch (const Standard_Failure&) {
                    continue; // OCCT refused the range: that piece of the copy is left out
                }
                copy->SetTolerance(tolerance);
                copy->SetFaces(faces);
                copy->SetEdge(twin.Edge);
                twinPieces[r].push_back(std::move(copy));
            }
        }
    });
    std::size_t added = 0;
    for (const std::vector<Handle(ModelProjectorImpl_Edge)>& slot : twinPieces) {
        added += slot.size();
    }
    std::vector<Handle(ModelProjectorImpl_Edge)> withTwins;
    withTwins.reserve(edges.size() + added);
    std::size_t next = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        withTwins.insert(withTwins.end(), edges.begin() + static_cast<std::ptrdiff_t>(next),
                         edges.begin() + static_cast<std::ptrdiff_t>(runs[r].End));
        withTwins.insert(withTwins.end(), twinPieces[r].begin(), twinPieces[r].end());
        next = runs[r].End;
    }
    withTwins.insert(withTwins.end(), edges.begin() + static_cast<std::ptrdiff_t>(next), edges.end());
    mySplitCurves.Edges() = std::move(withTwins);
}

Handle(ModelProjectorImpl_Edge)
ModelProjectorImpl_BRepProjectionGenerator::MakeEdgePiece(const TopoDS_Edge& edge, const Handle(Geom_Curve)& curve,
                                                          double first, double last) const
{
    const Handle(Geom2d_Curve) curve2d = ProjectPiece(curve, first, last);
    if (curve2d.IsNull()) {
        return nullptr;
    }
    ModelProjectorImpl_Edge piece;
    piece.SetCurve2d(curve2d);
    piece.SetCurve3d(new Geom_TrimmedCurve(curve, first, last));
    piece.SetTolerance(ModelProjectorImpl_TrustedTolerance(edge, myLengthScale));
    piece.SetFaces(ToFaces(myIncidenceMap.Faces(edge)));
    piece.SetEdge(edge);
    return new ModelProjectorImpl_Edge(std::move(piece));
}

Handle(Geom2d_Curve) ModelProjectorImpl_BRepProjectionGenerator::ProjectPiece(const Handle(Geom_Curve)& curve,
                                                                              double first, double last) const
{
    const double shortestRange = THE_SHORTEST_RANGE * myLengthScale;
    const double shortestLength = THE_SHORTEST_LENGTH * myLengthScale;
    try {
        return NormalizeCurve2d(ProjectTrimmedCurveOnPlane2d(curve, myPlane, first, last, shortestRange),
                                shortestLength);
    } catch (const Standard_Failure&) {
        // OCCT's projection fails on some curves (often with no message at all): try
        // the same range as a B-spline, and leave the piece out when that fails too.
    }
    try {
        const Handle(Geom_Curve) bspline =
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last, Standard_True, Standard_True));
        return NormalizeCurve2d(ProjectTrimmedCurveOnPlane2d(bspline, myPlane, bspline->FirstParameter(),
                                                             bspline->LastParameter(), shortestRange),
                                shortestLength);
    } catch (const Standard_Failure&) {
        return nullptr;
    }
}

void ModelProjectorImpl_BRepProjectionGenerator::BuildSectionEdges(const SectionMap& sections)
{
    for (int k = 1; k <= sections.Extent(); ++k) {
        const TopoDS_Edge& edge = TopoDS::Edge(sections.FindKey(k));
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull() || !ModelProjectorImpl_IsFiniteRange(first, last)) {
            continue;
        }
        ModelProjectorImpl_SectionEdge section;
        section.SetCurve3d(new Geom_TrimmedCurve(curve, first, last));
        // Kept even when null: such a curve never reaches the pieces.
        section.SetCurve2d(ProjectPiece(curve, first, last));
        section.SetTolerance(myLengthScale * (curve->IsKind(STANDARD_TYPE(Geom_BSplineCurve))
                                                  ? THE_BSPLINE_SECTION_TOLERANCE
                                                  : THE_SECTION_TOLERANCE));
        section.SetFaces({sections.FindFromIndex(k)});
        section.SetEdge(edge);
        myCurves.SectionEdges().push_back(new ModelProjectorImpl_SectionEdge(std::move(section)));
    }
}

void ModelProjectorImpl_BRepProjectionGenerator::CollectSmoothEdges()
{
    mySmoothEdges = ModelProjectorImpl_CollectSmoothEdges(myIncidenceMap, myShape);
}

void ModelProjectorImpl_BRepProjectionGenerator::CollectSectionEdges()
{
    // One fuse of all faces at load; a failed fuse gives no section edges.
    mySectionMap = ModelProjectorImpl_CollectSectionEdges(myShape, myParameters.AllowConcurrency());
}

void ModelProjectorImpl_BRepProjectionGenerator::TraceFaceOutlines()
{
    // The silhouettes of the curved faces, and where they meet the faces' edges (the
    // edges are cut there, so that each piece is judged on its own).
    ModelProjectorImpl_OutlineDriver::TraceShape(myShape, myPlane, myParameters.AllowConcurrency(), myCurves.Outlines(),
                                                 mySplitParameters);
}

void ModelProjectorImpl_BRepProjectionGenerator::MarkEdgeOnEdges()
{
    ModelProjectorImpl_MarkEdgeOnEdges(myPlane, myIncidenceMap, mySplitCurves.Edges(), myParameters.AllowConcurrency());
}

void ModelProjectorImpl_BRepProjectionGenerator::AddPiercingParameters()
{
    for (const auto& [edge, values] : myPiercingParameters) {
        VORNA_ASSERT(std::is_sorted(values.begin(), values.end()));
        const double tolerance = BRep_Tool::Tolerance(edge);
        if (!mySplitParameters.Find(edge)) {
            double first = 0.0, last = 0.0;
            BRep_Tool::Range(edge, first, last);
            mySplitParameters.Add(edge, first, tolerance);
            mySplitParameters.Add(edge, last, tolerance);
        }
        for (const double value : values) {
            mySplitParameters.Add(edge, value, tolerance);
        }
    }
}

std::int32_t ModelProjectorImpl_BRepProjectionGenerator::BodyIndexOf(std::size_t splitIndex) const
{
    if (mySplitCurves.Kind(splitIndex) == ModelProjectorImpl_BRepCurveSet::OutlineKind) {
        const auto* outline = static_cast<const ModelProjectorImpl_Outline*>(mySplitCurves.Curve(splitIndex));
        const std::int32_t* index = myFaceMap.Seek(outline->Face());
        return index ? *index : 0;
    }
    const ModelProjectorImpl_EdgeCurve* curve = mySplitCurves.EdgeCurve(splitIndex);
    if (curve->Faces().empty()) {
        // A free edge: its body's group, found through the edge itself.
        const std::int32_t* index = myFreeEdgeMap.Seek(curve->Edge());
        return index ? *index : -1;
    }
    const std::int32_t* index = myFaceMap.Seek(curve->Faces().front());
    return index ? *index : 0;
}

std::shared_ptr<ModelProjectorImpl_ProjectedModel> ModelProjectorImpl_BRepProjectionGenerator::Result()
{
    ModelProjectorImpl_ProjectedModel::CurveGroups groups;
    std::vector<ModelData_Curve2d> curves;
    const bool discardSmooth = myParameters.DiscardSmoothEdges();
    for (std::size_t i = 0; i < mySplitCurves.Size(); ++i) {
        const ModelProjectorImpl_Curve* curve = mySplitCurves.Curve(i);
        if (curve->State() != ModelProjectorImpl_Curve::Visible) {
            continue;
        }
        if (discardSmooth && mySplitCurves.Kind(i) == ModelProjectorImpl_BRepCurveSet::EdgeKind) {
            const auto* edge = static_cast<const ModelProjectorImpl_Edge*>(curve);
            if (!edge->IsEdgeOn() && mySmoothEdges.Contains(edge->Edge())) {
                continue;
            }
        }
        const std::size_t k = curves.size();
        curves.push_back(ModelData_Factory::Create(curve->Curve2d()));
        const std::int32_t body = BodyIndexOf(i);
        if (body >= 0 && static_cast<std::size_t>(body) < myBodyNames.size()) {
            groups[myBodyNames[static_cast<std::size_t>(body)]].push_back(k);
        }
    }
    return std::make_shared<ModelProjectorImpl_ProjectedModel>(
        std::move(groups), std::move(curves), myPlane.IsNull() ? ModelData_Plane() : ModelData_Plane(myPlane));
}

} // namespace internal
} // namespace vorna
