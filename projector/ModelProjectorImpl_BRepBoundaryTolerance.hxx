// Whether a face's ray intersector may classify hits with its edges' tolerances.
#ifndef VORNA_MODELPROJECTORIMPL_BREPBOUNDARYTOLERANCE_HXX
#define VORNA_MODELPROJECTORIMPL_BREPBOUNDARYTOLERANCE_HXX

#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>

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

// The edge's tolerance in the model's units: an edge placed by a scaled location
// keeps the tolerance of its unscaled geometry, which the scale multiplies. OCCT
// keeps no tolerance below its confusion tolerance, whatever the model's size: on a
// model smaller than the reference size (`lengthScale` below 1) that floor stands
// for exact geometry and shrinks with the model.
inline double ModelProjectorImpl_PlacedTolerance(const TopoDS_Edge& edge, double lengthScale)
{
    double tolerance = BRep_Tool::Tolerance(edge);
    if (tolerance <= Precision::Confusion()) {
        tolerance *= std::min(1.0, lengthScale);
    }
    return tolerance * std::abs(edge.Location().Transformation().ScaleFactor());
}

// The largest edge tolerance, per unit of length scale, that the ray intersectors
// take from a face's edges (1e-4 of the model's diagonal): a model much smaller than
// its edges' tolerances (a tiny scaled instance keeps its edges' tolerances unscaled)
// is classified with the intersector's own, scaled tolerance instead.
constexpr double THE_LARGEST_BOUNDARY_TOLERANCE = 0.01;

// The edge's placed tolerance, no larger than the model's size allows.
inline double ModelProjectorImpl_TrustedTolerance(const TopoDS_Edge& edge, double lengthScale)
{
    return std::min(ModelProjectorImpl_PlacedTolerance(edge, lengthScale),
                    THE_LARGEST_BOUNDARY_TOLERANCE * lengthScale);
}

// Whether every edge of the face has a tolerance no larger than the model's size allows.
inline bool ModelProjectorImpl_HasSmallEdgeTolerances(const TopoDS_Face& face, double lengthScale)
{
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        if (!(ModelProjectorImpl_PlacedTolerance(TopoDS::Edge(edges.Current()), lengthScale) <=
              THE_LARGEST_BOUNDARY_TOLERANCE * lengthScale)) {
            return false;
        }
    }
    return true;
}

// The face's intersector classifies with its edges' tolerances: they all have a 3D
// curve and are small against the model.
inline bool ModelProjectorImpl_UseBoundaryTolerance(const TopoDS_Face& face, double lengthScale)
{
    return ModelProjectorImpl_UseBoundaryTolerance(face) &&
           ModelProjectorImpl_HasSmallEdgeTolerances(face, lengthScale);
}

} // namespace internal
} // namespace vorna

#endif
