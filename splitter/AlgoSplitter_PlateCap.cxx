#include "AlgoSplitter_PlateCap.hxx"

#include "AlgoSplitter_LengthScale.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomPlate_BuildPlateSurface.hxx>
#include <GeomPlate_MakeApprox.hxx>
#include <GeomPlate_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Message_ProgressRange.hxx>
#include <TColGeom2d_HArray1OfCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// The distance the plate may keep from its boundary curves, and its approximation from the
// plate, for solids of usual size. It scales with the splitter's step factor, as the
// widenings do: a fixed 1e-4 is larger than a solid 1e-5 across, and below the rounding
// of coordinates near 1e12.
constexpr double THE_PLATE_DISTANCE_TOLERANCE = 1e-4;

// Lists the edges in the order the wire stores them, which need not be the order along the
// contour.
std::vector<TopoDS_Edge> WireEdges(const TopoDS_Wire& wire)
{
    std::vector<TopoDS_Edge> edges;
    for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
        edges.push_back(TopoDS::Edge(it.Value()));
    }
    return edges;
}

// Gives every edge its pcurve on the surface with the tolerance, and its vertices that
// tolerance.
void AttachPCurves(const std::vector<TopoDS_Edge>& edges, const Handle(TColGeom2d_HArray1OfCurve)& curves,
                   const Handle(Geom_Surface)& surface, const std::vector<double>& tolerances)
{
    BRep_Builder builder;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(edges[i], v1, v2);
        // A vertex shared by two edges is updated twice; an update only ever raises a tolerance,
        // so the larger one stays.
        builder.UpdateVertex(v1, tolerances[i]);
        builder.UpdateVertex(v2, tolerances[i]);
        builder.UpdateEdge(edges[i], curves->Value(static_cast<int>(i) + curves->Lower()), surface, TopLoc_Location(),
                           tolerances[i]);
    }
}

} // namespace

Handle(GeomPlate_CurveConstraint) MakePlateCurveConstraint(const Handle(Adaptor3d_Curve)& curve, int order)
{
    return new GeomPlate_CurveConstraint(curve, order, 21, THE_PLATE_DISTANCE_TOLERANCE * SplitterLengthFactor(), 0.01,
                                         0.1);
}

TopoDS_Shape FillBSplineHole(AlgoSplitter_BSplineBoundedHole& hole, double maxRelativeGap)
{
    TopoDS_Shape piece = hole.Piece;
    const std::vector<TopoDS_Edge> edges = WireEdges(hole.Wire);
    if (edges.empty()) {
        hole.Status = 0;
        return piece;
    }
    const double distance = THE_PLATE_DISTANCE_TOLERANCE * SplitterLengthFactor();
    GeomPlate_BuildPlateSurface plate(2, 21, 3, 1e-5, distance, 0.01, 0.1, false);
    for (const TopoDS_Edge& edge : edges) {
        const Handle(BRepAdaptor_Curve) curve = new BRepAdaptor_Curve(edge);
        plate.Add(MakePlateCurveConstraint(curve, 0));
    }
    plate.Perform(Message_ProgressRange());
    const double g0 = plate.G0Error();
    const Handle(GeomPlate_Surface) plateSurface = plate.IsDone() ? plate.Surface() : Handle(GeomPlate_Surface)();
    const Handle(TColGeom2d_HArray1OfCurve) curves =
        plate.IsDone() ? plate.Curves2d() : Handle(TColGeom2d_HArray1OfCurve)();
    if (plateSurface.IsNull() || curves.IsNull() || curves->Length() != static_cast<int>(edges.size())) {
        hole.Status = 0;
        return piece;
    }
    GeomPlate_MakeApprox approx(plateSurface, distance, 9, 8, g0, 0, GeomAbs_C1, 1.1);
    const Handle(Geom_BSplineSurface) surface = approx.Surface();
    if (surface.IsNull()) {
        hole.Status = 0;
        return piece;
    }
    const double tol = approx.ApproxError() + g0;

    // Trial on copies of the edges: the pcurves with the fitting tolerance, then the real
    // distance of each edge to the cap as SameParameter finds it.
    Bnd_Box box;
    BRepBndLib::Add(hole.Wire, box);
    const double bound = box.IsVoid() ? 0.0 : maxRelativeGap * std::sqrt(box.SquareExtent());
    BRepBuilderAPI_Copy copier(hole.Wire, true, false);
    const TopoDS_Wire trialWire = TopoDS::Wire(copier.Shape());
    const std::vector<TopoDS_Edge> trialEdges = WireEdges(trialWire);
    if (trialEdges.size() != edges.size()) {
        hole.Status = 0;
        return piece;
    }
    AttachPCurves(trialEdges, curves, surface, std::vector<double>(edges.size(), tol));
    BRep_Builder builder;
    for (const TopoDS_Edge& edge : trialEdges) {
        builder.SameParameter(edge, false);
    }
    const TopoDS_Face trial = MakeOrientedFace(surface, trialWire);
    if (trial.IsNull()) {
        hole.Status = 0;
        return piece;
    }
    BRepLib::SameParameter(trial, tol, true);
    std::vector<double> tolerances;
    tolerances.reserve(trialEdges.size());
    for (const TopoDS_Edge& edge : trialEdges) {
        tolerances.push_back(std::max(tol, BRep_Tool::Tolerance(edge)));
    }
    const double worst = *std::max_element(tolerances.begin(), tolerances.end());
    if (!(worst <= bound)) {
        // A cap farther off its boundary than the opening allows: nothing is written.
        hole.Status = 0;
        return piece;
    }

    // Accepted: the wire's own edges get the pcurves with the measured tolerances.
    AttachPCurves(edges, curves, surface, tolerances);
    const TopoDS_Face cap = MakeOrientedFace(surface, hole.Wire);
    if (cap.IsNull()) {
        hole.Status = 0;
        return piece;
    }
    piece.Free(true);
    TopoDS_Builder().Add(piece, cap);
    hole.PatchFaces.push_back(cap);
    return piece;
}

} // namespace internal
} // namespace vorna
