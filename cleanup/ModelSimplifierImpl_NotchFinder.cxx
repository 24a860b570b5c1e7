// The notch search: the outer loop becomes a polygon of three chords per edge in the
// face's parameter space; a curved edge is a notch edge when its mid point lies inside
// that polygon (the even-odd rule, with a ray to each side; both must agree), and
// consecutive notch edges are grouped into wires.
#include "ModelSimplifierImpl_NotchFinder.hxx"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_PRECISION = 1e-7;

bool IsStraight(const Handle(Geom2d_Curve)& curve)
{
    Handle(Geom2d_Curve) basis = curve;
    if (const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) {
        basis = trimmed->BasisCurve();
    }
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        return true;
    }
    const Handle(Geom2d_BSplineCurve) spline = Handle(Geom2d_BSplineCurve)::DownCast(basis);
    return !spline.IsNull() && spline->NbPoles() == 2;
}

} // namespace

std::vector<TopoDS_Wire> ModelSimplifierImpl_NotchFinder::FindNotchWires(const TopoDS_Face& face)
{
    myFallbackAnswer = false;
    myResult.clear();
    mySegments.clear();
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    if (outer.IsNull()) {
        return {};
    }
    ShapeFix_Wire fix(outer, face, THE_PRECISION);
    fix.FixReorder();
    const TopoDS_Wire reordered = fix.WireData()->Wire();
    PolygonizeWire(face, reordered);
    GroupNotchEdges();
    return myResult;
}

void ModelSimplifierImpl_NotchFinder::PolygonizeWire(const TopoDS_Face& face, const TopoDS_Wire& wire)
{
    bool firstChord = true;
    for (TopExp_Explorer edges(wire, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double first = 0.0;
        double last = 0.0;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
        ModelSimplifierImpl_NotchSegment segment;
        segment.Edge = edge;
        if (curve.IsNull()) {
            // No parametric curve: the edge counts as straight, with no chords to cross.
            segment.Straight = true;
            for (std::size_t k = 0; k < myChordsPerEdge; ++k) {
                mySegments.push_back(segment);
            }
            continue;
        }
        segment.MidPoint = curve->Value((first + last) * 0.5);
        segment.Straight = IsStraight(curve);
        const double step = (last - first) / static_cast<double>(myChordsPerEdge);
        for (std::size_t k = 0; k < myChordsPerEdge; ++k) {
            const gp_Pnt2d p = curve->Value(first + static_cast<double>(k) * step);
            const gp_Pnt2d q = curve->Value(first + static_cast<double>(k + 1) * step);
            if (firstChord) {
                myLargestU = std::max(p.X(), q.X());
                mySmallestU = std::min(p.X(), q.X());
                firstChord = false;
            } else {
                myLargestU = std::max({myLargestU, p.X(), q.X()});
                mySmallestU = std::min({mySmallestU, p.X(), q.X()});
            }
            // A chord whose ends coincide cannot be built: it is skipped (it crosses
            // nothing) instead of failing the whole search.
            const GCE2d_MakeSegment chord(p, q);
            segment.Chord = chord.IsDone() ? chord.Value() : Handle(Geom2d_TrimmedCurve)();
            mySegments.push_back(segment);
        }
    }
}

bool ModelSimplifierImpl_NotchFinder::IsEdgeBulgingInside(const ModelSimplifierImpl_NotchSegment& segment) const
{
    if (segment.Straight) {
        return myFallbackAnswer;
    }
    const gp_Pnt2d m = segment.MidPoint;
    const GCE2d_MakeSegment right(gp_Pnt2d(myLargestU + 1.0, m.Y()), m);
    const GCE2d_MakeSegment left(gp_Pnt2d(mySmallestU - 1.0, m.Y()), m);
    if (!right.IsDone() || !left.IsDone()) {
        return myFallbackAnswer;
    }
    int rightCount = 0;
    int leftCount = 0;
    for (const ModelSimplifierImpl_NotchSegment& other : mySegments) {
        if (other.Chord.IsNull()) {
            continue;
        }
        rightCount += Geom2dAPI_InterCurveCurve(right.Value(), other.Chord, THE_PRECISION).NbPoints();
        leftCount += Geom2dAPI_InterCurveCurve(left.Value(), other.Chord, THE_PRECISION).NbPoints();
    }
    const bool rightOdd = rightCount % 2 == 1;
    const bool leftOdd = leftCount % 2 == 1;
    if (rightOdd && leftOdd) {
        return true;
    }
    if (!rightOdd && !leftOdd) {
        return false;
    }
    return myFallbackAnswer;
}

void ModelSimplifierImpl_NotchFinder::GroupNotchEdges()
{
    BRep_Builder builder;
    TopoDS_Wire run;
    builder.MakeWire(run);
    bool open = false;
    bool firstIsBulging = false;
    for (std::size_t i = 0; i < mySegments.size(); i += myChordsPerEdge) {
        const bool bulging = IsEdgeBulgingInside(mySegments[i]);
        if (i == 0) {
            firstIsBulging = bulging;
        }
        if (bulging) {
            builder.Add(run, mySegments[i].Edge);
            open = true;
        } else if (open) {
            myResult.push_back(run);
            run = TopoDS_Wire();
            builder.MakeWire(run);
            open = false;
        }
    }
    if (!open) {
        return;
    }
    if (!firstIsBulging || myResult.empty()) {
        myResult.push_back(run);
        return;
    }
    // The last run continues into the first one across the loop's start.
    for (TopExp_Explorer edges(myResult.front(), TopAbs_EDGE); edges.More(); edges.Next()) {
        builder.Add(run, edges.Current());
    }
    myResult.front() = run;
}

} // namespace internal
} // namespace vorna
