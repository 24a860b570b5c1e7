#include "AlgoSplitter_ShellCheck.hxx"

#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Face.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_BoundSortBox2d.hxx>
#include <Bnd_Box2d.hxx>
#include <Bnd_HArray1OfBox2d.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// Faces with at most this many wires are checked whole: the pairwise tests cost little.
constexpr int THE_WHOLE_FACE_WIRES = 4;

// Share of a wire's parameter box by which it is enlarged before boxes are compared, so that
// wires that touch within their tolerances are still tested as a pair.
constexpr double THE_BOX_MARGIN_SHARE = 1e-6;

bool IsNoError(const BRepCheck_ListOfStatus& statuses)
{
    for (BRepCheck_ListOfStatus::Iterator it(statuses); it.More(); it.Next()) {
        if (it.Value() != BRepCheck_NoError) {
            return false;
        }
    }
    return true;
}

// A new face on the face's surface holding the given wires (the face's own shapes are not
// touched: the new face only refers to them).
TopoDS_Face FaceWith(const TopoDS_Face& face, const std::vector<TopoDS_Shape>& wires)
{
    TopoDS_Builder builder;
    TopoDS_Shape result = face.EmptyCopied();
    for (const TopoDS_Shape& wire : wires) {
        builder.Add(result, wire);
    }
    return TopoDS::Face(result);
}

// The wire's parameter box on the face, enlarged by its edges' largest tolerance and a
// share of its size.
Bnd_Box2d WireBox(const TopoDS_Face& face, const TopoDS_Wire& wire)
{
    Bnd_Box2d box;
    BRepTools::AddUVBounds(face, wire, box);
    double tolerance = 0.0;
    for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) {
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    }
    if (!box.IsVoid()) {
        double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
        box.Get(u0, v0, u1, v1);
        box.Enlarge(tolerance + THE_BOX_MARGIN_SHARE * std::hypot(u1 - u0, v1 - v0));
    }
    return box;
}

// The intersection, nesting and orientation tests of OCCT's face check on the face.
bool WiresAgree(const TopoDS_Face& face)
{
    BRepCheck_Face check(face);
    return check.IntersectWires() == BRepCheck_NoError && check.ClassifyWires() == BRepCheck_NoError &&
           check.OrientationOfWires() == BRepCheck_NoError;
}

// True when every edge that bounds two faces of the shell is used in opposite directions by
// them, so that the faces' normals agree across it. One pass over the faces' edges (the
// pairwise search of OCCT's own orientation check grows quadratically on large faces).
// Seams (an edge used twice by one face) and edges of more than two faces are left to the
// closedness and connexity checks.
bool AreFacesOrientedAlike(const TopoDS_Shape& shell)
{
    struct Use
    {
        int Face = 0;
        TopAbs_Orientation Orientation = TopAbs_FORWARD;
    };
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<Use>, TopTools_ShapeMapHasher> uses;
    int index = 0;
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next(), ++index) {
        for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
            const TopAbs_Orientation o = e.Current().Orientation();
            if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) {
                continue;
            }
            const int at = uses.FindIndex(e.Current());
            std::vector<Use>& list =
                at > 0 ? uses.ChangeFromIndex(at) : uses.ChangeFromIndex(uses.Add(e.Current(), {}));
            list.push_back({index, o});
        }
    }
    for (int i = 1; i <= uses.Extent(); ++i) {
        const std::vector<Use>& list = uses.FindFromIndex(i);
        if (list.size() == 2 && list[0].Face != list[1].Face && list[0].Orientation == list[1].Orientation) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsValidFace(const TopoDS_Face& face)
{
    std::vector<TopoDS_Shape> wires;
    bool onlyWires = true;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
        onlyWires = onlyWires && it.Value().ShapeType() == TopAbs_WIRE;
        wires.push_back(it.Value());
    }
    const TopoDS_Wire outer = onlyWires ? BRepTools::OuterWire(face) : TopoDS_Wire();
    if (static_cast<int>(wires.size()) <= THE_WHOLE_FACE_WIRES || outer.IsNull()) {
        return BRepCheck_Analyzer(face, true).IsValid();
    }
    const auto outerAt =
        std::find_if(wires.begin(), wires.end(), [&](const TopoDS_Shape& w) { return w.IsSame(outer); });
    if (outerAt == wires.end()) {
        return BRepCheck_Analyzer(face, true).IsValid();
    }
    const TopoDS_Shape outerWire = *outerAt;
    wires.erase(outerAt);

    // Each inner wire with the outer one: every edge, vertex and wire in the face's context,
    // and the inner wire against the outer one.
    Handle(Bnd_HArray1OfBox2d) boxes = new Bnd_HArray1OfBox2d(1, static_cast<int>(wires.size()));
    Bnd_Box2d all;
    for (size_t i = 0; i < wires.size(); ++i) {
        if (!BRepCheck_Analyzer(FaceWith(face, {outerWire, wires[i]}), true).IsValid()) {
            return false;
        }
        const Bnd_Box2d box = WireBox(face, TopoDS::Wire(wires[i]));
        if (box.IsVoid()) {
            return BRepCheck_Analyzer(face, true).IsValid();
        }
        boxes->SetValue(static_cast<int>(i) + 1, box);
        all.Add(box);
    }

    // Pairs of inner wires whose boxes meet: they may cross or lie one inside the other.
    Bnd_BoundSortBox2d sorter;
    sorter.Initialize(all, boxes);
    for (int i = 1; i <= boxes->Length(); ++i) {
        const TColStd_ListOfInteger& near = sorter.Compare(boxes->Value(i));
        for (TColStd_ListOfInteger::Iterator j(near); j.More(); j.Next()) {
            if (j.Value() > i && !WiresAgree(FaceWith(face, {outerWire, wires[static_cast<size_t>(i - 1)],
                                                             wires[static_cast<size_t>(j.Value() - 1)]}))) {
                return false;
            }
        }
    }
    return true;
}

bool IsValidShell(const TopoDS_Shape& shell)
{
    if (shell.IsNull()) {
        return false;
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shell, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (!IsValidFace(TopoDS::Face(faces(i)))) {
            return false;
        }
    }
    TopTools_IndexedMapOfShape shells;
    TopExp::MapShapes(shell, TopAbs_SHELL, shells);
    for (int i = 1; i <= shells.Extent(); ++i) {
        Handle(BRepCheck_Shell) check = new BRepCheck_Shell(TopoDS::Shell(shells(i)));
        if (!IsNoError(check->Status()) || check->Closed() != BRepCheck_NoError || !AreFacesOrientedAlike(shells(i))) {
            return false;
        }
    }
    return true;
}

} // namespace internal
} // namespace vorna
