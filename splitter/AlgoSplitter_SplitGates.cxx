#include "AlgoSplitter_SplitGates.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_ShellCheck.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// The largest number of edge occurrences of a box-like face.
constexpr int THE_BOX_FACE_EDGES = 4;

} // namespace

bool IsBoxLikeSolid(const TopoDS_Shape& solid)
{
    for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        const Handle(Geom_Surface) surface = FaceBasisSurface(face);
        if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) {
            return false;
        }
        int edges = 0;
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            if (++edges > THE_BOX_FACE_EDGES) {
                return false;
            }
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) curve = EdgeBasisCurve(TopoDS::Edge(it.Current()), first, last);
            if (!curve.IsNull() && !curve->IsKind(STANDARD_TYPE(Geom_Line))) {
                return false;
            }
        }
    }
    return true;
}

bool HasFiniteVertices(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
        if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) {
            return false;
        }
    }
    return true;
}

TopoDS_Shape SplittableOuterShell(const TopoDS_Shape& solid)
{
    if (solid.IsNull() || IsBoxLikeSolid(solid) || !HasFiniteVertices(solid)) {
        return TopoDS_Shape();
    }
    const TopoDS_Shape shell = OuterShellOfSolid(solid);
    if (shell.IsNull() || !BRep_Tool::IsClosed(shell) || !IsValidShell(shell)) {
        return TopoDS_Shape();
    }
    return shell;
}

} // namespace internal
} // namespace vorna
