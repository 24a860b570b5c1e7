/*
 * Each function follows a chain of trimming wrappers down to the first geometry of another kind,
 * or to null, so that a caller's type test sees the underlying geometry. Faces go through
 * BasisSurface, while the two edge functions run the same loop on curves.
 */
#include "AlgoSplitter_BasisGeometry.hxx"

#include <BRep_Tool.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

namespace vorna {
namespace internal {

Handle(Geom_Surface) BasisSurface(const Handle(Geom_Surface)& surface)
{
    Handle(Geom_Surface) basis = surface;
    while (!basis.IsNull() && basis->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
        basis = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis)->BasisSurface();
    }
    return basis;
}

Handle(Geom_Surface) FaceBasisSurface(const TopoDS_Face& face)
{
    if (face.IsNull()) {
        return Handle(Geom_Surface)();
    }
    return BasisSurface(BRep_Tool::Surface(face));
}

Handle(Geom_Curve) EdgeBasisCurve(const TopoDS_Edge& edge, double& first, double& last)
{
    // A null edge thus leaves the range at 0, 0.
    first = 0.0;
    last = 0.0;
    if (edge.IsNull()) {
        return Handle(Geom_Curve)();
    }
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    // Unwrapping keeps the parameters: an edge over [2, 5] of a line trimmed to [0, 10] is still
    // [2, 5] on the bare line.
    while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
        curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
    }
    return curve;
}

Handle(Geom2d_Curve) EdgeBasisPCurve(const TopoDS_Edge& edge, const TopoDS_Face& face, double& first, double& last)
{
    first = 0.0;
    last = 0.0;
    if (edge.IsNull() || face.IsNull()) {
        return Handle(Geom2d_Curve)();
    }
    // A seam edge has two curves on its face, and the edge's orientation selects which one is
    // returned.
    Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve))) {
        curve = Handle(Geom2d_TrimmedCurve)::DownCast(curve)->BasisCurve();
    }
    return curve;
}

} // namespace internal
} // namespace vorna
