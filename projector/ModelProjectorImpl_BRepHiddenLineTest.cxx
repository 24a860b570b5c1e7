#include "ModelProjectorImpl_BRepHiddenLineTest.hxx"
#include "ModelProjectorImpl_ParallelFor.hxx"

#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Geom_Surface.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorna {
namespace internal {

namespace {

// Pieces tested against one face per chunk (one intersector each).
constexpr std::size_t theCandidateGrain = 8192;
// The ray starts this far behind the sample (in the line's parameter).
constexpr double theRayStart = -40.0;
constexpr double theRayEnd = 1e20;
constexpr double theMinimalTolerance = 1e-5;
constexpr double theOwnFaceFactor = 100.0;

} // namespace

ModelProjectorImpl_BRepHiddenLineTest::ModelProjectorImpl_BRepHiddenLineTest(const ModelProjectorImpl_BRepCurveSet& split)
    : myCurves(split)
{
}

void ModelProjectorImpl_BRepHiddenLineTest::ComputeFaceVisibility(const Handle(Geom_Plane)& plane, double precisionScale,
                                                                  bool parallel)
{
    ComputeShapeBoxes2d(parallel);
    const gp_Dir towardsViewer = plane->Position().Direction().Reversed();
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
        case ModelProjectorImpl_BRepCurveSet::SectionEdgeKind:
            break; // a section edge bounds no face's extent
        }
    }
}

void ModelProjectorImpl_BRepHiddenLineTest::ComputeShapeBoxes2d(bool parallel)
{
    IndexCurvesByShape();
    myFaceBoxes.assign(static_cast<std::size_t>(myFaceCurves.Extent()), FaceBox());
    ModelProjectorImpl_ParallelFor(parallel, myFaceBoxes.size(), [this](std::size_t k) {
        const int index = static_cast<int>(k) + 1;
        FaceBox& record = myFaceBoxes[k];
        record.Face = TopoDS::Face(myFaceCurves.FindKey(index));
        for (const std::size_t j : myFaceCurves.FindFromIndex(index)) {
            const Handle(Geom2d_Curve)& curve = myCurves.Curve(j)->Curve2d();
            if (!curve.IsNull()) {
                BndLib_Add2dCurve::Add(curve, 0.001, record.Box);
            }
        }
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::MakeVisibilitySamples()
{
    mySamples.assign(myCurves.Size(), Sample());
    for (std::size_t j = 0; j < myCurves.Size(); ++j) {
        const ModelProjectorImpl_Curve* curve = myCurves.Curve(j);
        const Handle(Geom2d_Curve)& c = curve->Curve2d();
        if (c.IsNull()) {
            continue;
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
    }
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
    ModelProjectorImpl_ParallelFor(parallel, myFaceBoxes.size(), [&](std::size_t k) {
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
            if (!box.IsOut(mySamples[*it].Point2d)) {
                list.push_back(*it);
            }
        }
        std::sort(list.begin(), list.end());
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::TestVisibilityByFaces(const gp_Dir& towardsViewer, double precisionScale,
                                                                  bool parallel)
{
    MakeVisibilitySamples();
    CollectFaceCandidates(parallel);
    ModelProjectorImpl_ParallelFor(parallel, myFaceBoxes.size(), [&](std::size_t k) {
        TestFaceCandidates(k, towardsViewer, precisionScale, parallel);
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::TestFaceCandidates(std::size_t k, const gp_Dir& towardsViewer,
                                                               double precisionScale, bool parallel) const
{
    const std::vector<std::size_t>& list = myCandidates[k];
    const TopoDS_Face& face = myFaceBoxes[k].Face;
    ModelProjectorImpl_ParallelForChunks(parallel, list.size(), theCandidateGrain,
                                         [&](std::size_t begin, std::size_t end) {
        TestPiecesAgainstFace(face, list.data() + begin, list.data() + end, towardsViewer, precisionScale);
    });
}

void ModelProjectorImpl_BRepHiddenLineTest::TestPiecesAgainstFace(const TopoDS_Face& face, const std::size_t* begin,
                                                                  const std::size_t* end, const gp_Dir& towardsViewer,
                                                                  double precisionScale) const
{
    if (begin == end) {
        return;
    }
    IntCurvesFace_Intersector intersector(face, 1e-7, Standard_True, Standard_True);
    const double scale = std::abs(precisionScale);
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
        intersector.Perform(gp_Lin(mySamples[j].Point3d, towardsViewer), theRayStart, theRayEnd);
        if (!intersector.IsDone() || intersector.NbPnt() == 0) {
            continue;
        }
        double tolerance = std::max(theMinimalTolerance, curve->Tolerance());
        if (myCurves.Kind(j) == ModelProjectorImpl_BRepCurveSet::EdgeKind) {
            // An edge lies on its own faces: a hit there at about zero is no cover.
            const std::vector<TopoDS_Face>& faces = myCurves.EdgeCurve(j)->Faces();
            if (std::any_of(faces.begin(), faces.end(), [&face](const TopoDS_Face& f) { return f.IsSame(face); })) {
                tolerance *= theOwnFaceFactor;
            }
        }
        const double threshold = scale * std::min(0.1, tolerance);
        for (int p = 1; p <= intersector.NbPnt(); ++p) {
            if (intersector.WParameter(p) > threshold) {
                curve->MarkHidden();
                break;
            }
        }
    }
}

} // namespace internal
} // namespace vorna
