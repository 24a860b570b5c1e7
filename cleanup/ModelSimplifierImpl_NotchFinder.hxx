// The notch search on one face: the runs of consecutive curved edges of the outer loop
// that bulge into the face, as a hole through the edge between two faces leaves them.
#ifndef VORNA_MODELSIMPLIFIERIMPL_NOTCHFINDER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_NOTCHFINDER_HXX

#include <Geom2d_TrimmedCurve.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt2d.hxx>

#include <cstddef>
#include <vector>

namespace vorna {
namespace internal {

// One chord of the outer loop's polygon in the face's parameter space.
struct ModelSimplifierImpl_NotchSegment
{
    TopoDS_Edge Edge;
    // Null when the chord's two end points coincide (a degenerate chord).
    Handle(Geom2d_TrimmedCurve) Chord;
    // The edge's parametric curve at the middle of its range.
    gp_Pnt2d MidPoint;
    // The edge's parametric curve is a line (or a B-spline with two poles).
    bool Straight = false;
};

class ModelSimplifierImpl_NotchFinder
{
public:
    // The notch runs of the face's outer loop, in loop order; none for a face without
    // wires. A run that covers the end and the start of the loop is one wire.
    std::vector<TopoDS_Wire> FindNotchWires(const TopoDS_Face& face);

private:
    void PolygonizeWire(const TopoDS_Face& face, const TopoDS_Wire& wire);
    void GroupNotchEdges();
    // Whether the curved edge of `segment` bulges into the face: its mid point lies
    // inside the chord polygon by both an even-odd ray to the right and to the left.
    bool IsEdgeBulgingInside(const ModelSimplifierImpl_NotchSegment& segment) const;

    std::vector<TopoDS_Wire> myResult;
    std::vector<ModelSimplifierImpl_NotchSegment> mySegments;
    bool myFallbackAnswer = false;
    double myLargestU = 0.0;
    double mySmallestU = 0.0;
    std::size_t myChordsPerEdge = 3;
};

} // namespace internal
} // namespace vorna

#endif
