// Whether a face's ray intersector may classify hits with its edges' tolerances.
#ifndef VORNA_MODELPROJECTORIMPL_BREPBOUNDARYTOLERANCE_HXX
#define VORNA_MODELPROJECTORIMPL_BREPBOUNDARYTOLERANCE_HXX

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

namespace vorna {
namespace internal {

// IntCurvesFace_Intersector, asked to classify with the tolerances of the face's
// edges, projects hit points onto every edge's 3D curve and fails on an edge that has
// none (the degenerated edge at a sphere's pole or a cone's apex). Such faces are
// classified with the intersector's own tolerance instead.
inline bool ModelProjectorImpl_UseBoundaryTolerance(const TopoDS_Face& face)
{
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        double first = 0.0, last = 0.0;
        if (BRep_Tool::Curve(TopoDS::Edge(edges.Current()), first, last).IsNull()) {
            return false;
        }
    }
    return true;
}

} // namespace internal
} // namespace vorna

#endif
