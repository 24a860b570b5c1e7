// Outward normals of faces and the outward frame of a planar face.
//
// A face's material side is set by its parametrisation: the outward normal of a FORWARD
// face is D1u x D1v of its surface, negated for a REVERSED face. The main direction of a
// plane's (or cylinder's) position is that normal only when the position is direct: a
// mirrored part keeps FORWARD faces on indirect (left-handed) positions, whose main
// direction points into the material. Every outward normal of the splitter comes from
// here, never from Direction() and the face orientation alone.
#ifndef VORNA_ALGOSPLITTER_PLANEFRAME_HXX
#define VORNA_ALGOSPLITTER_PLANEFRAME_HXX

#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

namespace vorna {
namespace internal {

// The outward unit normal of the face at a point of its parameter plane (D1u x D1v of
// its basis surface, negated for a REVERSED face). False, with the normal untouched, where
// the surface has no normal (a singular point, a null surface, a non-finite point).
bool FaceOutwardNormal(const TopoDS_Face& face, const gp_Pnt2d& uv, gp_Dir& normal);

// The outward unit normal of a plane position for a face of the given orientation:
// the main direction, negated for an indirect position and for a REVERSED face.
gp_Dir PlaneOutwardNormal(const gp_Ax3& position, TopAbs_Orientation orientation);

// True when the face's basis surface is a plane; its plane in `plane` then.
bool FacePlane(const TopoDS_Face& face, gp_Pln& plane);

// The outward normal of a planar face. The face must lie on a plane.
gp_Dir PlanarFaceOutwardNormal(const TopoDS_Face& face);

// A direct frame at the plane's location whose main direction is the face's outward
// normal and whose X direction is the plane's. The face must lie on a plane.
gp_Ax3 PlanarFaceOutwardFrame(const TopoDS_Face& face);

// True when the face lies on a cylinder and its material is outside the cylinder (its
// outward normal points towards the axis), as for the wall of a drilled hole. The face's
// orientation alone does not tell: a mirrored hole wall is REVERSED on an indirect
// cylinder, whose D1u x D1v points towards the axis.
bool IsCylinderWallFacingAxis(const TopoDS_Face& face);

} // namespace internal
} // namespace vorna

#endif
