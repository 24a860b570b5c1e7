// A brute-force visibility oracle for projections with hidden lines removed: a point
// is hidden when the ray from it towards the viewer meets a face of the shape (OCCT's
// exact ray-face intersection, IntCurvesFace_Intersector) farther than a small
// fraction of the shape's size. Independent of the projector's own hidden-line test
// (which uses face boxes in the plane, a planar classifier and thresholds of its
// own); faces whose 3D box the ray misses are skipped. A point of an edge is known
// only within the edge's tolerance: the faces it bounds, and those of a coincident
// twin edge of an unsewn model, pass up to that far from it, and the ray meets such
// a face near the point although nothing covers it. So a hit on a face whose surface
// passes within the tolerance of the point, at a distance d (measured), counts only
// beyond THE_SLANT_FACTOR times d along the ray: a face seen at a slant steeper than
// that is the point's own face. An exact model (d about 0) is judged as before.
#ifndef VORNA_TESTS_RAYCASTORACLE_HXX
#define VORNA_TESTS_RAYCASTORACLE_HXX

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Plane.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <memory>
#include <vector>

namespace vorna {
namespace test {

constexpr double THE_SLANT_FACTOR = 32.0;

// An edge the projector draws: geometric, not degenerated, of finite range, and not
// a seam (closed on every face it bounds).
inline bool IsDrawableEdge(const TopoDS_Edge& edge, const TopTools_ListOfShape& faces)
{
    if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) {
        return false;
    }
    double first = 0.0, last = 0.0;
    BRep_Tool::Range(edge, first, last);
    if (!std::isfinite(first) || !std::isfinite(last) || std::abs(first) > 1e99 || std::abs(last) > 1e99) {
        return false;
    }
    bool seam = !faces.IsEmpty();
    for (TopTools_ListOfShape::Iterator f(faces); f.More(); f.Next()) {
        seam = seam && BRep_Tool::IsClosed(edge, TopoDS::Face(f.Value()));
    }
    return !seam;
}

class RayCastSampler
{
public:
    RayCastSampler(const TopoDS_Shape& shape, const gp_Dir& direction)
        : myDirection(direction), myTowardsViewer(direction.Reversed())
    {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        myEpsilon = box.IsVoid() ? 1e-9 : 1e-6 * std::sqrt(box.SquareExtent());
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
            const TopoDS_Face& face = TopoDS::Face(ex.Current());
            Record record;
            BRepBndLib::Add(face, record.Box);
            record.Box.Enlarge(myEpsilon);
            record.Surface = BRep_Tool::Surface(face);
            record.Curved = !record.Surface->IsKind(STANDARD_TYPE(Geom_Plane));
            // Classifying with the edges' tolerances needs a 3D curve on every edge
            // (the degenerated edge at a pole has none).
            bool useTolerance = true;
            for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
                double a = 0.0, b = 0.0;
                useTolerance = useTolerance && !BRep_Tool::Curve(TopoDS::Edge(edges.Current()), a, b).IsNull();
            }
            record.Intersector = std::make_shared<IntCurvesFace_Intersector>(face, 1e-7, Standard_True, useTolerance);
            record.Face = face;
            myFaces.push_back(record);
        }
    }

    // Whether a face hides the point, known within `tolerance`; `curvedOnly` tells
    // whether only non-planar faces do. Not thread-safe (the intersectors keep state).
    bool IsHidden(const gp_Pnt& point, bool& curvedOnly, double tolerance = 0.0) const
    {
        const gp_Lin ray(point, myTowardsViewer);
        bool hidden = false;
        curvedOnly = true;
        for (const Record& record : myFaces) {
            if (record.Box.IsOut(ray) || (hidden && record.Curved)) {
                continue;
            }
            record.Intersector->Perform(ray, myEpsilon, 1e20);
            if (record.Intersector->IsDone() && Covers(record, point, tolerance)) {
                hidden = true;
                if (!record.Curved) {
                    curvedOnly = false;
                    return true;
                }
            }
        }
        return hidden;
    }

    bool IsHidden(const gp_Pnt& point, double tolerance = 0.0) const
    {
        bool curvedOnly = false;
        return IsHidden(point, curvedOnly, tolerance);
    }

    // Whether a face hides a point that lies off every face (a silhouette point moved
    // off its face): a hit on a face's boundary, within its edges' tolerances,
    // counts only when the face's exact boundary holds it too. A ray passing beside
    // the solid cannot slip through a crack there, and a face whose edges claim a
    // tolerance far beyond their geometry (1.57 on the exact circles of solid.brep)
    // would otherwise hide everything that passes near its boundary.
    bool IsHiddenOffTheFaces(const gp_Pnt& point) const
    {
        const gp_Lin ray(point, myTowardsViewer);
        for (const Record& record : myFaces) {
            if (record.Box.IsOut(ray)) {
                continue;
            }
            record.Intersector->Perform(ray, myEpsilon, 1e20);
            if (!record.Intersector->IsDone()) {
                continue;
            }
            for (int i = 1; i <= record.Intersector->NbPnt(); ++i) {
                if (record.Intersector->State(i) != TopAbs_ON) {
                    return true;
                }
                if (!record.Exact) {
                    record.Exact =
                        std::make_shared<IntCurvesFace_Intersector>(record.Face, 1e-7, Standard_True, Standard_False);
                }
                const double w = record.Intersector->WParameter(i);
                record.Exact->Perform(ray, w - myEpsilon, w + myEpsilon);
                if (record.Exact->IsDone() && record.Exact->NbPnt() > 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // The distance of two points seen in the plane.
    double ProjectedDistance(const gp_Pnt& a, const gp_Pnt& b) const
    {
        const gp_Vec v(a, b);
        return (v - gp_Vec(myDirection) * v.Dot(gp_Vec(myDirection))).Magnitude();
    }

private:
    struct Record
    {
        Bnd_Box Box;
        bool Curved = false;
        Handle(Geom_Surface) Surface;
        TopoDS_Face Face;
        std::shared_ptr<IntCurvesFace_Intersector> Intersector;
        // Classifying with the exact boundary, built when first needed.
        mutable std::shared_ptr<IntCurvesFace_Intersector> Exact;
    };

    // Whether a hit of the record's last intersection covers the point.
    static bool Covers(const Record& record, const gp_Pnt& point, double tolerance)
    {
        for (int i = 1; i <= record.Intersector->NbPnt(); ++i) {
            const double w = record.Intersector->WParameter(i);
            if (w > THE_SLANT_FACTOR * tolerance) {
                return true;
            }
            GeomAPI_ProjectPointOnSurf foot(point, record.Surface);
            const double gap = foot.NbPoints() > 0 ? foot.LowerDistance() : tolerance + 1.0;
            if (gap > tolerance || w > THE_SLANT_FACTOR * gap) {
                return true;
            }
        }
        return false;
    }

    gp_Dir myDirection;
    gp_Dir myTowardsViewer;
    double myEpsilon = 0.0;
    std::vector<Record> myFaces;
};

// Brute-force visibility of a whole shape: every drawable edge is cut into `samples`
// equal parameter steps, each judged at its middle. The visible length adds the
// projected lengths of the visible steps.
struct RayCastOracle
{
    double VisibleLength = 0.0;
    int VisibleSamples = 0;
    int HiddenSamples = 0;
};

inline RayCastOracle RayCastVisibility(const TopoDS_Shape& shape, const gp_Dir& direction, int samples = 200)
{
    const RayCastSampler sampler(shape, direction);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    // Free edges (of wire bodies) too.
    for (TopExp_Explorer ex(shape, TopAbs_EDGE, TopAbs_FACE); ex.More(); ex.Next()) {
        if (!edgeFaces.Contains(ex.Current())) {
            edgeFaces.Add(ex.Current(), TopTools_ListOfShape());
        }
    }
    RayCastOracle oracle;
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(e));
        if (!IsDrawableEdge(edge, edgeFaces(e))) {
            continue;
        }
        BRepAdaptor_Curve curve(edge);
        const double a = curve.FirstParameter();
        const double b = curve.LastParameter();
        const double tolerance = BRep_Tool::Tolerance(edge);
        for (int k = 0; k < samples; ++k) {
            const double t0 = a + (b - a) * k / samples;
            const double t1 = a + (b - a) * (k + 1) / samples;
            if (sampler.IsHidden(curve.Value(0.5 * (t0 + t1)), tolerance)) {
                ++oracle.HiddenSamples;
            } else {
                ++oracle.VisibleSamples;
                oracle.VisibleLength += sampler.ProjectedDistance(curve.Value(t0), curve.Value(t1));
            }
        }
    }
    return oracle;
}

} // namespace test
} // namespace vorna

#endif
