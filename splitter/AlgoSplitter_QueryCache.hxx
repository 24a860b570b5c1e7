// A scoped memo for the queries that the split-edge choice repeats on the same faces:
// the orientation of an edge in a face (a search through the face's edges) and the box
// of a face in a frame (a bound of its geometry). A plate with thousands of holes asks
// both about its one large face once per hole; with the memo each costs one pass.
//
// While an object of this class lives, EdgeOrientationInFace and TransformedShapeBox
// called on the same thread use it. The shapes asked about must not change meanwhile.
// Scopes nest; each thread has its own.
#ifndef VORNA_ALGOSPLITTER_QUERYCACHE_HXX
#define VORNA_ALGOSPLITTER_QUERYCACHE_HXX

#include <Bnd_Box.hxx>
#include <NCollection_DataMap.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Mat.hxx>

#include <vector>

namespace vorna {
namespace internal {

class AlgoSplitter_QueryCache
{
public:
    AlgoSplitter_QueryCache();
    ~AlgoSplitter_QueryCache();
    AlgoSplitter_QueryCache(const AlgoSplitter_QueryCache&) = delete;
    AlgoSplitter_QueryCache& operator=(const AlgoSplitter_QueryCache&) = delete;

    // The innermost live scope of this thread, or null.
    static AlgoSplitter_QueryCache* Current();

    // The orientation of the edge in the face taken FORWARD (first occurrence), from one
    // pass over the face's edges; TopAbs_EXTERNAL when the edge is not in the face.
    TopAbs_Orientation EdgeOrientation(const TopoDS_Shape& edge, const TopoDS_Shape& face);

    // The box of the shape in the frame, from the box in the frame's axes at the origin
    // (computed once per shape and axes) shifted by the frame's location.
    Bnd_Box FrameBox(const TopoDS_Shape& shape, const gp_Ax3& frame);

private:
    using EdgeOrientations = NCollection_DataMap<TopoDS_Shape, TopAbs_Orientation, TopTools_ShapeMapHasher>;
    struct AxesBox
    {
        gp_Ax3 Axes;
        Bnd_Box Box;
    };

    AlgoSplitter_QueryCache* myPrevious;
    NCollection_DataMap<TopoDS_Shape, EdgeOrientations, TopTools_ShapeMapHasher> myOrientations;
    NCollection_DataMap<TopoDS_Shape, std::vector<AxesBox>, TopTools_ShapeMapHasher> myBoxes;
};

} // namespace internal
} // namespace vorna

#endif
