#include "AlgoSplitter_RevolvedRebuild.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_SameSurface.hxx"

#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Base/Base_Assert.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_Real.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// The widening of the measured parameter range on every side: radians about the axis
// and along a torus' tube, model units (times the splitter's step factor) along an axis.
constexpr double THE_RANGE_GAP = 0.001;
// A range wider than a full turn less this is a full turn.
constexpr double THE_FULL_TURN = 2.0 * M_PI - 0.01;
// The body box is met with this slack beyond its own gap: the rebuilt primitives are
// widened by as much as the box's gap, so a test at the gap alone decides by rounding.
constexpr double THE_BODY_BOX_SLACK = 1e-4;
constexpr double THE_MIN_CONE_HEIGHT = 1e-5;
constexpr double THE_MIN_TORUS_RANGE = 1e-7;
// A rebuilt cone's radius at the start of its range is raised to at least this...
constexpr double THE_MIN_CONE_RADIUS = 0.01;
// ... and at most this share of the cone's largest radius or height.
constexpr double THE_MIN_CONE_RADIUS_SHARE = 1e-3;

using SameSurfaceTest = std::function<bool(const Handle(Geom_Surface)&)>;

// The u-sense axis of a system: u runs counter-clockwise about X x Y.
gp_Dir USenseAxis(const gp_Ax3& system)
{
    return system.XDirection().Crossed(system.YDirection());
}

HoleParameterRange ParameterRange(const Handle(Geom_ElementarySurface)& reference, const TopoDS_Shape& piece,
                                  const SameSurfaceTest& isSame, bool vIsAxial)
{
    const gp_Ax3& sr = reference->Position();
    const gp_Dir nr = USenseAxis(sr);
    Bnd_Box2d total;
    std::vector<std::pair<double, double>> arcs;
    for (TopoDS_Iterator it(piece); it.More(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_FACE) {
            continue;
        }
        const TopoDS_Face& face = TopoDS::Face(it.Value());
        const Handle(Geom_ElementarySurface) s = Handle(Geom_ElementarySurface)::DownCast(FaceBasisSurface(face));
        if (s.IsNull() || !isSame(s)) {
            continue;
        }
        const gp_Ax3& ss = s->Position();
        // A point at u on S lies at theta + su * u in the reference's angle; S's u may
        // run the other way (a mirrored or reversed system).
        const double theta = sr.XDirection().AngleWithRef(ss.XDirection(), nr);
        const double su = USenseAxis(ss).Dot(nr) > 0.0 ? 1.0 : -1.0;
        const double sv = vIsAxial && ss.Direction().Dot(sr.Direction()) < 0.0 ? -1.0 : 1.0;
        const double dv = vIsAxial ? gp_Vec(sr.Location(), ss.Location()).Dot(gp_Vec(sr.Direction())) : 0.0;
        for (TopoDS_Iterator e(BRepTools::OuterWire(face)); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Value());
            double first = 0.0, last = 0.0;
            const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
            if (pcurve.IsNull()) {
                continue;
            }
            Bnd_Box2d local;
            BndLib_Add2dCurve::Add(pcurve, first, last, 1e-9, local);
            if (local.IsVoid()) {
                continue;
            }
            double u0, v0, u1, v1;
            local.Get(u0, v0, u1, v1);
            total.Add(gp_Pnt2d(0.0, dv + sv * v0));
            total.Add(gp_Pnt2d(0.0, dv + sv * v1));
            const double a = theta + su * u0;
            const double b = theta + su * u1;
            arcs.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    HoleParameterRange range;
    if (total.IsVoid() || arcs.empty()) {
        return range;
    }
    // Along a cylinder's or cone's axis the gap is a length and scales with the solid; a
    // torus' tube angle keeps its gap in radians at every size.
    total.SetGap(vIsAxial ? THE_RANGE_GAP * SplitterLengthFactor() : THE_RANGE_GAP);
    double u0, u1;
    total.Get(u0, range.VMin, u1, range.VMax);
    // The angle range is the shortest arc of the circle covering every edge's arc: a
    // face across its surface's seam (pcurves at both 0 and 2 pi) covers only the arc
    // around the seam, not the whole turn its pcurves' box spans.
    const double turn = 2.0 * M_PI;
    bool full = false;
    for (std::pair<double, double>& arc : arcs) {
        full = full || arc.second - arc.first >= turn - 1e-9;
        const double start = arc.first - turn * std::floor(arc.first / turn);
        arc.second = start + (arc.second - arc.first);
        arc.first = start;
        // The merge below needs every arc to start within one turn and not run backwards.
        VORNA_ASSERT(arc.first >= 0.0 && arc.first <= turn && arc.second >= arc.first);
    }
    double start = 0.0, span = turn;
    if (!full) {
        std::stable_sort(arcs.begin(), arcs.end());
        // Merge the sorted arcs; the largest gap between merged arcs (the wrap-around
        // gap included) is what the piece does not cover.
        double bestGap = -1.0, reach = arcs.front().second;
        for (std::size_t i = 1; i < arcs.size(); ++i) {
            if (arcs[i].first > reach && arcs[i].first - reach > bestGap) {
                bestGap = arcs[i].first - reach;
                start = arcs[i].first;
            }
            reach = std::max(reach, arcs[i].second);
        }
        const double wrap = arcs.front().first + turn - reach;
        if (wrap >= bestGap) {
            bestGap = wrap;
            start = arcs.front().first;
        }
        span = bestGap > 0.0 ? turn - bestGap : turn;
    }
    range.UMin = start - THE_RANGE_GAP;
    range.UMax = start + span + THE_RANGE_GAP;
    range.IsVoid = false;
    if (std::abs(range.UMax - range.UMin) > THE_FULL_TURN) {
        range.UMax = range.UMin + 2.0 * M_PI;
    }
    return range;
}

// The frame of a revolved primitive at `origin` along `axis` with the reference's X
// direction, turned to the start angle about the primitive's own axis (the reference's
// u runs counter-clockwise about `axis` in both the direct and the indirect case).
gp_Ax2 PrimitiveFrame(const gp_Pnt& origin, const gp_Dir& axis, const gp_Dir& xdir, double umin)
{
    gp_Ax2 frame(origin, axis, xdir);
    frame.Rotate(gp_Ax1(origin, axis), umin);
    return frame;
}

// The primitives are solids; their shell holds the end planes as well as the revolved face. A null
// shape is returned when there is no shell, and the callers test for that.
TopoDS_Shape ShellOf(const TopoDS_Shape& shape)
{
    TopExp_Explorer it(shape, TopAbs_SHELL);
    return it.More() ? it.Current() : TopoDS_Shape();
}

// Composes with the shell's own orientation instead of overwriting it, so REVERSED flips the shell
// whatever it was before.
TopoDS_Shape Oriented(const TopoDS_Shape& shell, TopAbs_Orientation o)
{
    return shell.Oriented(TopAbs::Compose(shell.Orientation(), o));
}

// The kernel builds a primitive with its fixed tolerance of 1e-7, below the rounding of
// coordinates far from the origin: a cone's vertices, computed through sines and cosines
// of a radius near 1e10, miss their curves by more. The shell's faces, edges and vertices
// are raised to the splitter's length tolerance for the solid's size (nothing changes on
// solids of usual size, where that is the kernel's own value).
void RaiseTolerances(const TopoDS_Shape& shell)
{
    const double tolerance = SplitterLengthTolerance();
    BRep_Builder builder;
    for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        if (BRep_Tool::Tolerance(face) < tolerance) {
            builder.UpdateFace(face, tolerance);
        }
    }
    for (TopExp_Explorer it(shell, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (BRep_Tool::Tolerance(edge) < tolerance) {
            builder.UpdateEdge(edge, tolerance);
        }
    }
    for (TopExp_Explorer it(shell, TopAbs_VERTEX); it.More(); it.Next()) {
        const TopoDS_Vertex& vertex = TopoDS::Vertex(it.Current());
        if (BRep_Tool::Tolerance(vertex) < tolerance) {
            builder.UpdateVertex(vertex, tolerance);
        }
    }
}

// The end of a cylinder or cone rebuild: the piece itself, marked as not rebuilt, when
// the kernel gave no shell; otherwise the shell with its tolerances raised, oriented as
// the piece's face, and marked as not rebuilt when it leaves the body's box.
TopoDS_Shape RebuiltShell(AlgoSplitter_Hole& hole, const TopoDS_Shape& shell, const Bnd_Box& bodyBox,
                          TopAbs_Orientation o)
{
    if (shell.IsNull()) {
        hole.Status = 0;
        return hole.Piece;
    }
    RaiseTolerances(shell);
    if (!IsInsideBodyBox(shell, bodyBox)) {
        hole.Status = 0;
    }
    return Oriented(shell, o);
}

} // namespace

// Chooses the same-surface test by the kind of the reference, which must not be null. V is a
// length along a cylinder or cone but an angle on a torus, hence the last argument. Other kinds
// give a void range, which the rebuilds treat as failure.
HoleParameterRange SurfaceParameterRange(const Handle(Geom_ElementarySurface)& reference, const TopoDS_Shape& piece)
{
    if (reference->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
        const Handle(Geom_CylindricalSurface) c = Handle(Geom_CylindricalSurface)::DownCast(reference);
        return ParameterRange(
            reference, piece,
            [&](const Handle(Geom_Surface)& s) {
                const Handle(Geom_CylindricalSurface) o = Handle(Geom_CylindricalSurface)::DownCast(s);
                return !o.IsNull() && IsSameCylinder(c, o);
            },
            true);
    }
    if (reference->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) {
        const Handle(Geom_ConicalSurface) c = Handle(Geom_ConicalSurface)::DownCast(reference);
        return ParameterRange(
            reference, piece,
            [&](const Handle(Geom_Surface)& s) {
                const Handle(Geom_ConicalSurface) o = Handle(Geom_ConicalSurface)::DownCast(s);
                return !o.IsNull() && IsSameCone(c, o);
            },
            true);
    }
    if (reference->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) {
        const Handle(Geom_ToroidalSurface) t = Handle(Geom_ToroidalSurface)::DownCast(reference);
        return ParameterRange(
            reference, piece,
            [&](const Handle(Geom_Surface)& s) {
                const Handle(Geom_ToroidalSurface) o = Handle(Geom_ToroidalSurface)::DownCast(s);
                return !o.IsNull() && IsSameTorus(t, o);
            },
            false);
    }
    return HoleParameterRange();
}

// For each wire edge only the first face recorded in the map is considered, and edges the map does
// not know are skipped. The face keeps its orientation from the map, and the rebuilds orient the
// new shell by it.
TopoDS_Face FindAdjacentFaceOfKind(const AlgoSplitter_Hole& hole, const AlgoTopo_EdgeFaceIncidenceMap& map,
                                   const Handle(Standard_Type)& kind)
{
    for (TopExp_Explorer it(hole.Wire, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (!map.Contains(edge) || map.Faces(edge).IsEmpty()) {
            continue;
        }
        const TopoDS_Face& face = TopoDS::Face(map.Faces(edge).First());
        const Handle(Geom_Surface) s = FaceBasisSurface(face);
        if (!s.IsNull() && s->IsKind(kind)) {
            return face;
        }
    }
    return TopoDS_Face();
}

bool IsInsideBodyBox(const TopoDS_Shape& shape, const Bnd_Box& bodyBox)
{
    Bnd_Box box = bodyBox;
    box.SetGap(bodyBox.GetGap() + THE_BODY_BOX_SLACK * SplitterLengthFactor());
    for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next()) {
        if (box.IsOut(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())))) {
            return false;
        }
    }
    return true;
}

bool IsMirroredTubeAngleInside(double a, double lo, double hi)
{
    const double turn = 2.0 * M_PI;
    const double quarter = 0.5 * M_PI;
    // The angles from one vertical tube angle to the other, widened by this margin, are
    // refused at once; a mirror image this close to the range's ends is outside it.
    constexpr double margin = 1e-5;
    double t = a;
    while (t < 0.0) {
        t += turn;
    }
    while (t > turn) {
        t -= turn;
    }
    if (t >= quarter - margin && t <= 3.0 * quarter + margin) {
        return false;
    }
    // The mirror image of t about the nearer vertical tube angle (pi - t about a quarter
    // turn, 3 pi - t about three quarters), carried back to a's turn.
    const double c = t <= quarter ? M_PI : 3.0 * M_PI;
    const double m = c - 2.0 * t + a;
    return m > lo + margin && m < hi - margin;
}

TopoDS_Shape RebuildCylinderHole(AlgoSplitter_CylinderHole& hole, const Bnd_Box& bodyBox)
{
    const TopoDS_Face face = FindAdjacentFaceOfKind(hole, *hole.IncidenceMap, STANDARD_TYPE(Geom_CylindricalSurface));
    const Handle(Geom_CylindricalSurface) c = face.IsNull()
                                                  ? Handle(Geom_CylindricalSurface)()
                                                  : Handle(Geom_CylindricalSurface)::DownCast(FaceBasisSurface(face));
    const HoleParameterRange range = c.IsNull() ? HoleParameterRange() : SurfaceParameterRange(c, hole.Piece);
    if (range.IsVoid) {
        hole.Status = 0;
        return hole.Piece;
    }
    const gp_Ax3& system = c->Position();
    gp_Dir axis = system.Direction();
    TopAbs_Orientation o = face.Orientation();
    double vmin = range.VMin, vmax = range.VMax;
    if (!system.Direct()) {
        axis.Reverse();
        o = TopAbs::Reverse(o);
        vmin = -range.VMax;
        vmax = -range.VMin;
    }
    const gp_Pnt origin = system.Location().Translated(gp_Vec(axis) * vmin);
    const gp_Ax2 frame = PrimitiveFrame(origin, axis, system.XDirection(), range.UMin);
    const TopoDS_Shape shell =
        ShellOf(BRepPrimAPI_MakeCylinder(frame, c->Radius(), vmax - vmin, range.UMax - range.UMin).Shape());
    return RebuiltShell(hole, shell, bodyBox, o);
}

TopoDS_Shape RebuildConeHole(AlgoSplitter_ConeHole& hole, const Bnd_Box& bodyBox)
{
    const TopoDS_Face face = FindAdjacentFaceOfKind(hole, *hole.IncidenceMap, STANDARD_TYPE(Geom_ConicalSurface));
    const Handle(Geom_ConicalSurface) c =
        face.IsNull() ? Handle(Geom_ConicalSurface)() : Handle(Geom_ConicalSurface)::DownCast(FaceBasisSurface(face));
    const HoleParameterRange range = c.IsNull() ? HoleParameterRange() : SurfaceParameterRange(c, hole.Piece);
    if (range.IsVoid) {
        hole.Status = 0;
        return hole.Piece;
    }
    const gp_Ax3& system = c->Position();
    const double a = c->SemiAngle();
    const double r0 = c->RefRadius();
    const auto radius = [&](double v) { return r0 + std::sin(a) * v; };
    const double height = std::cos(a) * (range.VMax - range.VMin);
    gp_Dir axis = system.Direction();
    double vb = range.VMin;
    double rb = radius(range.VMin);
    double rt = radius(range.VMax);
    TopAbs_Orientation o = face.Orientation();
    if (!system.Direct()) {
        axis.Reverse();
        vb = -range.VMax;
        rb = radius(range.VMax);
        rt = radius(range.VMin);
        o = TopAbs::Reverse(o);
    }
    if (std::abs(height) < THE_MIN_CONE_HEIGHT * SplitterLengthFactor()) {
        hole.Status = 0;
        return hole.Piece;
    }
    rb = rb < -SplitterLengthTolerance() ? -rb : rb;
    rt = rt < -SplitterLengthTolerance() ? -rt : rt;
    // The radius at the start of the measured range (the base of a direct cone, the top
    // of a mirrored one: the same end of the solid either way) is kept off zero, by at
    // most a small share of the cone's size so that small models keep their shape.
    const double minRadius = std::min(THE_MIN_CONE_RADIUS * SplitterLengthFactor(),
                                      THE_MIN_CONE_RADIUS_SHARE * std::max({rb, rt, std::abs(height)}));
    double& startRadius = system.Direct() ? rb : rt;
    startRadius = std::max(startRadius, minRadius);
    const gp_Pnt origin = system.Location().Translated(gp_Vec(axis) * (std::cos(a) * vb));
    const gp_Ax2 frame = PrimitiveFrame(origin, axis, system.XDirection(), range.UMin);
    TopoDS_Shape shell;
    try {
        shell = ShellOf(BRepPrimAPI_MakeCone(frame, rb, rt, height, range.UMax - range.UMin).Shape());
    } catch (const Standard_Failure&) {
        // Radii the kernel refuses (equal radii after the minimum base radius).
        shell.Nullify();
    }
    return RebuiltShell(hole, shell, bodyBox, o);
}

TopoDS_Shape RebuildTorusHole(AlgoSplitter_TorusHole& hole, const Bnd_Box& bodyBox)
{
    const TopoDS_Face face = FindAdjacentFaceOfKind(hole, *hole.IncidenceMap, STANDARD_TYPE(Geom_ToroidalSurface));
    const Handle(Geom_ToroidalSurface) t =
        face.IsNull() ? Handle(Geom_ToroidalSurface)() : Handle(Geom_ToroidalSurface)::DownCast(FaceBasisSurface(face));
    const HoleParameterRange range = t.IsNull() ? HoleParameterRange() : SurfaceParameterRange(t, hole.Piece);
    if (range.IsVoid) {
        hole.Status = 0;
        return hole.Piece;
    }
    const gp_Ax3& system = t->Position();
    double vs = range.VMin, ve = range.VMax;
    if (std::abs(range.VMax - range.VMin) > THE_FULL_TURN) {
        vs = 0.0;
        ve = 2.0 * M_PI;
    } else if (IsMirroredTubeAngleInside(range.VMin, range.VMin, range.VMax) ||
               IsMirroredTubeAngleInside(range.VMax, range.VMin, range.VMax)) {
        hole.Status = 0;
        return hole.Piece;
    }
    gp_Dir axis = system.Direction();
    TopAbs_Orientation o = face.Orientation();
    if (!system.Direct()) {
        axis.Reverse();
        const double s = vs;
        vs = -ve;
        ve = -s;
        o = TopAbs::Reverse(o);
    }
    if (ve - vs < THE_MIN_TORUS_RANGE || range.UMax - range.UMin < THE_MIN_TORUS_RANGE) {
        hole.Status = 0;
        return hole.Piece;
    }
    const gp_Ax2 frame = PrimitiveFrame(system.Location(), axis, system.XDirection(), range.UMin);
    TopoDS_Shape shell;
    try {
        BRepPrimAPI_MakeTorus maker(frame, t->MajorRadius(), t->MinorRadius(), vs, ve, range.UMax - range.UMin);
        maker.Build();
        shell = ShellOf(maker.Shape());
    } catch (const Standard_ConstructionError&) {
        shell.Nullify();
    }
    if (shell.IsNull()) {
        hole.Status = 0;
        return hole.Piece;
    }
    RaiseTolerances(shell);
    bool sound = true;
    for (TopExp_Explorer it(shell, TopAbs_EDGE); it.More() && sound; it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        sound = (!curve.IsNull() || BRep_Tool::Degenerated(edge)) && last >= first;
    }
    bool valid = false;
    try {
        valid = BRepCheck_Analyzer(shell, true).IsValid();
    } catch (const Standard_ConstructionError&) {
        valid = false;
    }
    if (!sound || !IsInsideBodyBox(shell, bodyBox) || !valid) {
        hole.Status = 0;
    }
    return Oriented(shell, o);
}

} // namespace internal
} // namespace vorna
