// Helpers of the exact B-rep projection tests: running the generator, measuring
// results, and a brute-force ray cast of sample points as a visibility oracle beside
// OCCT's hidden-line removal (VornaBRepOracles.hxx).
#ifndef VORNA_TESTS_BREPPROJECTIONTESTSUPPORT_HXX
#define VORNA_TESTS_BREPPROJECTIONTESTSUPPORT_HXX

#include "ModelProjectorImpl_BRepBoundaryTolerance.hxx"
#include "ModelProjectorImpl_BRepProjectionGenerator.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <VornaBRepOracles.hxx>
#include <VornaTestFixtures.hxx>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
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
inline std::shared_ptr<internal::ModelProjectorImpl_BRepProjectionGenerator> LoadGenerator(
    const ModelData_Model& model, bool allowConcurrency = true,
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
inline std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> Project(const ModelData_Model& model,
                                                                            const gp_Dir& direction,
                                                                            bool allowConcurrency = true)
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

// Brute-force visibility: every non-seam edge is sampled at `samples` equal parameter
// steps; a sample is hidden when the ray from it towards the viewer meets any face of
// the shape farther than `epsilon`. The visible length adds the projected lengths of
// the steps whose middle sample is visible.
struct RayCastOracle
{
    double VisibleLength = 0.0;
    int VisibleSamples = 0;
    int HiddenSamples = 0;
};

inline RayCastOracle RayCastVisibility(const TopoDS_Shape& shape, const gp_Dir& direction, int samples = 200)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    const double epsilon = 1e-6 * std::sqrt(box.SquareExtent());
    std::vector<std::unique_ptr<IntCurvesFace_Intersector>> faces;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        faces.push_back(std::make_unique<IntCurvesFace_Intersector>(TopoDS::Face(ex.Current()), 1e-7, Standard_True, internal::ModelProjectorImpl_UseBoundaryTolerance(TopoDS::Face(ex.Current()))));
    }
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    const gp_Dir towardsViewer = direction.Reversed();
    const auto project = [&direction](const gp_Pnt& p) {
        const gp_Vec v(p.XYZ());
        return v - gp_Vec(direction) * v.Dot(gp_Vec(direction));
    };
    RayCastOracle oracle;
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(e));
        if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) {
            continue;
        }
        bool seam = !edgeFaces(e).IsEmpty();
        for (TopTools_ListOfShape::Iterator f(edgeFaces(e)); f.More(); f.Next()) {
            seam = seam && BRep_Tool::IsClosed(edge, TopoDS::Face(f.Value()));
        }
        if (seam) {
            continue;
        }
        BRepAdaptor_Curve curve(edge);
        const double a = curve.FirstParameter();
        const double b = curve.LastParameter();
        for (int k = 0; k < samples; ++k) {
            const double t0 = a + (b - a) * k / samples;
            const double t1 = a + (b - a) * (k + 1) / samples;
            const gp_Pnt p = curve.Value(0.5 * (t0 + t1));
            bool hidden = false;
            for (const auto& face : faces) {
                face->Perform(gp_Lin(p, towardsViewer), epsilon, 1e20);
                if (face->IsDone() && face->NbPnt() > 0) {
                    hidden = true;
                    break;
                }
            }
            if (hidden) {
                ++oracle.HiddenSamples;
            } else {
                ++oracle.VisibleSamples;
                oracle.VisibleLength += (project(curve.Value(t1)) - project(curve.Value(t0))).Magnitude();
            }
        }
    }
    return oracle;
}

} // namespace test
} // namespace vorna

#endif
