#include "ModelProjectorImpl_BRepHiddenLineTest.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_BRepFaceRayIntersector.hxx"
#include "ModelProjectorImpl_BRepFlatFace.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <ElSLib.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Pieces tested against one face per chunk. Smaller chunks of the curved faces were
// tried and made things slower: threads that test rays against the same face slow
// one another down in OCCT's reference counting of the face's shared topology and
// locations, and each builds the face's classifier again.
constexpr std::size_t THE_CANDIDATE_GRAIN = 8192;
// The ray starts this far behind the sample (in the line's parameter).
constexpr double THE_RAY_START = -40.0;
constexpr double THE_RAY_END = 1e20;
constexpr double THE_MINIMAL_TOLERANCE = 1e-5;
constexpr double THE_OWN_FACE_FACTOR = 100.0;
// The largest hiding threshold, per unit of precision scale.
constexpr double THE_LARGEST_THRESHOLD = 0.1;
// Samples along a partly covered piece, and bisection steps per change of state.
constexpr int THE_REFINEMENT_SAMPLES = 16;
constexpr int THE_BISECTIONS = 16;
// Partly covered pieces refined per chunk (one set of intersectors each).
constexpr std::size_t THE_REFINEMENT_GRAIN = 8;
// The gap of the faces' 2D boxes around their curves.
constexpr double THE_FACE_BOX_GAP = 0.001;
// The smallest threshold a hit must pass, per unit of precision scale.
constexpr double THE_MINIMAL_THRESHOLD = THE_MINIMAL_TOLERANCE;

bool Holds(const Bnd_Box2d& box, const gp_Pnt2d& point)
{
    return !box.IsOut(point);
}

// The largest ray parameter of the box's corners: no point of the box lies farther
// along the ray.
double FarthestAlong(const Bnd_Box& box, const gp_Lin& ray)
{
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const gp_XYZ& o = ray.Location().XYZ();
    const gp_XYZ& d = ray.Direction().XYZ();
    // Per axis, the corner coordinate that lies farther along the direction.
    return (d.X() >= 0.0 ? xmax - o.X() : xmin - o.X()) * d.X() + (d.Y() >= 0.0 ? ymax - o.Y() : ymin - o.Y()) * d.Y() +
           (d.Z() >= 0.0 ? zmax - o.Z() : zmin - o.Z()) * d.Z();
}

} // namespace

ModelProjectorImpl_BRepHiddenLineTest::ModelProjectorImpl_BRepHiddenLineTest(
    const ModelProjectorImpl_BRepCurveSet& split, const TopoDS_Shape& shape)
    : myCurves(split), myShape(shape)
{
}

void ModelProjectorImpl_BRepHiddenLineTest::ComputeFaceVisibility(const Handle(Geom_Plane)& plane,
                                                                  double precisionScale, bool parallel,
                                                                  double lengthScale)
{
    VORNA_ASSERT(lengthScale > 0.0);
    myLengthScale = lengthScale;
    myPrecisionScale = precisionScale;
    ComputeShapeBoxes2d(plane, parallel);
    const gp_Dir towardsViewer = plane->Position().Direction().Reversed();
    myTowardsViewer = towardsViewer;
    TestVisibilityByFaces(towardsViewer, precisionScale, parallel);
}

void ModelProjectorImpl_BRepHiddenLineTest::IndexCurvesByShape()
{
    myFaceCurves.Clear();
    const auto add = [this](const TopoDS_Face& face, std::size_t j) {
        std::vector<std::size_t>* list = myFaceCurves.ChangeSeek(face);
        if (!list) {
            list = &myFaceCurves.ChangeFromIndex(myFaceCurves.Add(face, std::vector<std::size_t>()));
        }
        if (list->empty() || list->back() != j) {
            list->push_back(j);
        }
    };
    for (std::size_t j = 0; j < myCurves.Size(); ++j) {
        switch (myCurves.Kind(j)) {
        case ModelProjectorImpl_BRepCurveSet::OutlineKind:
            add(static_cast<const ModelProjectorImpl_Outline*>(myCurves.Curve(j))->Face(), j);
            break;
        case ModelProjectorImpl_BRepCurveSet::EdgeKind:
            for (const TopoDS_Face& face : myCurves.EdgeCurve(j)->Faces()) {
                add(face, j);
            }
            break;
        case ModelProjectorImpl_BRepCurveSet::SectionEdgeKind: break; // a section edge bounds no face's extent
        }
    }
    if (!myShape.IsNull()) {
        for (TopExp_Explorer faces(myShape, TopAbs_FACE); faces.More(); faces.Next()) {
            if (!myFaceCurves.Contains(faces.Current())) {
                myFaceCurves.Add(faces.Current(), std::vector<std::size_t>());
            }
        }
    }
}

void ModelProjectorImpl_BRepHiddenLineTest::ComputeShapeBoxes2d(const Handle(Geom_Plane)& plane, bool parallel)
{
    IndexCurvesByShape();
    myFaceBoxes.assign(static_cast<std::size_t>(myFaceCurves.Extent()), FaceBox());
    myIsPlanar.assign(myFaceBoxes.size(), 0);
    const gp_Pln pln = plane->Pln();
    AdvancedGeomImpl_ParallelFor(parallel, myFaceBoxes.size(), [&](std::size_t k) {
        const int index = static_cast<int>(k) + 1;
        FaceBox& record = myFaceBoxes[k];
        record.Face = TopoDS::Face(myFaceCurves.FindKey(index));
        record.Flat = ModelProjectorImpl_BRepFlatFace(record.Face);
        myIsPlanar[k] = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(record.Face)).IsNull() ? 0 : 1;
        try {
            BRepBndLib::Add(record.Face, record.Box3d);
        } catch (const Standard_Failure&) {
            record.Box3d.SetVoid(); // unmeasured: every ray is tried
        }
        if (!record.Box3d.IsVoid() && !BRep_Tool::Surface(record.Face)->IsKind(STANDARD_TYPE(Geom_Plane))) {
            // A curved face can show beyond its edges, up to its silhouette.
            double xmin, ymin, zmin, xmax, ymax, zmax;
            record.Box3d.Get(xmin, ymin, zmin, xmax, ymax, zmax);
            for (int corner = 0; corner < 8; ++corner) {
                const gp_Pnt p(corner & 1 ? xmax : xmin, corner & 2 ? ymax : ymin, corner & 4 ? zmax : zmin);
                double u = 0.0, v = 0.0;
                ElSLib::Parameters(pln, p, u, v);
                record.Box.Add(gp_Pnt2d(u, v));
            }
        }
        for (const std::size_t j : myFaceCurves.FindFromIndex(index)) {
            const Handle(Geom2d_Curve)& curve = myCurves.Curve(j)->Curve2d();
            if (!curve.IsNull()) {
                AddCurveBox2d(curve, THE_FACE_BOX_GAP * myLengthScale, record.Box);
            }
        }
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::MakeVisibilitySamples(bool parallel)
{
    mySamples.assign(myCurves.Size(), Sample());
    AdvancedGeomImpl_ParallelFor(parallel, myCurves.Size(), [&](std::size_t j) {
        const ModelProjectorImpl_Curve* curve = myCurves.Curve(j);
        const Handle(Geom2d_Curve)& c = curve->Curve2d();
        if (c.IsNull()) {
            return;
        }
        const double t = 0.5 * (c->FirstParameter() + c->LastParameter());
        Sample& sample = mySamples[j];
        sample.Point2d = c->Value(t);
        if (myCurves.Kind(j) == ModelProjectorImpl_BRepCurveSet::OutlineKind) {
            const auto* outline = static_cast<const ModelProjectorImpl_Outline*>(curve);
            const gp_Pnt2d uv = outline->UVCurve()->Value(t);
            sample.Point3d = BRep_Tool::Surface(outline->Face())->Value(uv.X(), uv.Y());
        } else {
            sample.Point3d = curve->Curve3d()->Value(t);
        }
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::CollectFaceCandidates(bool parallel)
{
    // Samples ordered by u, so that each face box visits only its band of samples.
    std::vector<std::size_t> byU;
    byU.reserve(myCurves.Size());
    for (std::size_t j = 0; j < myCurves.Size(); ++j) {
        if (!myCurves.Curve(j)->Curve2d().IsNull()) {
            byU.push_back(j);
        }
    }
    std::sort(byU.begin(), byU.end(), [this](std::size_t a, std::size_t b) {
        const double ua = mySamples[a].Point2d.X();
        const double ub = mySamples[b].Point2d.X();
        return ua < ub || (ua == ub && a < b);
    });
    myCandidates.assign(myFaceBoxes.size(), std::vector<std::size_t>());
    myFirstHider = std::vector<std::atomic<std::size_t>>(myCurves.Size());
    for (std::atomic<std::size_t>& hider : myFirstHider) {
        hider.store(myFaceBoxes.size(), std::memory_order_relaxed);
    }
    AdvancedGeomImpl_ParallelFor(parallel, myFaceBoxes.size(), [&](std::size_t k) {
        const Bnd_Box2d& box = myFaceBoxes[k].Box;
        if (box.IsVoid()) {
            return;
        }
        double umin, vmin, umax, vmax;
        box.Get(umin, vmin, umax, vmax);
        const auto first = std::lower_bound(byU.begin(), byU.end(), umin,
                                            [this](std::size_t j, double u) { return mySamples[j].Point2d.X() < u; });
        std::vector<std::size_t>& list = myCandidates[k];
        for (auto it = first; it != byU.end() && mySamples[*it].Point2d.X() <= umax; ++it) {
            if (Holds(box, mySamples[*it].Point2d)) {
                list.push_back(*it);
            }
        }
        std::sort(list.begin(), list.end());
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::TestVisibilityByFaces(const gp_Dir& towardsViewer, double precisionScale,
                                                                  bool parallel)
{
    MakeVisibilitySamples(parallel);
    CollectFaceCandidates(parallel);
    // One loop over chunks of all faces' candidates: the planar faces' first (cheap,
    // and the pieces they hide are skipped by the curved faces' costly rays), then the
    // curved faces' chunks, the largest first. The serial run takes the same chunks in
    // the same order, so it skips what the parallel run skips instead of casting the
    // curved faces' rays at pieces a planar face hides.
    struct Chunk
    {
        std::size_t Face;
        std::size_t Begin;
        std::size_t End;
        bool Planar;
    };
    std::vector<Chunk> chunks;
    for (std::size_t k = 0; k < myFaceBoxes.size(); ++k) {
        const std::size_t n = myCandidates[k].size();
        const bool planar = myIsPlanar[k] != 0;
        for (std::size_t begin = 0; begin < n; begin += THE_CANDIDATE_GRAIN) {
            const std::size_t end = std::min(n, begin + THE_CANDIDATE_GRAIN);
            chunks.push_back({k, begin, end, planar});
        }
    }
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) {
        return a.Planar != b.Planar ? a.Planar : a.End - a.Begin > b.End - b.Begin;
    });
    // Each thread builds a face's intersector once, whichever chunks of that face it
    // takes (the first ray on a curved face builds its classification structures).
    tbb::enumerable_thread_specific<std::vector<std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>>> caches(
        [this] { return std::vector<std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>>(myFaceBoxes.size()); });
    AdvancedGeomImpl_ParallelForInOrder(parallel, chunks.size(), [&](std::size_t c) {
        const Chunk& chunk = chunks[c];
        const std::size_t* list = myCandidates[chunk.Face].data();
        TestPiecesAgainstFace(chunk.Face, list + chunk.Begin, list + chunk.End, towardsViewer, precisionScale,
                              caches.local()[chunk.Face]);
    });
    // The chunks skip pieces that any face hid already, whatever its index: the face
    // found may not be the first in face order, which decides the refinement.
    SettleFirstHiders(towardsViewer, precisionScale, parallel);
}

void ModelProjectorImpl_BRepHiddenLineTest::TestFaceCandidates(std::size_t k, const gp_Dir& towardsViewer,
                                                               double precisionScale, bool parallel) const
{
    VORNA_ASSERT(k < myCandidates.size() && k < myFaceBoxes.size());
    const std::vector<std::size_t>& list = myCandidates[k];
    AdvancedGeomImpl_ParallelForChunks(parallel, list.size(), THE_CANDIDATE_GRAIN,
                                       [&](std::size_t begin, std::size_t end) {
                                           std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector> intersector;
                                           TestPiecesAgainstFace(k, list.data() + begin, list.data() + end,
                                                                 towardsViewer, precisionScale, intersector);
                                       });
}

void ModelProjectorImpl_BRepHiddenLineTest::TestPiecesAgainstFace(
    std::size_t k, const std::size_t* begin, const std::size_t* end, const gp_Dir& towardsViewer, double precisionScale,
    std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>& intersector) const
{
    VORNA_ASSERT(k < myFaceBoxes.size() && myFirstHider.size() == myCurves.Size());
    for (const std::size_t* it = begin; it != end; ++it) {
        const std::size_t j = *it;
        ModelProjectorImpl_Curve* curve = myCurves.Curve(j);
        if (curve->Curve2d().IsNull()) {
            curve->MarkHidden();
            continue;
        }
        if (curve->IsHidden()) {
            continue;
        }
        if (HidesSample(k, j, towardsViewer, precisionScale, intersector)) {
            curve->MarkHidden();
            std::atomic<std::size_t>& hider = myFirstHider[j];
            for (std::size_t seen = hider.load(); k < seen && !hider.compare_exchange_weak(seen, k);) {}
        }
    }
}

bool ModelProjectorImpl_BRepHiddenLineTest::HidesSample(
    std::size_t k, std::size_t j, const gp_Dir& towardsViewer, double precisionScale,
    std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>& intersector) const
{
    const double scale = std::abs(precisionScale);
    const Bnd_Box& box = myFaceBoxes[k].Box3d;
    const gp_Lin ray(mySamples[j].Point3d, towardsViewer);
    if (!box.IsVoid() && (box.IsOut(ray) || FarthestAlong(box, ray) <= scale * THE_MINIMAL_THRESHOLD * myLengthScale)) {
        return false; // the ray passes beside the face, or meets it only behind the sample
    }
    return CoversOnRay(k, j, ray, scale, intersector);
}

bool ModelProjectorImpl_BRepHiddenLineTest::CoversOnRay(
    std::size_t k, std::size_t j, const gp_Lin& ray, double scale,
    std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>& intersector) const
{
    const TopoDS_Face& face = myFaceBoxes[k].Face;
    double tolerance = std::max(THE_MINIMAL_TOLERANCE * myLengthScale, myCurves.Curve(j)->Tolerance());
    if (IsOnOwnFace(j, face)) {
        // An edge lies on its own faces, a silhouette on its face: a hit there at
        // about zero is no cover.
        tolerance *= THE_OWN_FACE_FACTOR;
    }
    const double threshold = scale * std::min(THE_LARGEST_THRESHOLD * myLengthScale, tolerance);
    try {
        // `intersector`, of this face, is built on the first ray that can meet the face.
        if (!intersector) {
            intersector =
                std::make_unique<ModelProjectorImpl_BRepFaceRayIntersector>(myFaceBoxes[k].Flat, myLengthScale);
        }
        if (!intersector->MayMeetBeyond(ray, threshold)) {
            return false; // the ray crosses the face's plane behind the sample or at it
        }
        intersector->Perform(ray, THE_RAY_START * myLengthScale, THE_RAY_END);
        for (int p = 1; p <= intersector->NbPoints(); ++p) {
            if (intersector->Parameter(p) > threshold) {
                return true;
            }
        }
    } catch (const Standard_Failure&) {
        // OCCT failed on this ray and face (often with an empty message): the face
        // hides nothing here rather than the whole drawing being lost.
    }
    return false;
}

bool ModelProjectorImpl_BRepHiddenLineTest::IsCurvedCoverOf(std::size_t k, std::size_t j) const
{
    const FaceBox& record = myFaceBoxes[k];
    if (myIsPlanar[k] != 0) {
        return false;
    }
    const Handle(Geom2d_Curve)& c = myCurves.Curve(j)->Curve2d();
    return record.Box.IsOut(c->Value(c->FirstParameter())) || record.Box.IsOut(c->Value(c->LastParameter()));
}

void ModelProjectorImpl_BRepHiddenLineTest::SettleFirstHiders(const gp_Dir& towardsViewer, double precisionScale,
                                                              bool parallel)
{
    // The faces whose candidate each piece is, in face order.
    std::vector<std::vector<std::size_t>> faces(myCurves.Size());
    for (std::size_t k = 0; k < myCandidates.size(); ++k) {
        for (const std::size_t j : myCandidates[k]) {
            faces[j].push_back(k);
        }
    }
    tbb::enumerable_thread_specific<std::vector<std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>>> caches(
        [this] { return std::vector<std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>>(myFaceBoxes.size()); });
    AdvancedGeomImpl_ParallelForChunks(parallel, myCurves.Size(), 64, [&](std::size_t begin, std::size_t end) {
        std::vector<std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>>& intersectors = caches.local();
        for (std::size_t j = begin; j < end; ++j) {
            const std::size_t hider = myFirstHider[j].load();
            if (hider >= myFaceBoxes.size()) {
                continue;
            }
            // Only a curved cover of lower index than the hider found can change what
            // the first hider in face order is taken for; otherwise it does not matter
            // which face that is.
            const std::vector<std::size_t>& list = faces[j];
            const bool mayMatter = std::any_of(list.begin(), list.end(),
                                               [&](std::size_t k) { return k <= hider && IsCurvedCoverOf(k, j); });
            if (!mayMatter) {
                continue;
            }
            for (const std::size_t k : list) {
                if (k >= hider) {
                    break;
                }
                if (HidesSample(k, j, towardsViewer, precisionScale, intersectors[k])) {
                    myFirstHider[j].store(k);
                    break;
                }
            }
        }
    });
}

bool ModelProjectorImpl_BRepHiddenLineTest::IsOnOwnFace(std::size_t j, const TopoDS_Face& face) const
{
    switch (myCurves.Kind(j)) {
    case ModelProjectorImpl_BRepCurveSet::OutlineKind:
        return static_cast<const ModelProjectorImpl_Outline*>(myCurves.Curve(j))->Face().IsSame(face);
    case ModelProjectorImpl_BRepCurveSet::EdgeKind: {
        const std::vector<TopoDS_Face>& faces = myCurves.EdgeCurve(j)->Faces();
        return std::any_of(faces.begin(), faces.end(), [&face](const TopoDS_Face& f) { return f.IsSame(face); });
    }
    case ModelProjectorImpl_BRepCurveSet::SectionEdgeKind: break;
    }
    return false;
}

bool ModelProjectorImpl_BRepHiddenLineTest::IsHiddenAt(std::size_t j, double t, RayCache& cache) const
{
    const ModelProjectorImpl_Curve* curve = myCurves.Curve(j);
    const gp_Pnt2d p2d = curve->Curve2d()->Value(t);
    gp_Pnt p3d;
    if (myCurves.Kind(j) == ModelProjectorImpl_BRepCurveSet::OutlineKind) {
        const auto* outline = static_cast<const ModelProjectorImpl_Outline*>(curve);
        const gp_Pnt2d uv = outline->UVCurve()->Value(t);
        p3d = BRep_Tool::Surface(outline->Face())->Value(uv.X(), uv.Y());
    } else {
        p3d = curve->Curve3d()->Value(t);
    }
    const gp_Lin ray(p3d, myTowardsViewer);
    const double scale = std::abs(myPrecisionScale);
    const auto hides = [&](std::size_t k) {
        const FaceBox& record = myFaceBoxes[k];
        if (record.Box.IsVoid() || record.Box.IsOut(p2d) || (!record.Box3d.IsVoid() && record.Box3d.IsOut(ray))) {
            return false;
        }
        return CoversOnRay(k, j, ray, scale, cache.Intersectors[k]);
    };
    // The face that hid the last hidden sample is tried first: along a piece one face
    // usually hides a whole stretch.
    if (cache.LastHider < myFaceBoxes.size() && hides(cache.LastHider)) {
        return true;
    }
    for (std::size_t k = 0; k < myFaceBoxes.size(); ++k) {
        if (k != cache.LastHider && hides(k)) {
            cache.LastHider = k;
            return true;
        }
    }
    return false;
}

std::vector<ModelProjectorImpl_BRepHiddenLineTest::Refinement>
ModelProjectorImpl_BRepHiddenLineTest::RefineCurvedCovers(bool parallel) const
{
    // The pieces whose first hiding face is curved and leaves an end of the piece
    // outside its extent, in piece order.
    std::vector<std::size_t> pieces;
    for (std::size_t j = 0; j < myFirstHider.size(); ++j) {
        const std::size_t k = myFirstHider[j].load();
        if (k < myFaceBoxes.size() && IsCurvedCoverOf(k, j)) {
            pieces.push_back(j);
        }
    }
    // One slot per piece, filled in parallel chunks (each with its own intersectors)
    // and gathered in piece order.
    std::vector<Refinement> slots(pieces.size());
    AdvancedGeomImpl_ParallelForChunks(
        parallel, pieces.size(), THE_REFINEMENT_GRAIN, [&](std::size_t begin, std::size_t end) {
            RayCache cache;
            cache.Intersectors.resize(myFaceBoxes.size());
            for (std::size_t n = begin; n < end; ++n) {
                const std::size_t j = pieces[n];
                const Handle(Geom2d_Curve)& c = myCurves.Curve(j)->Curve2d();
                const double a = c->FirstParameter();
                const double b = c->LastParameter();
                std::vector<double> at;
                std::vector<bool> hidden;
                for (int k = 0; k < THE_REFINEMENT_SAMPLES; ++k) {
                    at.push_back(a + (b - a) * (k + 0.5) / THE_REFINEMENT_SAMPLES);
                    hidden.push_back(IsHiddenAt(j, at.back(), cache));
                }
                if (std::all_of(hidden.begin(), hidden.end(), [](bool h) { return h; })) {
                    continue;
                }
                Refinement& refinement = slots[n];
                refinement.Piece = j;
                refinement.Cuts.push_back(a);
                refinement.Hidden.push_back(hidden.front());
                for (std::size_t k = 0; k + 1 < at.size(); ++k) {
                    if (hidden[k] == hidden[k + 1]) {
                        continue;
                    }
                    // Bisect the change of state between the two samples.
                    double lo = at[k], hi = at[k + 1];
                    for (int i = 0; i < THE_BISECTIONS; ++i) {
                        const double mid = 0.5 * (lo + hi);
                        (IsHiddenAt(j, mid, cache) == hidden[k] ? lo : hi) = mid;
                    }
                    refinement.Cuts.push_back(0.5 * (lo + hi));
                    refinement.Hidden.push_back(hidden[k + 1]);
                }
                refinement.Cuts.push_back(b);
                VORNA_ASSERT(std::is_sorted(refinement.Cuts.begin(), refinement.Cuts.end()));
                VORNA_ASSERT(refinement.Hidden.size() + 1 == refinement.Cuts.size());
            }
        });
    std::vector<Refinement> result;
    for (Refinement& refinement : slots) {
        if (!refinement.Cuts.empty()) {
            result.push_back(std::move(refinement));
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
