// The real surface of a face and the real curves of an edge, with trimming wrappers
// taken off, so that a trimmed plane, cylinder or line is seen as what it is.
#ifndef VORNA_ALGOSPLITTER_BASISGEOMETRY_HXX
#define VORNA_ALGOSPLITTER_BASISGEOMETRY_HXX

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

namespace vorna {
namespace internal {

// Unwraps rectangular-trimmed surfaces, however deeply nested. Other wrappers (offset
// surfaces, surfaces of revolution and the like) come back as they are; null stays null.
Handle(Geom_Surface) BasisSurface(const Handle(Geom_Surface)& surface);

// BasisSurface of the face's surface, with the face's location applied.
Handle(Geom_Surface) FaceBasisSurface(const TopoDS_Face& face);

// The edge's 3D curve with its location applied and trimmed-curve wrappers taken off;
// null for an edge without a 3D curve. first/last get the edge's parameter range.
Handle(Geom_Curve) EdgeBasisCurve(const TopoDS_Edge& edge, double& first, double& last);

// The edge's curve on the face with trimmed-curve wrappers taken off; null when the edge
// has none on that face. first/last get the edge's parameter range.
Handle(Geom2d_Curve) EdgeBasisPCurve(const TopoDS_Edge& edge, const TopoDS_Face& face, double& first, double& last);

} // namespace internal
} // namespace vorna

#endif
