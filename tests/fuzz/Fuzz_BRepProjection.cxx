// Fuzzes the whole B-rep projector (exact generator: loading, 2D conversion, splitting
// at crossings, hidden-line test) on small scenes spelled by the bytes: one to three
// boxes, cylinders and spheres under random placements (rotated, translated, scaled
// from 1e-3 to 1e3, mirrored, now and then NaN; in the scene graph or as the shape's
// own location), seen along a random direction.
//
// Accepted outcomes: a projection, or std::invalid_argument for a placement or a
// direction that the core refuses. Findings: a crash, a sanitizer report, a hang
// (libFuzzer's -timeout), another exception escaping, or a failed check: every
// projected curve has a finite parameter range and finite end points.
#include "FuzzCommon.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_Transformation.hxx>
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using namespace vorna;

namespace {

double Size(FuzzedDataProvider& data)
{
    return fuzz::InRange(data, 0.05, 20.0);
}

TopoDS_Shape MakeShape(FuzzedDataProvider& data)
{
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
        const double dx = Size(data), dy = Size(data), dz = Size(data);
        return BRepPrimAPI_MakeBox(dx, dy, dz).Shape();
    }
    case 1: {
        const double r = Size(data), h = Size(data);
        return BRepPrimAPI_MakeCylinder(r, h).Shape();
    }
    default: return BRepPrimAPI_MakeSphere(Size(data)).Shape();
    }
}

gp_Dir Direction(FuzzedDataProvider& data)
{
    const double x = fuzz::InRange(data, -1, 1), y = fuzz::InRange(data, -1, 1), z = fuzz::InRange(data, -1, 1);
    if (x * x + y * y + z * z < 1e-6) {
        return gp_Dir(0, 0, 1);
    }
    return gp_Dir(x, y, z);
}

// A translation, NaN now and then (never when the bytes run out). Building with
// -DVORNA_FUZZ_FINITE_PLACEMENTS leaves NaN out, to look past a known NaN finding.
gp_Vec Translation(FuzzedDataProvider& data)
{
    double t[3];
    for (double& c : t) {
        const bool nan = data.ConsumeIntegralInRange<int>(0, 31) == 31;
#ifdef VORNA_FUZZ_FINITE_PLACEMENTS
        c = fuzz::InRange(data, -50, 50);
        static_cast<void>(nan);
#else
        c = nan ? std::numeric_limits<double>::quiet_NaN() : fuzz::InRange(data, -50, 50);
#endif
    }
    return gp_Vec(t[0], t[1], t[2]);
}

// A rigid motion: a rotation and a translation.
gp_Trsf RigidMotion(FuzzedDataProvider& data)
{
    gp_Trsf trsf;
    trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), Direction(data)), fuzz::InRange(data, -7, 7));
    trsf.SetTranslationPart(Translation(data));
    return trsf;
}

// A rotation, then a uniform scale (negative: through the origin), then a mirror in a
// plane, then a translation.
gp_Trsf Placement(FuzzedDataProvider& data)
{
    gp_Trsf trsf;
    gp_Trsf rotation;
    const gp_Dir axis = Direction(data);
    rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), axis), fuzz::InRange(data, -7, 7));
    trsf = rotation;
    if (data.ConsumeBool()) {
        const double factor = std::pow(10.0, fuzz::InRange(data, -3, 3)) * (data.ConsumeBool() ? -1 : 1);
        gp_Trsf scale;
        scale.SetScale(gp_Pnt(0, 0, 0), factor);
        trsf.PreMultiply(scale);
    }
    if (data.ConsumeBool()) {
        gp_Trsf mirror;
        const gp_Dir normal = Direction(data);
        mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), normal));
        trsf.PreMultiply(mirror);
    }
    trsf.SetTranslationPart(Translation(data));
    return trsf;
}

void CheckCurve(const ModelData_Curve2d& curve)
{
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    VORNA_FUZZ_CHECK(fuzz::IsFinite(first) && fuzz::IsFinite(last));
    const ModelData_Point2d a = curve.StartPoint(), b = curve.EndPoint();
    VORNA_FUZZ_CHECK(fuzz::IsFinite(a.X()) && fuzz::IsFinite(a.Y()));
    VORNA_FUZZ_CHECK(fuzz::IsFinite(b.X()) && fuzz::IsFinite(b.Y()));
}

void Run(FuzzedDataProvider& data)
{
    ModelData_Model model;
    ModelData_Assembly root("scene");
    const int shapes = data.ConsumeIntegralInRange<int>(1, 3);
    for (int i = 0; i < shapes; ++i) {
        ModelData_Part part("part " + std::to_string(i));
        TopoDS_Shape shape = MakeShape(data);
        if (data.ConsumeBool()) {
            // A placement inside the shape itself, which reaches the projector without
            // passing through a ModelData_Transformation.
            shape.Move(TopLoc_Location(RigidMotion(data)), Standard_False);
        }
        part.AddRepresentation(ModelData_BRepRepresentation(ModelData_Shape(shape)));
        root.AddInstance(part, ModelData_Transformation(Placement(data)), "instance " + std::to_string(i));
    }
    model.AddRoot(root);

    ModelProjector_ProjectorParameters parameters;
    parameters.SetMode(ModelProjector_ProjectorParameters::PreferBRep);
    parameters.SetDiscardSmoothEdges(data.ConsumeBool());
    parameters.SetProcessImplicitIntersections(data.ConsumeBool());
    // Serial: the fuzzer's coverage and reproducers stay deterministic.
    parameters.SetAllowConcurrency(false);
    ModelProjector_Projector projector;
    projector.SetParameters(parameters);
    projector.LoadModel(model);
    const gp_Dir view = Direction(data);
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ModelData_Direction(view.X(), view.Y(), view.Z()));
    const ModelProjector_ProjectedModel projection = projector.Perform(plane);
    for (ModelProjector_ProjectedModel::CurveIterator it(projection); it.HasNext();) {
        CheckCurve(it.Next());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    try {
        Run(data);
    } catch (const std::invalid_argument&) {
        // A placement or direction that the core refuses: an accepted outcome.
    }
    return 0;
}
