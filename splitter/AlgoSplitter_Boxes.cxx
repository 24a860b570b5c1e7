#include "AlgoSplitter_Boxes.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_QueryCache.hxx"
#include "AlgoSplitter_SameSurface.hxx"

#include <BRepBndLib.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

namespace vorna {
namespace internal {

bool IsBoxInside(const Bnd_Box& outer, const Bnd_Box& inner)
{
    if (outer.IsVoid() || inner.IsVoid() || outer.IsOpen() || inner.IsOpen()) {
        return false;
    }
    double oxMin, oyMin, ozMin, oxMax, oyMax, ozMax;
    double ixMin, iyMin, izMin, ixMax, iyMax, izMax;
    outer.Get(oxMin, oyMin, ozMin, oxMax, oyMax, ozMax);
    inner.Get(ixMin, iyMin, izMin, ixMax, iyMax, izMax);
    const double tol = SplitterLengthTolerance();
    return ixMin >= oxMin - tol && oxMax + tol >= ixMax    //
           && iyMin >= oyMin - tol && oyMax + tol >= iyMax //
           && izMin >= ozMin - tol && ozMax + tol >= izMax;
}

Bnd_Box TransformedShapeBox(const TopoDS_Shape& shape, const gp_Ax3& frame)
{
    Bnd_Box box;
    if (shape.IsNull()) {
        return box;
    }
    if (AlgoSplitter_QueryCache* cache = AlgoSplitter_QueryCache::Current()) {
        return cache->FrameBox(shape, frame);
    }
    // gp_Trsf takes only rigid motions: an indirect frame would make a reflection matrix
    // with a positive scale, which OCCT does not expect.
    const gp_Ax3 direct = frame.Direct() ? frame : gp_Ax3(frame.Location(), frame.Direction(), frame.XDirection());
    gp_Trsf toFrame;
    toFrame.SetTransformation(direct);
    // Moving the shape by a location gives the same exact geometry as a transformed copy,
    // without copying it.
    BRepBndLib::Add(shape.Moved(TopLoc_Location(toFrame)), box, false);
    return box;
}

} // namespace internal
} // namespace vorna
