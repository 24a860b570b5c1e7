// Finite-geometry check of a shape before a tool measures, meshes or rebuilds it.
#include "AdvancedGeomImpl_FiniteGeometry.hxx"

#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

bool IsFinite(const gp_XYZ& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

bool AreFinite(const TColgp_Array1OfPnt& poles)
{
    for (int i = poles.Lower(); i <= poles.Upper(); ++i) {
        if (!IsFinite(poles(i).XYZ())) {
            return false;
        }
    }
    return true;
}

bool AreFinite(const TColgp_Array2OfPnt& poles)
{
    for (int i = poles.LowerRow(); i <= poles.UpperRow(); ++i) {
        for (int j = poles.LowerCol(); j <= poles.UpperCol(); ++j) {
            if (!IsFinite(poles(i, j).XYZ())) {
                return false;
            }
        }
    }
    return true;
}

bool AreFinite(const TColStd_Array1OfReal* weights)
{
    if (weights == nullptr) {
        return true;
    }
    for (int i = weights->Lower(); i <= weights->Upper(); ++i) {
        if (!std::isfinite((*weights)(i))) {
            return false;
        }
    }
    return true;
}

bool AreFinite(const TColStd_Array2OfReal* weights)
{
    if (weights == nullptr) {
        return true;
    }
    for (int i = weights->LowerRow(); i <= weights->UpperRow(); ++i) {
        for (int j = weights->LowerCol(); j <= weights->UpperCol(); ++j) {
            if (!std::isfinite((*weights)(i, j))) {
                return false;
            }
        }
    }
    return true;
}

// The poles and weights of a B-spline or a Bezier curve or surface; other kinds are
// given by a few numbers whose points are checked where used.
template <class BSpline, class Bezier, class Geometry>
bool HasFinitePoles(const Handle(Geometry)& geometry)
{
    if (const Handle(BSpline) bspline = Handle(BSpline)::DownCast(geometry)) {
        return AreFinite(bspline->Poles()) && AreFinite(bspline->Weights());
    }
    if (const Handle(Bezier) bezier = Handle(Bezier)::DownCast(geometry)) {
        return AreFinite(bezier->Poles()) && AreFinite(bezier->Weights());
    }
    return true;
}

bool IsFinite(const gp_Ax3& position)
{
    return IsFinite(position.Location().XYZ()) && IsFinite(position.Direction().XYZ()) &&
           IsFinite(position.XDirection().XYZ());
}

// Trims and offsets are looked through to the curve they are built on.
bool HasFiniteDefinition(Handle(Geom_Curve) curve)
{
    for (;;) {
        if (const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) {
            curve = trimmed->BasisCurve();
        } else if (const Handle(Geom_OffsetCurve) offset = Handle(Geom_OffsetCurve)::DownCast(curve)) {
            if (!std::isfinite(offset->Offset()) || !IsFinite(offset->Direction().XYZ())) {
                return false;
            }
            curve = offset->BasisCurve();
        } else {
            return HasFinitePoles<Geom_BSplineCurve, Geom_BezierCurve>(curve);
        }
    }
}

// Trims and offsets are looked through to the surface they are built on; a plane,
// cylinder, cone, sphere or torus by its placement, a swept surface by its curve and
// direction.
bool HasFiniteDefinition(Handle(Geom_Surface) surface)
{
    for (;;) {
        if (const Handle(Geom_RectangularTrimmedSurface) trimmed =
                Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)) {
            surface = trimmed->BasisSurface();
        } else if (const Handle(Geom_OffsetSurface) offset = Handle(Geom_OffsetSurface)::DownCast(surface)) {
            if (!std::isfinite(offset->Offset())) {
                return false;
            }
            surface = offset->BasisSurface();
        } else if (const Handle(Geom_ElementarySurface) elementary =
                       Handle(Geom_ElementarySurface)::DownCast(surface)) {
            return IsFinite(elementary->Position());
        } else if (const Handle(Geom_SweptSurface) swept = Handle(Geom_SweptSurface)::DownCast(surface)) {
            return IsFinite(swept->Direction().XYZ()) && HasFiniteDefinition(swept->BasisCurve());
        } else {
            return HasFinitePoles<Geom_BSplineSurface, Geom_BezierSurface>(surface);
        }
    }
}

bool HasFiniteCurve(const TopoDS_Edge& edge)
{
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) {
        return true; // a degenerated edge, or one with pcurves only
    }
    if (!std::isfinite(first) || !std::isfinite(last) || !HasFiniteDefinition(curve)) {
        return false;
    }
    for (double t : {first, 0.5 * (first + last), last}) {
        if (!IsFinite(curve->Value(t).XYZ())) {
            return false;
        }
    }
    return true;
}

bool HasFiniteSubshapes(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        if (!IsFinite(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ())) {
            return false;
        }
    }
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        if (!HasFiniteCurve(TopoDS::Edge(edges(i)))) {
            return false;
        }
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(faces(i)));
        if (!surface.IsNull() && !HasFiniteDefinition(surface)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool AdvancedGeomImpl_HasFiniteGeometry(const TopoDS_Shape& shape)
{
    if (shape.IsNull()) {
        return true;
    }
    try {
        return HasFiniteSubshapes(shape);
    } catch (const Standard_Failure&) {
        // Geometry the kernel cannot even place or evaluate (a surface moved by a
        // non-finite location) is not finite either.
        return false;
    }
}

} // namespace internal
} // namespace vorna
