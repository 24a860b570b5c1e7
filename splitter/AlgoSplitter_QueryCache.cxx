/*
 * Remembers edge orientations per face and boxes per shape and axes, filling each entry on the
 * first request and answering later ones from it. A thread-local pointer names the innermost
 * scope, and each scope keeps the one it replaced, so scopes must end in the reverse order of
 * their creation, on the same thread.
 */
#include "AlgoSplitter_QueryCache.hxx"

#include "AlgoSplitter_Boxes.hxx"

#include <TopExp_Explorer.hxx>
#include <gp_Trsf.hxx>

namespace vorna {
namespace internal {

namespace {

thread_local AlgoSplitter_QueryCache* theCurrentCache = nullptr;

// The zero tolerance demands identical components, so a box is never reused for slightly turned
// axes. Comparing Y as well separates direct from indirect frames.
bool SameAxes(const gp_Ax3& a, const gp_Ax3& b)
{
    return a.Direction().XYZ().IsEqual(b.Direction().XYZ(), 0.0) &&
           a.XDirection().XYZ().IsEqual(b.XDirection().XYZ(), 0.0) &&
           a.YDirection().XYZ().IsEqual(b.YDirection().XYZ(), 0.0);
}

} // namespace

AlgoSplitter_QueryCache::AlgoSplitter_QueryCache() : myPrevious(theCurrentCache)
{
    theCurrentCache = this;
}

AlgoSplitter_QueryCache::~AlgoSplitter_QueryCache()
{
    theCurrentCache = myPrevious;
}

AlgoSplitter_QueryCache* AlgoSplitter_QueryCache::Current()
{
    return theCurrentCache;
}

TopAbs_Orientation AlgoSplitter_QueryCache::EdgeOrientation(const TopoDS_Shape& edge, const TopoDS_Shape& face)
{
    // The map's hasher ignores orientation, so a face and its reversed twin share one entry; hence
    // the FORWARD orientation in the pass below.
    EdgeOrientations* known = myOrientations.ChangeSeek(face);
    if (known == nullptr) {
        known = myOrientations.Bound(face, EdgeOrientations());
        for (TopExp_Explorer it(face.Oriented(TopAbs_FORWARD), TopAbs_EDGE); it.More(); it.Next()) {
            // A seam edge occurs twice with opposite orientations; the first one is kept.
            if (!known->IsBound(it.Current())) {
                known->Bind(it.Current(), it.Current().Orientation());
            }
        }
    }
    const TopAbs_Orientation* found = known->Seek(edge);
    return found == nullptr ? TopAbs_EXTERNAL : *found;
}

Bnd_Box AlgoSplitter_QueryCache::FrameBox(const TopoDS_Shape& shape, const gp_Ax3& frame)
{
    std::vector<AxesBox>* known = myBoxes.ChangeSeek(shape);
    if (known == nullptr) {
        known = myBoxes.Bound(shape, std::vector<AxesBox>());
    }
    const Bnd_Box* atOrigin = nullptr;
    for (const AxesBox& entry : *known) {
        if (SameAxes(entry.Axes, frame)) {
            atOrigin = &entry.Box;
            break;
        }
    }
    if (atOrigin == nullptr) {
        gp_Ax3 axes = frame;
        axes.SetLocation(gp_Pnt(0, 0, 0));
        // TransformedShapeBox consults the current scope, so leaving it set would lead straight
        // back here, with no entry stored yet.
        AlgoSplitter_QueryCache* self = theCurrentCache;
        // Computed without the memo.
        theCurrentCache = nullptr;
        known->push_back({axes, TransformedShapeBox(shape, axes)});
        theCurrentCache = self;
        // Taken after the insertion, which may move the vector's elements.
        atOrigin = &known->back().Box;
    }
    // A void box has no bounds to read or shift.
    if (atOrigin->IsVoid()) {
        return *atOrigin;
    }
    // Coordinates in the frame are those in its axes at the origin, less the frame's
    // location in those axes.
    const gp_Ax3 direct = frame.Direct() ? frame : gp_Ax3(frame.Location(), frame.Direction(), frame.XDirection());
    gp_Ax3 axesAtOrigin = direct;
    axesAtOrigin.SetLocation(gp_Pnt(0, 0, 0));
    gp_Trsf toAxes;
    toAxes.SetTransformation(axesAtOrigin);
    gp_XYZ local = frame.Location().XYZ();
    toAxes.Transforms(local);
    double x0, y0, z0, x1, y1, z1;
    atOrigin->Get(x0, y0, z0, x1, y1, z1);
    Bnd_Box box;
    // A box from 10 to 30 in X with the frame's location at 5 becomes 5 to 25. The bounds read
    // above already include the gap, so the new box needs none.
    box.Update(x0 - local.X(), y0 - local.Y(), z0 - local.Z(), x1 - local.X(), y1 - local.Y(), z1 - local.Z());
    return box;
}

} // namespace internal
} // namespace vorna
