// Cylinder and cone-frustum fitting for whole-turn faces.
#include "ModelSimplifierImpl_RevolutionFitting.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "ModelSimplifierImpl_BlendRecognition.hxx"

#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// About 6.183 rad, so a face spanning 355 degrees (6.196) counts as a whole turn and one spanning
// 350 degrees (6.109) does not.
constexpr double THE_WHOLE_TURN = 2.0 * M_PI - 0.1;
constexpr int THE_BOUNDARY_SAMPLES = 64;
constexpr double THE_MIN_HEIGHT = 1e-7;

// The range of the face's boundary along the axis.
bool BoundaryAxialRange(const TopoDS_Face& face, const gp_Ax1& axis, double& low, double& high)
{
    // The range starts inverted. If no edge has a 3D curve, high - low stays hugely negative and
    // the height test at the end returns false.
    low = 1e300;
    high = -1e300;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        double first = 0.0, last = 0.0;
        // A degenerated edge, such as one at a cone's apex, has no 3D curve and is skipped.
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edges.Current()), first, last);
        if (curve.IsNull()) {
            continue;
        }
        // Both ends are sampled, 65 points in all. The heights are signed distances from the axis
        // location, so low may be negative. A curved edge whose extreme lies between two samples
        // is measured slightly short.
        for (int k = 0; k <= THE_BOUNDARY_SAMPLES; ++k) {
            const gp_Pnt p = curve->Value(first + (last - first) * k / THE_BOUNDARY_SAMPLES);
            const double h = gp_Vec(axis.Location(), p).Dot(gp_Vec(axis.Direction()));
            low = std::min(low, h);
            high = std::max(high, h);
        }
    }
    return high - low > THE_MIN_HEIGHT;
}

// True when the face's material lies on the axis side of its surface.
bool MaterialInside(const TopoDS_Face& face, const gp_Ax1& axis)
{
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    // One point, the middle of the parameter bounds, decides for the whole face.
    const gp_Pnt2d uv(0.5 * (umin + umax), 0.5 * (vmin + vmax));
    gp_Dir outward;
    if (!FaceOutwardNormal(face, uv, outward)) {
        return false;
    }
    const gp_Pnt p = FaceBasisSurface(face)->Value(uv.X(), uv.Y());
    const gp_Vec fromAxis(axis.Location(), p);
    // Removing the axial part leaves the vector from the axis straight out to p. About the Z axis,
    // p = (3, 0, 5) gives (3, 0, 0): an outward normal of (1, 0, 0) yields 3 and passes, while a
    // hole's (-1, 0, 0) yields -3.
    const gp_Vec radial = fromAxis - gp_Vec(axis.Direction()) * fromAxis.Dot(gp_Vec(axis.Direction()));
    return radial.Dot(gp_Vec(outward)) > 0.0;
}

} // namespace

TopoDS_Shape FitCylinderOrCone(const TopoDS_Face& face, const FaceDescriptor& descriptor)
{
    const Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(descriptor.Surface);
    const Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(descriptor.Surface);
    if (cylinder.IsNull() && cone.IsNull()) {
        return TopoDS_Shape();
    }
    const gp_Ax3 position = cylinder.IsNull() ? cone->Position() : cylinder->Position();
    if (!MaterialInside(face, position.Axis())) {
        return TopoDS_Shape();
    }
    // The turn the face covers: its own u range when the surface is the face's own, else
    // the angles of its boundary around the recognised axis.
    double span = 0.0;
    const Handle(Geom_Surface) own = FaceBasisSurface(face);
    if (own->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)) || own->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) {
        double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
        BRepTools::UVBounds(face, umin, umax, vmin, vmax);
        // On these two surface kinds u is the angle itself. On others, such as a B-spline, it need
        // not be, hence the other branch.
        span = umax - umin;
    } else {
        span = AngularSpanAroundAxis(face, position);
    }
    // Written as a negation so that a NaN span is refused too.
    if (!(span > THE_WHOLE_TURN)) {
        return TopoDS_Shape();
    }
    double low = 0.0, high = 0.0;
    if (!BoundaryAxialRange(face, position.Axis(), low, high)) {
        return TopoDS_Shape();
    }
    const gp_Dir a = position.Direction();
    // With low = -2 and high = 5 the base sits 2 below the axis location and the solid is 7 high.
    // gp_Ax2 is right-handed and picks its own X direction, so the solid's seam need not match the
    // face's.
    const gp_Ax2 base(position.Location().Translated(gp_Vec(a) * low), a);
    TopoDS_Shape result;
    if (!cylinder.IsNull()) {
        result = BRepPrimAPI_MakeCylinder(base, cylinder->Radius(), high - low).Shape();
    } else {
        // At height h along the axis the cone's radius is R + h tan(semi-angle).
        const double slope = std::tan(cone->SemiAngle());
        // Past the apex the signed radius is negative. With R = 2 and slope -0.5, heights 6 and 10
        // give -1 and -3, hence radii 1 and 3.
        const double bottom = std::abs(cone->RefRadius() + low * slope);
        const double top = std::abs(cone->RefRadius() + high * slope);
        result = BRepPrimAPI_MakeCone(base, bottom, top, high - low).Shape();
    }
    return result;
}

} // namespace internal
} // namespace vorna
