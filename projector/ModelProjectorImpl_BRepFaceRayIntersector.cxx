#include "ModelProjectorImpl_BRepFaceRayIntersector.hxx"
#include "ModelProjectorImpl_BRepBoundaryTolerance.hxx"

#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// The intersector's own tolerance, and the least boundary tolerance.
constexpr double theTolerance = 1e-7;

double BoundaryTolerance(const TopoDS_Face& face)
{
    double tolerance = theTolerance;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(edges.Current())));
    }
    return tolerance;
}

} // namespace

ModelProjectorImpl_BRepFaceRayIntersector::ModelProjectorImpl_BRepFaceRayIntersector(const TopoDS_Face& face)
{
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
    if (!plane.IsNull()) {
        auto planar = std::make_unique<ModelProjectorImpl_BRepPlanarFaceClassifier>(face, BoundaryTolerance(face));
        if (planar->IsValid()) {
            myPlanar = std::move(planar);
            myPlane = plane->Pln();
            return;
        }
    }
    myGeneral = std::make_unique<IntCurvesFace_Intersector>(face, theTolerance, Standard_True,
                                                            ModelProjectorImpl_UseBoundaryTolerance(face));
}

ModelProjectorImpl_BRepFaceRayIntersector::~ModelProjectorImpl_BRepFaceRayIntersector() = default;

void ModelProjectorImpl_BRepFaceRayIntersector::Perform(const gp_Lin& ray, double first, double last)
{
    if (myGeneral) {
        myGeneral->Perform(ray, first, last);
        return;
    }
    myParameters.clear();
    const gp_XYZ& normal = myPlane.Axis().Direction().XYZ();
    const double along = ray.Direction().XYZ().Dot(normal);
    if (std::abs(along) < 1e-12) {
        return; // parallel to the plane: no single point
    }
    const double w = (myPlane.Location().XYZ() - ray.Location().XYZ()).Dot(normal) / along;
    if (w < first || w > last) {
        return;
    }
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(myPlane, ray.Location().Translated(w * gp_Vec(ray.Direction())), u, v);
    if (myPlanar->IsInsideOrOn(gp_Pnt2d(u, v))) {
        myParameters.push_back(w);
    }
}

int ModelProjectorImpl_BRepFaceRayIntersector::NbPoints() const
{
    if (myGeneral) {
        return myGeneral->IsDone() ? myGeneral->NbPnt() : 0;
    }
    return static_cast<int>(myParameters.size());
}

double ModelProjectorImpl_BRepFaceRayIntersector::Parameter(int i) const
{
    return myGeneral ? myGeneral->WParameter(i) : myParameters[static_cast<std::size_t>(i - 1)];
}

} // namespace internal
} // namespace vorna
