// Rebuilds an open box or wedge piece (five planar faces, four of them along the
// opening) whole as the box or wedge primitive, from a frame at a corner of the face
// opposite the opening.
#ifndef VORNA_ALGOSPLITTER_BOXREBUILD_HXX
#define VORNA_ALGOSPLITTER_BOXREBUILD_HXX

#include "AlgoSplitter_Holes.hxx"

#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

namespace vorna {
namespace internal {

// The frame of a box or wedge piece: origin at a corner of the base face (the face with
// no edge on the opening), X and Z along the base edges at that corner, Y = Z x X from
// the base towards the opening.
struct HoleBoxFrame
{
    gp_Ax2 Frame;
    double ExtentX = 0.0;
    double ExtentY = 0.0;
    double ExtentZ = 0.0;
    // The piece lies on the far side of the base plane's normal: the primitive's shell
    // is reversed.
    bool Reversed = false;
    // No base face was found; the frame and the extents mean nothing.
    bool Invalid = true;
};

// The length of the edge.
double EdgeLength(const TopoDS_Edge& edge);

HoleBoxFrame ComputeBoxFrame(const TopoDS_Shape& piece, const TopoDS_Wire& wire);

// The box shell that replaces the hole's piece, or the piece with the hole's Status 0
// when the piece is not a box (no base face, a flat extent, or a piece whose corners
// are not the box's, e.g. a sheared prism).
TopoDS_Shape RebuildBoxHole(AlgoSplitter_BoxHole& hole);

// The same for a wedge (a box whose top face is a smaller rectangle); Status 0 when a
// side edge misses the top plane or the piece's corners are not the wedge's (e.g. a
// trapezoid-based piece).
TopoDS_Shape RebuildWedgeHole(AlgoSplitter_WedgeHole& hole);

// True when every vertex of the piece lies within the given distance of a vertex of
// the primitive and both have the same number of distinct corners.
bool HaveSameCorners(const TopoDS_Shape& piece, const TopoDS_Shape& primitive, double tolerance);

} // namespace internal
} // namespace vorna

#endif
