// Fast inside test of points on a planar face bounded by lines and circular arcs.
//
// The even–odd crossing-number test (Shimrat, "Algorithm 112: Position of point
// relative to polygon", CACM 1962; Haines, "Point in Polygon Strategies", Graphics
// Gems IV, 1994) on the exact boundary: every circular arc is cut into pieces monotone
// in v, so that a horizontal ray crosses each piece at most once, and a uniform grid
// over the face's (u, v) box keeps each query to the pieces of one row of cells. A
// face with hundreds of holes is thus classified in microseconds instead of walking
// every edge for every point.
#ifndef VORNA_MODELPROJECTORIMPL_BREPPLANARFACECLASSIFIER_HXX
#define VORNA_MODELPROJECTORIMPL_BREPPLANARFACECLASSIFIER_HXX

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>

#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_BRepPlanarFaceClassifier
{
public:
    // Prepares the face. IsValid is false when the face is not planar or has a boundary
    // curve other than a line or a circular arc; such a face cannot be classified here.
    // `tolerance` is the distance in the plane within which a point counts as on the
    // boundary.
    ModelProjectorImpl_BRepPlanarFaceClassifier(const TopoDS_Face& face, double tolerance);

    bool IsValid() const { return myIsValid; }

    // True when the point of the plane's (u, v) is inside the face or within the
    // tolerance of its boundary.
    bool IsInsideOrOn(const gp_Pnt2d& uv) const;

private:
    // A boundary piece: a segment, or a circular arc monotone in v (angles measured in
    // the (u, v) axes, First < Last).
    struct Piece
    {
        gp_Pnt2d Start;
        gp_Pnt2d End;
        bool IsArc = false;
        gp_Pnt2d Center;
        double Radius = 0.0;
        double First = 0.0;
        double Last = 0.0;
    };

    bool AddEdge(const TopoDS_Face& face, const TopoDS_Edge& edge);
    void AddArc(const gp_Pnt2d& center, double radius, double first, double last);
    void BuildGrid();
    int Column(double u) const;
    int Row(double v) const;
    // The u where the horizontal line through v crosses the piece, if it does
    // (half-open in v, so that a shared end point is crossed once).
    bool Crossing(const Piece& piece, double v, double& u) const;
    double Distance(const Piece& piece, const gp_Pnt2d& p) const;

    bool myIsValid = false;
    double myTolerance = 0.0;
    std::vector<Piece> myPieces;
    double myUMin = 0.0, myVMin = 0.0, myUMax = 0.0, myVMax = 0.0;
    int myColumns = 1, myRows = 1;
    double myCellU = 1.0, myCellV = 1.0;
    std::vector<std::vector<int>> myCells;
};

} // namespace internal
} // namespace vorna

#endif
