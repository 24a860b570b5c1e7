// Helpers of the exact B-rep projection tests: running the generator, measuring
// results, and judging them by the ray-cast oracle (VornaRayCastOracle.hxx) beside
// OCCT's hidden-line removal (VornaBRepOracles.hxx).
#ifndef VORNA_TESTS_BREPPROJECTIONTESTSUPPORT_HXX
#define VORNA_TESTS_BREPPROJECTIONTESTSUPPORT_HXX

#include "ModelProjectorImpl_BRepProjectionGenerator.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <VornaBRepOracles.hxx>
#include <VornaRayCastOracle.hxx>
#include <VornaTestFixtures.hxx>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <memory>
#include <vector>

namespace vorna {
namespace test {

// A model of one part whose B-rep holds the shape as one body.
inline ModelData_Model MakeShapeModel(const TopoDS_Shape& shape)
{
    ModelData_Model model;
    model.AddRoot(MakePart("shape", shape));
    return model;
}

// The plane through the origin whose normal is the view direction.
inline ModelData_Plane ViewPlane(const gp_Dir& direction)
{
    return ModelData_Plane(ModelData_Point(0, 0, 0), ModelData_Direction(direction.X(), direction.Y(), direction.Z()));
}

// Loads the model into a new exact generator with the given concurrency switch.
inline std::shared_ptr<internal::ModelProjectorImpl_BRepProjectionGenerator>
LoadGenerator(const ModelData_Model& model, bool allowConcurrency = true,
              const ModelProjector_ProjectorParameters& parameters = ModelProjector_ProjectorParameters())
{
    auto generator = std::make_shared<internal::ModelProjectorImpl_BRepProjectionGenerator>();
    ModelProjector_ProjectorParameters own = parameters;
    own.SetAllowConcurrency(allowConcurrency);
    generator->SetParameters(own);
    generator->LoadModel(model);
    return generator;
}

// The result of one projection of the model along `direction`.
inline std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel>
Project(const ModelData_Model& model, const gp_Dir& direction, bool allowConcurrency = true)
{
    const auto generator = LoadGenerator(model, allowConcurrency);
    generator->Perform(ViewPlane(direction));
    return generator->Result();
}

inline double Length2d(const Handle(Geom2d_Curve)& curve)
{
    return GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve), 1e-7);
}

// The total length of the projected curves.
inline double VisibleLength(const internal::ModelProjectorImpl_ProjectedModel& result)
{
    double length = 0.0;
    for (const ModelData_Curve2d& curve : result.Curves()) {
        length += Length2d(curve.Curve());
    }
    return length;
}

// The ray-cast judge of a projection: every drawable edge of the shape is cut into
// equal parameter steps, each judged at its middle by the ray-cast oracle
// (RayCastSampler) and looked up among the generator's pieces of that edge (drawn
// when a visible piece covers the step's middle). Lengths are projected lengths.
struct RayCastJudgement
{
    double Visible = 0.0;       // what the oracle finds visible
    double DrawnHidden = 0.0;   // drawn, though the oracle finds it hidden
    double MissedVisible = 0.0; // visible to the oracle, not drawn
    // Of the two above, what lies on pieces whose visibility changes inside them
    // behind curved faces only: an edge not yet cut where a curved face's silhouette
    // crosses it in the drawing.
    double Silhouette = 0.0;
    // Missed on its own edge, but drawn by another visible curve that lies on it in
    // the plane (the coincident twin of an unsewn model's edge); in neither
    // MissedVisible nor Silhouette.
    double DrawnByTwin = 0.0;
};

inline RayCastJudgement JudgeByRayCast(const internal::ModelProjectorImpl_BRepProjectionGenerator& generator,
                                       const TopoDS_Shape& shape, const gp_Dir& direction, int steps = 64)
{
    // The generator's pieces per edge: parameter range and state.
    struct Piece
    {
        double First;
        double Last;
        bool Visible;
    };
    NCollection_DataMap<TopoDS_Shape, std::vector<Piece>, TopTools_ShapeMapHasher> pieces;
    const internal::ModelProjectorImpl_BRepCurveSet& split = generator.SplitCurves();
    for (std::size_t i = 0; i < split.Size(); ++i) {
        if (split.Kind(i) != internal::ModelProjectorImpl_BRepCurveSet::EdgeKind) {
            continue;
        }
        const internal::ModelProjectorImpl_EdgeCurve* curve = split.EdgeCurve(i);
        if (!pieces.IsBound(curve->Edge())) {
            pieces.Bind(curve->Edge(), std::vector<Piece>());
        }
        pieces.ChangeFind(curve->Edge())
            .push_back({curve->Curve2d()->FirstParameter(), curve->Curve2d()->LastParameter(), !curve->IsHidden()});
    }
    const RayCastSampler sampler(shape, direction);
    RayCastJudgement judgement;
    // The visible curves of the drawing with their boxes, for the twin test.
    Bnd_Box whole;
    BRepBndLib::Add(shape, whole);
    const double twinTolerance = whole.IsVoid() ? 1e-7 : 1e-4 * std::sqrt(whole.SquareExtent());
    const ModelData_Plane plane = ViewPlane(direction);
    std::vector<std::pair<Bnd_Box2d, Handle(Geom2d_Curve)>> drawn;
    for (std::size_t i = 0; i < split.Size(); ++i) {
        if (!split.Curve(i)->IsHidden()) {
            Bnd_Box2d box;
            BndLib_Add2dCurve::Add(split.Curve(i)->Curve2d(), twinTolerance, box);
            drawn.emplace_back(box, split.Curve(i)->Curve2d());
        }
    }
    const auto drawnByTwin = [&](const gp_Pnt& p) {
        const ModelData_Point2d uv = plane.Parameters(ModelData_Point(p));
        const gp_Pnt2d q(uv.X(), uv.Y());
        for (const auto& [box, curve] : drawn) {
            if (box.IsOut(q)) {
                continue;
            }
            Geom2dAPI_ProjectPointOnCurve projection(q, curve);
            if (projection.NbPoints() > 0 && projection.LowerDistance() < twinTolerance) {
                return true;
            }
        }
        return false;
    };
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(e));
        if (!IsDrawableEdge(edge, edgeFaces(e))) {
            continue;
        }
        const std::vector<Piece>* own = pieces.Seek(edge);
        BRepAdaptor_Curve curve(edge);
        const double a = curve.FirstParameter();
        const double b = curve.LastParameter();
        const double tolerance = BRep_Tool::Tolerance(edge);
        // Per step: projected length, oracle state, whether only curved faces hide it,
        // and the piece holding its middle (-1 for none).
        struct Step
        {
            double Length;
            bool Hidden;
            bool CurvedOnly;
            int Piece;
            bool Drawn;
            double Parameter;
        };
        std::vector<Step> samples;
        for (int k = 0; k < steps; ++k) {
            const double t0 = a + (b - a) * k / steps;
            const double t1 = a + (b - a) * (k + 1) / steps;
            const double t = 0.5 * (t0 + t1);
            Step step{sampler.ProjectedDistance(curve.Value(t0), curve.Value(t1)), false, false, -1, false, t};
            step.Hidden = sampler.IsHidden(curve.Value(t), step.CurvedOnly, tolerance);
            if (own) {
                for (std::size_t p = 0; p < own->size(); ++p) {
                    const Piece& piece = (*own)[p];
                    if (t >= std::min(piece.First, piece.Last) && t <= std::max(piece.First, piece.Last)) {
                        step.Piece = static_cast<int>(p);
                        step.Drawn = step.Drawn || piece.Visible;
                    }
                }
            }
            samples.push_back(step);
        }
        for (const Step& step : samples) {
            if (!step.Hidden) {
                judgement.Visible += step.Length;
            }
            if (step.Drawn == !step.Hidden) {
                continue;
            }
            // A mismatch inside a piece whose oracle state changes behind curved faces
            // only.
            bool silhouette = false;
            if (step.Piece >= 0) {
                bool seenHidden = false, seenVisible = false, curvedOnly = true;
                for (const Step& other : samples) {
                    if (other.Piece == step.Piece) {
                        (other.Hidden ? seenHidden : seenVisible) = true;
                        curvedOnly = curvedOnly && (!other.Hidden || other.CurvedOnly);
                    }
                }
                silhouette = seenHidden && seenVisible && curvedOnly;
            }
            // A step another visible curve draws is shown by the drawing, whatever
            // its own piece's state: counted as drawn by a twin before anything else.
            if (!step.Drawn && drawnByTwin(curve.Value(step.Parameter))) {
                judgement.DrawnByTwin += step.Length;
            } else if (silhouette) {
                judgement.Silhouette += step.Length;
            } else if (step.Drawn) {
                judgement.DrawnHidden += step.Length;
            } else {
                judgement.MissedVisible += step.Length;
            }
        }
    }
    return judgement;
}

// The silhouettes (outline pieces) of a performed generator judged by the ray-cast
// oracle: each piece is cut into equal steps of its 2D curve, each judged at its
// middle, the 3D point taken on the face through the piece's (u, v) curve.
// The silhouette lies on its face, grazing it: Drawn counts the visible pieces'
// length, DrawnHidden what of it the oracle finds hidden.
struct OutlineJudgement
{
    double Drawn = 0.0;
    double DrawnHidden = 0.0;
    // The same for the pieces the projector hides: their length, and what of it the
    // oracle finds visible (a silhouette missed).
    double Hidden = 0.0;
    double HiddenVisible = 0.0;
};

inline OutlineJudgement JudgeOutlinesByRayCast(const internal::ModelProjectorImpl_BRepProjectionGenerator& generator,
                                               const TopoDS_Shape& shape, const gp_Dir& direction, int steps = 32)
{
    const RayCastSampler sampler(shape, direction);
    OutlineJudgement judgement;
    Bnd_Box whole;
    BRepBndLib::Add(shape, whole);
    const double offset = whole.IsVoid() ? 0.0 : 1e-4 * std::sqrt(whole.SquareExtent());
    const internal::ModelProjectorImpl_BRepCurveSet& split = generator.SplitCurves();
    for (std::size_t i = 0; i < split.Size(); ++i) {
        if (split.Kind(i) != internal::ModelProjectorImpl_BRepCurveSet::OutlineKind) {
            continue;
        }
        const bool drawn = !split.Curve(i)->IsHidden();
        const auto* outline = static_cast<const internal::ModelProjectorImpl_Outline*>(split.Curve(i));
        const Handle(Geom2d_Curve)& curve = outline->Curve2d();
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(outline->Face());
        const double a = curve->FirstParameter(), b = curve->LastParameter();
        for (int k = 0; k < steps; ++k) {
            const double t0 = a + (b - a) * k / steps, t1 = a + (b - a) * (k + 1) / steps;
            const double length = curve->Value(t0).Distance(curve->Value(t1));
            const gp_Pnt2d uv = outline->UVCurve()->Value(0.5 * (t0 + t1));
            (drawn ? judgement.Drawn : judgement.Hidden) += length;
            // Moved off its face along the outward normal (perpendicular to the view
            // at a silhouette) by a small fraction of the shape's size: the ray then
            // passes beside the face it grazes, and meets it only where the face
            // truly folds back in front of it.
            gp_Pnt point;
            gp_Vec du, dv;
            surface->D1(uv.X(), uv.Y(), point, du, dv);
            gp_Vec normal = du.Crossed(dv);
            if (normal.Magnitude() > 1e-300) {
                normal.Normalize();
                if (outline->Face().Orientation() == TopAbs_REVERSED) {
                    normal.Reverse();
                }
                point.Translate(normal * offset);
            }
            const bool hidden = sampler.IsHiddenOffTheFaces(point);
            if (drawn && hidden) {
                judgement.DrawnHidden += length;
            } else if (!drawn && !hidden) {
                judgement.HiddenVisible += length;
            }
        }
    }
    return judgement;
}

} // namespace test
} // namespace vorna

#endif
