#include "ModelProjectorImpl_BRepPlanarFaceClassifier.hxx"

#include <Base/Base_Assert.hxx>

#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// At most this many cells per axis.
constexpr int THE_MAX_CELLS = 256;

// The angle brought into [from, from + 2 pi).
double InPeriod(double angle, double from)
{
    const double period = 2.0 * M_PI;
    return angle - period * std::floor((angle - from) / period);
}

// The index of cell (row, column) in the row-major grid; Row() and Column() clamp to
// the grid, so neither is negative. Widened before multiplying.
std::size_t CellIndex(int row, int column, int columns)
{
    VORNA_ASSERT(row >= 0 && column >= 0 && column < columns);
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
}

gp_Pnt2d OnCircle(const gp_Pnt2d& center, double radius, double angle)
{
    return gp_Pnt2d(center.X() + radius * std::cos(angle), center.Y() + radius * std::sin(angle));
}

} // namespace

ModelProjectorImpl_BRepPlanarFaceClassifier::ModelProjectorImpl_BRepPlanarFaceClassifier(const TopoDS_Face& face,
                                                                                         double tolerance)
    : myTolerance(tolerance)
{
    // Returning here leaves myIsValid false, and IsInsideOrOn then answers false for every point.
    if (face.IsNull() || !BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane))) {
        return;
    }
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        // One unsupported edge rejects the whole face, because a gap in the boundary would change
        // the parity of the crossings.
        if (!AddEdge(face, TopoDS::Edge(edges.Current()))) {
            myPieces.clear();
            return;
        }
    }
    if (myPieces.empty()) {
        return;
    }
    BuildGrid();
    myIsValid = true;
}

bool ModelProjectorImpl_BRepPlanarFaceClassifier::AddEdge(const TopoDS_Face& face, const TopoDS_Edge& edge)
{
    double first = 0.0, last = 0.0;
    Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    if (curve.IsNull()) {
        return false;
    }
    // A trimmed curve shares the parameters of its basis curve, so first and last still apply
    // after unwrapping.
    while (curve->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve))) {
        curve = Handle(Geom2d_TrimmedCurve)::DownCast(curve)->BasisCurve();
    }
    if (curve->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        Piece piece;
        piece.Start = curve->Value(first);
        piece.End = curve->Value(last);
        myPieces.push_back(piece);
        return true;
    }
    const Handle(Geom2d_Circle) circle = Handle(Geom2d_Circle)::DownCast(curve);
    if (circle.IsNull()) {
        return false;
    }
    // Angles in the (u, v) axes: the circle's own frame may be turned or indirect.
    const gp_Ax22d& axis = circle->Position();
    const double phase = std::atan2(axis.XDirection().Y(), axis.XDirection().X());
    const bool direct = axis.XDirection().Crossed(axis.YDirection()) > 0.0;
    // On an indirect circle the angle falls as the parameter grows, so the range is mirrored to
    // stay ascending: phase 0 with parameters 0 to pi/2 becomes -pi/2 to 0. This may exchange the
    // arc's ends, which neither the parity nor the distance depends on.
    const double from = direct ? phase + first : phase - last;
    AddArc(axis.Location(), circle->Radius(), from, from + (last - first));
    return true;
}

void ModelProjectorImpl_BRepPlanarFaceClassifier::AddArc(const gp_Pnt2d& center, double radius, double first,
                                                         double last)
{
    VORNA_ASSERT(first <= last);
    // Cut at the top and bottom of the circle (pi/2 + k pi), where v turns.
    std::vector<double> cuts{first};
    const double start = std::ceil((first - 0.5 * M_PI) / M_PI);
    for (double k = start;; k += 1.0) {
        const double angle = 0.5 * M_PI + k * M_PI;
        if (angle >= last) {
            break;
        }
        if (angle > first) {
            cuts.push_back(angle);
        }
    }
    cuts.push_back(last);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        Piece piece;
        piece.IsArc = true;
        piece.Center = center;
        piece.Radius = radius;
        piece.First = cuts[i];
        piece.Last = cuts[i + 1];
        piece.Start = OnCircle(center, radius, piece.First);
        piece.End = OnCircle(center, radius, piece.Last);
        myPieces.push_back(piece);
    }
}

void ModelProjectorImpl_BRepPlanarFaceClassifier::BuildGrid()
{
    std::vector<Bnd_Box2d> boxes(myPieces.size());
    Bnd_Box2d all;
    for (std::size_t i = 0; i < myPieces.size(); ++i) {
        const Piece& piece = myPieces[i];
        boxes[i].Add(piece.Start);
        boxes[i].Add(piece.End);
        if (piece.IsArc) {
            // A v-monotone arc may still pass its leftmost or rightmost point.
            for (const double extreme : {0.0, M_PI}) {
                const double angle = InPeriod(extreme, piece.First);
                if (angle < piece.Last) {
                    boxes[i].Add(OnCircle(piece.Center, piece.Radius, angle));
                }
            }
        }
        boxes[i].Enlarge(myTolerance);
        all.Add(boxes[i]);
    }
    all.Get(myUMin, myVMin, myUMax, myVMax);
    const int side =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(myPieces.size())))), 1, THE_MAX_CELLS);
    myColumns = side;
    myRows = side;
    myCellU = std::max((myUMax - myUMin) / myColumns, 1e-300);
    myCellV = std::max((myVMax - myVMin) / myRows, 1e-300);
    myCells.assign(static_cast<std::size_t>(myColumns) * static_cast<std::size_t>(myRows), std::vector<int>());
    for (std::size_t i = 0; i < myPieces.size(); ++i) {
        double u0, v0, u1, v1;
        boxes[i].Get(u0, v0, u1, v1);
        for (int r = Row(v0); r <= Row(v1); ++r) {
            for (int c = Column(u0); c <= Column(u1); ++c) {
                myCells[CellIndex(r, c, myColumns)].push_back(static_cast<int>(i));
            }
        }
    }
}

int ModelProjectorImpl_BRepPlanarFaceClassifier::Column(double u) const
{
    // Clamping matters at the far edge: u equal to myUMax gives index myColumns, which belongs to
    // the last column.
    return std::clamp(static_cast<int>(std::floor((u - myUMin) / myCellU)), 0, myColumns - 1);
}

int ModelProjectorImpl_BRepPlanarFaceClassifier::Row(double v) const
{
    return std::clamp(static_cast<int>(std::floor((v - myVMin) / myCellV)), 0, myRows - 1);
}

bool ModelProjectorImpl_BRepPlanarFaceClassifier::Crossing(const Piece& piece, double v, double& u) const
{
    const double v0 = piece.Start.Y();
    const double v1 = piece.End.Y();
    if ((v0 > v) == (v1 > v)) {
        return false;
    }
    if (!piece.IsArc) {
        u = piece.Start.X() + (v - v0) * (piece.End.X() - piece.Start.X()) / (v1 - v0);
        return true;
    }
    // On a v-monotone arc the crossing angle is unique: rising arcs lie where the cosine
    // is positive, falling arcs where it is negative.
    const double s = std::clamp((v - piece.Center.Y()) / piece.Radius, -1.0, 1.0);
    const bool rising = std::cos(0.5 * (piece.First + piece.Last)) > 0.0;
    const double angle = rising ? std::asin(s) : M_PI - std::asin(s);
    u = piece.Center.X() + piece.Radius * std::cos(angle);
    return true;
}

double ModelProjectorImpl_BRepPlanarFaceClassifier::Distance(const Piece& piece, const gp_Pnt2d& p) const
{
    if (piece.IsArc) {
        const double angle = std::atan2(p.Y() - piece.Center.Y(), p.X() - piece.Center.X());
        // The circle's nearest point lies in the direction of p; if the arc does not reach that
        // direction, one of its ends is nearest.
        if (InPeriod(angle, piece.First) <= piece.Last) {
            return std::abs(p.Distance(piece.Center) - piece.Radius);
        }
        return std::min(p.Distance(piece.Start), p.Distance(piece.End));
    }
    const gp_XY d = piece.End.XY() - piece.Start.XY();
    const double length2 = d.SquareModulus();
    // Clamping keeps the foot of the perpendicular on the segment; a segment of zero length is
    // measured from its start.
    const double t = length2 > 0.0 ? std::clamp((p.XY() - piece.Start.XY()).Dot(d) / length2, 0.0, 1.0) : 0.0;
    return p.Distance(gp_Pnt2d(piece.Start.XY() + t * d));
}

bool ModelProjectorImpl_BRepPlanarFaceClassifier::IsInsideOrOn(const gp_Pnt2d& uv) const
{
    if (!myIsValid || uv.X() < myUMin || uv.X() > myUMax || uv.Y() < myVMin || uv.Y() > myVMax) {
        return false;
    }
    // On the boundary: the pieces of the cells within the tolerance of the point.
    for (int r = Row(uv.Y() - myTolerance); r <= Row(uv.Y() + myTolerance); ++r) {
        for (int c = Column(uv.X() - myTolerance); c <= Column(uv.X() + myTolerance); ++c) {
            for (const int i : myCells[CellIndex(r, c, myColumns)]) {
                // Checked before counting, since rounding could put a crossing on either side of a
                // point that lies on the boundary.
                if (Distance(myPieces[static_cast<std::size_t>(i)], uv) <= myTolerance) {
                    return true;
                }
            }
        }
    }
    // Inside: an odd number of crossings to the right, each counted in the cell that
    // holds the crossing point.
    const int row = Row(uv.Y());
    int crossings = 0;
    for (int c = Column(uv.X()); c < myColumns; ++c) {
        for (const int i : myCells[CellIndex(row, c, myColumns)]) {
            double u = 0.0;
            // A piece listed in columns 3 to 5 and crossed in column 4 counts only when c is 4;
            // without this check it could be counted three times.
            if (Crossing(myPieces[static_cast<std::size_t>(i)], uv.Y(), u) && u > uv.X() && Column(u) == c) {
                ++crossings;
            }
        }
    }
    // In a square from 0 to 10 with a hole from 4 to 6, the point (5, 5) has crossings at 6 and 10
    // and is outside, while (1, 5) has them at 4, 6 and 10 and is inside.
    return crossings % 2 == 1;
}

} // namespace internal
} // namespace vorna
