#include "AlgoSplitter_SplitGates.hxx"

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_ShellCheck.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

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
            // The edges of inner wires count too: a rectangular face with a square opening has
            // eight and fails at the fifth, while a triangle passes.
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

TopoDS_Shape SplittableOuterShell(const TopoDS_Shape& solid)
{
    if (solid.IsNull() || IsBoxLikeSolid(solid) || !AdvancedGeomImpl_HasFiniteGeometry(solid)) {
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
