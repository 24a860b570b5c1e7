#include "ModelProjectorImpl_BRepFaceRayIntersector.hxx"
#include "ModelProjectorImpl_BRepBoundaryTolerance.hxx"

#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeExtend_Status.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// The intersector's own tolerance, and the least boundary tolerance.
constexpr double THE_TOLERANCE = 1e-7;
// Below this cosine between ray and plane normal MayMeetBeyond leaves the ray to
// the exact intersection; its margin, relative to the coordinates' size.
constexpr double THE_MINIMAL_CROSSING = 1e-6;
constexpr double THE_CROSSING_MARGIN = 1e-9;

// The largest of the intersector's tolerance (times the length scale) and the face's
// edge tolerances, these no larger than the model's size allows. An edge counts with the deviation
// measured between its 3D curve and its pcurve on the face where that is smaller
// than its claimed tolerance: a file may claim far more than its geometry has (1.57
// on exact circles), and the band would then hide whatever passes near the face.
double BoundaryTolerance(const TopoDS_Face& face, double lengthScale)
{
    const double floor = THE_TOLERANCE * lengthScale;
    double tolerance = floor;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double edgeTolerance = ModelProjectorImpl_PlacedTolerance(edge, lengthScale);
        if (!BRep_Tool::Degenerated(edge)) {
            ShapeAnalysis_Edge analysis;
            double deviation = 0.0;
            analysis.CheckSameParameter(edge, face, deviation);
            if (!analysis.Status(ShapeExtend_FAIL)) {
                edgeTolerance = std::min(edgeTolerance, std::max(deviation, floor));
            }
        }
        tolerance = std::max(tolerance, edgeTolerance);
    }
    return std::min(tolerance, std::max(floor, THE_LARGEST_BOUNDARY_TOLERANCE * lengthScale));
}

} // namespace

ModelProjectorImpl_BRepFaceRayIntersector::ModelProjectorImpl_BRepFaceRayIntersector(const TopoDS_Face& face,
                                                                                     double lengthScale)
    : myFace(face), myLengthScale(lengthScale)
{
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull()) {
        return;
    }
    myIsPlanar = true;
    myPlane = plane->Pln();
    auto planar =
        std::make_unique<ModelProjectorImpl_BRepPlanarFaceClassifier>(face, BoundaryTolerance(face, lengthScale));
    if (planar->IsValid()) {
        myPlanar = std::move(planar);
    }
}

ModelProjectorImpl_BRepFaceRayIntersector::~ModelProjectorImpl_BRepFaceRayIntersector() = default;

void ModelProjectorImpl_BRepFaceRayIntersector::Perform(const gp_Lin& ray, double first, double last)
{
    if (!myPlanar) {
        if (!myGeneral) {
            myGeneral = std::make_unique<IntCurvesFace_Intersector>(
                myFace, THE_TOLERANCE * myLengthScale, Standard_True,
                ModelProjectorImpl_UseBoundaryTolerance(myFace, myLengthScale));
        }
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

bool ModelProjectorImpl_BRepFaceRayIntersector::MayMeetBeyond(const gp_Lin& ray, double parameter) const
{
    if (!myIsPlanar) {
        return true;
    }
    const gp_XYZ& normal = myPlane.Axis().Direction().XYZ();
    const double along = ray.Direction().XYZ().Dot(normal);
    if (std::abs(along) < THE_MINIMAL_CROSSING) {
        return true; // nearly parallel: left to the exact intersection
    }
    const gp_XYZ& origin = ray.Location().XYZ();
    const gp_XYZ& location = myPlane.Location().XYZ();
    const double w = (location - origin).Dot(normal) / along;
    // The rounding of w, by whatever formula it is computed, stays far below this.
    const double margin = THE_CROSSING_MARGIN * (1.0 + origin.Modulus() + location.Modulus()) / std::abs(along);
    return w > parameter - margin;
}

int ModelProjectorImpl_BRepFaceRayIntersector::NbPoints() const
{
    if (!myPlanar) {
        return myGeneral && myGeneral->IsDone() ? myGeneral->NbPnt() : 0;
    }
    return static_cast<int>(myParameters.size());
}

double ModelProjectorImpl_BRepFaceRayIntersector::Parameter(int i) const
{
    return myPlanar ? myParameters[static_cast<std::size_t>(i - 1)] : myGeneral->WParameter(i);
}

} // namespace internal
} // namespace vorna
