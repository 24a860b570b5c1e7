/*
 * Answers identity and orientation questions about shapes and builds the faces that close
 * openings. FindChild reports how a child is stored in its parent, and OrientAgainstWire relies on
 * that to turn the faces built by both MakeOrientedFace overloads. EdgeOrientationInFace asks the
 * current AlgoSplitter_QueryCache when there is one and scans the face otherwise; the other
 * functions work from their arguments alone.
 */
#include "AlgoSplitter_Topology.hxx"

#include "AlgoSplitter_QueryCache.hxx"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass3d.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

namespace vorna {
namespace internal {

bool HasSubshape(const TopoDS_Shape& shape, const TopoDS_Shape& sub)
{
    if (shape.IsNull() || sub.IsNull()) {
        return false;
    }
    // The explorer also yields the root when it is of the searched kind, so a shape counts as its
    // own subshape here.
    for (TopExp_Explorer it(shape, sub.ShapeType()); it.More(); it.Next()) {
        if (it.Current().IsSame(sub)) {
            return true;
        }
    }
    return false;
}

TopoDS_Shape FindChild(const TopoDS_Shape& parent, const TopoDS_Shape& child)
{
    if (parent.IsNull() || child.IsNull()) {
        return TopoDS_Shape();
    }
    // The flags leave the parent's orientation out and compose its location. Without the location,
    // IsSame would miss a child taken from a moved parent.
    for (TopoDS_Iterator it(parent, false, true); it.More(); it.Next()) {
        if (it.Value().IsSame(child)) {
            return it.Value();
        }
    }
    return TopoDS_Shape();
}

namespace {

// Reverses the face when its copy of the wire runs as the given wire does.
TopoDS_Face OrientAgainstWire(const TopoDS_Face& face, const TopoDS_Wire& wire)
{
    if (face.IsNull()) {
        return face;
    }
    // The stored orientation shows whether the maker kept or turned the wire. A FORWARD wire found
    // FORWARD makes the face reversed, so that the wire read through it runs backwards; found
    // REVERSED, it already does. A face that does not hold the wire is returned as built.
    const TopoDS_Shape inFace = FindChild(face, wire);
    if (!inFace.IsNull() && inFace.Orientation() == wire.Orientation()) {
        return TopoDS::Face(face.Oriented(TopAbs::Reverse(face.Orientation())));
    }
    return face;
}

} // namespace

TopoDS_Face MakeOrientedFace(const Handle(Geom_Surface)& surface, const TopoDS_Wire& wire)
{
    if (surface.IsNull() || wire.IsNull()) {
        return TopoDS_Face();
    }
    // The last argument lets the maker turn the wire so that the face covers the bounded side,
    // which is why the orientation can only be settled afterwards.
    BRepBuilderAPI_MakeFace maker(surface, wire, true);
    if (!maker.IsDone()) {
        return TopoDS_Face();
    }
    return OrientAgainstWire(maker.Face(), wire);
}

TopoDS_Face MakeOrientedFace(const TopoDS_Wire& wire)
{
    if (wire.IsNull()) {
        return TopoDS_Face();
    }
    // Here the flag means planes only, so the maker fails on a non-planar wire instead of looking
    // for another surface.
    BRepBuilderAPI_MakeFace maker(wire, true);
    if (!maker.IsDone()) {
        return TopoDS_Face();
    }
    return OrientAgainstWire(maker.Face(), wire);
}

bool HaveSameChildren(const TopoDS_Shape& first, const TopoDS_Shape& second)
{
    if (first.IsNull() || second.IsNull()) {
        return first.IsNull() && second.IsNull();
    }
    // Counts go up for the first shape and down for the second, and must end at zero. Children A,
    // A, B against A, B, B leave A at 1 and B at -1, so the shapes differ although they hold the
    // same set.
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> counts;
    for (TopoDS_Iterator it(first); it.More(); it.Next()) {
        if (int* count = counts.ChangeSeek(it.Value())) {
            ++*count;
        } else {
            counts.Bind(it.Value(), 1);
        }
    }
    for (TopoDS_Iterator it(second); it.More(); it.Next()) {
        int* count = counts.ChangeSeek(it.Value());
        if (count == nullptr) {
            return false;
        }
        --*count;
    }
    for (NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>::Iterator it(counts); it.More(); it.Next()) {
        if (it.Value() != 0) {
            return false;
        }
    }
    return true;
}

TopAbs_Orientation EdgeOrientationInFace(const TopoDS_Edge& edge, const TopoDS_Face& face)
{
    if (AlgoSplitter_QueryCache* cache = AlgoSplitter_QueryCache::Current()) {
        return cache->EdgeOrientation(edge, face);
    }
    // The explorer composes the face's orientation into its edges; without this step a REVERSED
    // face would report its edges flipped. A seam occurs twice with opposite orientations, and the
    // first one met is returned.
    const TopoDS_Shape forward = face.Oriented(TopAbs_FORWARD);
    for (TopExp_Explorer it(forward, TopAbs_EDGE); it.More(); it.Next()) {
        if (it.Current().IsSame(edge)) {
            return it.Current().Orientation();
        }
    }
    return TopAbs_EXTERNAL;
}

TopoDS_Shape OuterShellOfSolid(const TopoDS_Shape& solid)
{
    // A compound or a bare shell also gives null, so SplittableOuterShell refuses those as well.
    if (solid.IsNull() || solid.ShapeType() != TopAbs_SOLID) {
        return TopoDS_Shape();
    }
    TopoDS_Shape first;
    int shells = 0;
    for (TopoDS_Iterator it(solid); it.More(); it.Next()) {
        if (it.Value().ShapeType() == TopAbs_SHELL) {
            if (shells++ == 0) {
                first = it.Value();
            }
        }
    }
    // One shell needs no classification, and with none `first` is still null.
    if (shells <= 1) {
        return first;
    }
    const TopoDS_Shell outer = BRepClass3d::OuterShell(TopoDS::Solid(solid));
    // If the classifier names no outer shell, the first child stands in, so a solid with shells
    // never yields null here.
    return outer.IsNull() ? first : TopoDS_Shape(outer);
}

} // namespace internal
} // namespace vorna
