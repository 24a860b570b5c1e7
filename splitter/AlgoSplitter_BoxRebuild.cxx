#include "AlgoSplitter_BoxRebuild.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_PlaneFrame.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_IntCS.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <StdFail_NotDone.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// The distance within which a corner of the piece must meet a corner of the primitive,
// relative to the primitive's size, on top of the tolerances and the box gap.
constexpr double THE_CORNER_RELATIVE_TOLERANCE = 1e-6;

TopoDS_Shape FirstShell(const TopoDS_Shape& shape)
{
    TopExp_Explorer it(shape, TopAbs_SHELL);
    return it.More() ? it.Current() : TopoDS_Shape();
}

// The distance within which the rebuilt primitive's corners must meet the piece's: the
// height is measured with the piece's bounding-box gap on both sides.
double CornerTolerance(const TopoDS_Shape& piece, const HoleBoxFrame& frame)
{
    double tol = 0.0;
    for (TopExp_Explorer it(piece, TopAbs_VERTEX); it.More(); it.Next()) {
        tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
    }
    const double size = std::max({frame.ExtentX, frame.ExtentY, frame.ExtentZ});
    return 4.0 * tol + THE_CORNER_RELATIVE_TOLERANCE * size;
}

std::vector<gp_Pnt> DistinctCorners(const TopoDS_Shape& shape, double tolerance)
{
    std::vector<gp_Pnt> corners;
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
        const bool known =
            std::any_of(corners.begin(), corners.end(), [&](const gp_Pnt& q) { return q.Distance(p) <= tolerance; });
        if (!known) {
            corners.push_back(p);
        }
    }
    return corners;
}

} // namespace

double EdgeLength(const TopoDS_Edge& edge)
{
    GProp_GProps props;
    BRepGProp::LinearProperties(edge, props);
    return props.Mass();
}

bool HaveSameCorners(const TopoDS_Shape& piece, const TopoDS_Shape& primitive, double tolerance)
{
    const std::vector<gp_Pnt> ours = DistinctCorners(piece, tolerance);
    const std::vector<gp_Pnt> theirs = DistinctCorners(primitive, tolerance);
    if (ours.size() != theirs.size()) {
        return false;
    }
    for (const gp_Pnt& p : ours) {
        const bool met =
            std::any_of(theirs.begin(), theirs.end(), [&](const gp_Pnt& q) { return q.Distance(p) <= tolerance; });
        if (!met) {
            return false;
        }
    }
    return true;
}

HoleBoxFrame ComputeBoxFrame(const TopoDS_Shape& piece, const TopoDS_Wire& wire)
{
    HoleBoxFrame result;
    result.Frame = gp_Ax2(gp::Origin(), gp::DZ(), gp::DX());
    TopTools_IndexedMapOfShape wireEdges;
    TopExp::MapShapes(wire, TopAbs_EDGE, wireEdges);

    TopoDS_Face base;
    for (TopoDS_Iterator it(piece); it.More() && base.IsNull(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_FACE) {
            continue;
        }
        bool free = true;
        for (TopExp_Explorer e(it.Value(), TopAbs_EDGE); e.More() && free; e.Next()) {
            free = !wireEdges.Contains(e.Current());
        }
        if (free) {
            base = TopoDS::Face(it.Value());
        }
    }
    if (base.IsNull()) {
        return result;
    }
    const TopoDS_Wire outer = BRepTools::OuterWire(base);
    TopTools_IndexedMapOfShape baseEdges;
    TopExp::MapShapes(base, TopAbs_EDGE, baseEdges);
    int first = 0;
    for (int i = 1; i <= baseEdges.Extent() && first == 0; ++i) {
        if (HasSubshape(outer, baseEdges(i))) {
            first = i;
        }
    }
    if (first == 0) {
        return result;
    }
    const TopoDS_Edge e0 = TopoDS::Edge(baseEdges(first));
    const double len0 = EdgeLength(e0);
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(e0, v0, v1, true);
    TopoDS_Vertex v2;
    double len1 = 0.0;
    for (int i = 2; i <= baseEdges.Extent() && v2.IsNull(); ++i) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(baseEdges(i)), a, b, true);
        if (!b.IsNull() && b.IsSame(v0)) {
            v2 = a;
            len1 = EdgeLength(TopoDS::Edge(baseEdges(i)));
        }
    }
    if (v0.IsNull() || v1.IsNull() || v2.IsNull()) {
        return result;
    }

    // The base plane's normal pointing into the piece's material side of the base face:
    // its outward normal (orientation and the handedness of the plane's system composed,
    // so that a mirrored piece is measured as its original) negated.
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(base));
    if (plane.IsNull()) {
        return result;
    }
    const gp_Ax3 system = plane->Position();
    const gp_Dir normal = PlanarFaceOutwardNormal(base).Reversed();
    // Heights along that normal: a direct system with the same main direction measures
    // the same z as the (possibly left-handed) system of the base plane.
    gp_Trsf toLocal;
    toLocal.SetTransformation(gp_Ax3(system.Location(), normal));
    Bnd_Box box;
    BRepBndLib::Add(piece.Moved(TopLoc_Location(toLocal)), box, true);
    if (box.IsVoid()) {
        return result;
    }
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const double height = std::abs(zmax - zmin);

    const gp_Pnt p0 = BRep_Tool::Pnt(v0);
    const gp_Pnt p1 = BRep_Tool::Pnt(v1);
    const gp_Pnt p2 = BRep_Tool::Pnt(v2);
    if (p0.Distance(p1) <= SplitterLengthTolerance() || p0.Distance(p2) <= SplitterLengthTolerance()) {
        return result;
    }
    const gp_Dir d1(gp_Vec(p0, p1));
    const gp_Dir d2(gp_Vec(p0, p2));
    if (d1.IsParallel(d2, 1e-9)) {
        return result;
    }
    gp_Dir main, xdir;
    if (zmin < -SplitterLengthTolerance() - box.GetGap()) {
        result.Reversed = true;
        main = d1;
        xdir = d2;
        result.ExtentX = len1;
        result.ExtentZ = len0;
    } else {
        main = d2;
        xdir = d1;
        result.ExtentX = len0;
        result.ExtentZ = len1;
    }
    // gp_Ax2 makes X orthogonal to the main direction.
    result.Frame = gp_Ax2(p0, main, xdir);
    result.ExtentY = height;
    result.Invalid = false;
    return result;
}

TopoDS_Shape RebuildBoxHole(AlgoSplitter_BoxHole& hole)
{
    const HoleBoxFrame frame = ComputeBoxFrame(hole.Piece, hole.Wire);
    // A flat frame (an extent within the length tolerance) builds no primitive.
    if (frame.Invalid || frame.ExtentX <= SplitterLengthTolerance() || frame.ExtentY <= SplitterLengthTolerance() ||
        frame.ExtentZ <= SplitterLengthTolerance()) {
        hole.Status = 0;
        return hole.Piece;
    }
    TopoDS_Shape shell =
        FirstShell(BRepPrimAPI_MakeBox(frame.Frame, frame.ExtentX, frame.ExtentY, frame.ExtentZ).Shape());
    // A piece whose base edges or walls are not perpendicular (a sheared prism) has the
    // box's face planes but not its corners.
    if (shell.IsNull() || !HaveSameCorners(hole.Piece, shell, CornerTolerance(hole.Piece, frame))) {
        hole.Status = 0;
        return hole.Piece;
    }
    if (frame.Reversed) {
        shell.Reverse();
    }
    return shell;
}

TopoDS_Shape RebuildWedgeHole(AlgoSplitter_WedgeHole& hole)
{
    const HoleBoxFrame frame = ComputeBoxFrame(hole.Piece, hole.Wire);
    if (frame.Invalid || frame.ExtentX <= SplitterLengthTolerance() || frame.ExtentY <= SplitterLengthTolerance() ||
        frame.ExtentZ <= SplitterLengthTolerance()) {
        hole.Status = 0;
        return hole.Piece;
    }
    TopTools_IndexedMapOfShape wireEdges;
    TopExp::MapShapes(hole.Wire, TopAbs_EDGE, wireEdges);
    std::vector<Handle(Geom_Curve)> sides;
    for (TopExp_Explorer it(hole.Piece, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (wireEdges.Contains(edge)) {
            continue;
        }
        bool touches = false;
        for (int i = 1; i <= wireEdges.Extent() && !touches; ++i) {
            TopoDS_Vertex common;
            touches = TopExp::CommonVertex(edge, TopoDS::Edge(wireEdges(i)), common);
        }
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = touches ? BRep_Tool::Curve(edge, first, last) : Handle(Geom_Curve)();
        if (!curve.IsNull()) {
            sides.push_back(curve);
        }
    }
    // A wedge piece without side edges is not a wedge.
    if (sides.empty()) {
        hole.Status = 0;
        return hole.Piece;
    }
    const gp_Ax2& ax = frame.Frame;
    const Handle(Geom_Plane) top =
        new Geom_Plane(gp_Ax3(ax.Location().Translated(gp_Vec(ax.YDirection()) * frame.ExtentY), ax.YDirection()));
    gp_Trsf toLocal;
    toLocal.SetTransformation(gp_Ax3(ax));
    double xmin = RealLast(), xmax = RealFirst(), zmin = RealLast(), zmax = RealFirst();
    for (const Handle(Geom_Curve)& curve : sides) {
        GeomAPI_IntCS intersection(curve, top);
        if (!intersection.IsDone() || intersection.NbPoints() < 1) {
            hole.Status = 0;
            return hole.Piece;
        }
        const gp_Pnt local = intersection.Point(1).Transformed(toLocal);
        xmin = std::min(xmin, local.X());
        xmax = std::max(xmax, local.X());
        zmin = std::min(zmin, local.Z());
        zmax = std::max(zmax, local.Z());
    }
    TopoDS_Shape shell;
    try {
        shell = FirstShell(
            BRepPrimAPI_MakeWedge(ax, frame.ExtentX, frame.ExtentY, frame.ExtentZ, xmin, zmin, xmax, zmax).Shape());
    } catch (const Standard_Failure&) {
        // A top face outside the kernel's wedge (e.g. xmax < xmin): not a wedge.
        shell.Nullify();
    }
    // A piece whose base is not a rectangle (a trapezoid) meets the top plane in the
    // right box but has other corners.
    if (shell.IsNull() || !HaveSameCorners(hole.Piece, shell, CornerTolerance(hole.Piece, frame))) {
        hole.Status = 0;
        return hole.Piece;
    }
    // The piece may lie on the far side of the base plane (a drafted pocket): the shell
    // is reversed as the box's is.
    if (frame.Reversed) {
        shell.Reverse();
    }
    return shell;
}

} // namespace internal
} // namespace vorna
