#include "AlgoSplitter_PlaneFrame.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"

#include <Base/Base_Assert.hxx>

#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

// Below this length D1u x D1v gives no direction.
constexpr double THE_MIN_NORMAL_LENGTH = 1e-12;

} // namespace

bool FaceOutwardNormal(const TopoDS_Face& face, const gp_Pnt2d& uv, gp_Dir& normal)
{
    const Handle(Geom_Surface) surface = FaceBasisSurface(face);
    if (surface.IsNull() || !std::isfinite(uv.X()) || !std::isfinite(uv.Y())) {
        return false;
    }
    gp_Pnt point;
    gp_Vec du;
    gp_Vec dv;
    surface->D1(uv.X(), uv.Y(), point, du, dv);
    gp_Vec n = du.Crossed(dv);
    const double length = n.Magnitude();
    if (!(length > THE_MIN_NORMAL_LENGTH) || !std::isfinite(length)) {
        return false;
    }
    if (face.Orientation() == TopAbs_REVERSED) {
        n.Reverse();
    }
    normal = gp_Dir(n);
    return true;
}

gp_Dir PlaneOutwardNormal(const gp_Ax3& position, TopAbs_Orientation orientation)
{
    gp_Dir normal = position.Direction();
    // D1u x D1v of a plane is XDirection x YDirection: the main direction when the
    // position is direct, its opposite when it is indirect.
    if (!position.Direct()) {
        normal.Reverse();
    }
    if (orientation == TopAbs_REVERSED) {
        normal.Reverse();
    }
    return normal;
}

bool FacePlane(const TopoDS_Face& face, gp_Pln& plane)
{
    const Handle(Geom_Plane) surface = Handle(Geom_Plane)::DownCast(FaceBasisSurface(face));
    if (surface.IsNull()) {
        return false;
    }
    plane = surface->Pln();
    return true;
}

gp_Dir PlanarFaceOutwardNormal(const TopoDS_Face& face)
{
    gp_Pln plane;
    if (!FacePlane(face, plane)) {
        throw std::invalid_argument("PlanarFaceOutwardNormal: the face does not lie on a plane");
    }
    return PlaneOutwardNormal(plane.Position(), face.Orientation());
}

gp_Ax3 PlanarFaceOutwardFrame(const TopoDS_Face& face)
{
    gp_Pln plane;
    if (!FacePlane(face, plane)) {
        throw std::invalid_argument("PlanarFaceOutwardFrame: the face does not lie on a plane");
    }
    const gp_Dir normal = PlaneOutwardNormal(plane.Position(), face.Orientation());
    const gp_Ax3 frame(plane.Location(), normal, plane.XAxis().Direction());
    VORNA_ASSERT(frame.Direct());
    return frame;
}

bool IsCylinderWallFacingAxis(const TopoDS_Face& face)
{
    const Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(FaceBasisSurface(face));
    if (cylinder.IsNull()) {
        return false;
    }
    // D1u x D1v of a cylinder points away from the axis on a direct position and towards
    // it on an indirect one; the face's orientation turns it once more.
    const bool directPosition = cylinder->Position().Direct();
    const bool reversedFace = face.Orientation() == TopAbs_REVERSED;
    return directPosition == reversedFace;
}

} // namespace internal
} // namespace vorna
