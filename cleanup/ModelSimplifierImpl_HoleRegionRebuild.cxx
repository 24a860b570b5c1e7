// Rebuild of the kept regions: each becomes a new shell in which the holes it still lists
// are closed, on the host side by dropping the rim wire from the host face, on the wall
// side by the reversed cap; a face with a notch gets a new outer wire in which the notch
// is replaced by the bridging edge. Host faces are edited on copies: the source faces are held
// by the caller's model (and frozen by OCCT inside its shells) and must not change.
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <algorithm>

namespace vorna {
namespace internal {

namespace {

// A copy of `face` (same surface, location, orientation and tolerance; no
// triangulation) without the wires in `dropped`. With patches, the outer wire is
// rebuilt: its edges without those the patches share with it (the notches), plus the
// patches' other edges (the bridging edges), reordered into a loop. Only the copy's
// wire list is built anew; no edge or vertex is modified.
TopoDS_Face EditedFace(const TopoDS_Face& face, const TopTools_MapOfShape& dropped,
                       const std::vector<TopoDS_Face>& patches)
{
    BRep_Builder builder;
    TopoDS_Face copy = TopoDS::Face(face.EmptyCopied());
    const TopoDS_Wire outer = patches.empty() ? TopoDS_Wire() : BRepTools::OuterWire(face);
    for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
        if (!dropped.Contains(wires.Value()) && !wires.Value().IsSame(outer)) {
            builder.Add(copy, wires.Value());
        }
    }
    if (outer.IsNull()) {
        return copy;
    }
    std::vector<TopoDS_Shape> edges;
    for (TopExp_Explorer it(outer, TopAbs_EDGE); it.More(); it.Next()) {
        edges.push_back(it.Current());
    }
    for (const TopoDS_Face& patch : patches) {
        for (TopExp_Explorer it(patch, TopAbs_EDGE); it.More(); it.Next()) {
            const auto found =
                std::find_if(edges.begin(), edges.end(), [&](const TopoDS_Shape& e) { return e.IsSame(it.Current()); });
            if (found != edges.end()) {
                edges.erase(found);
            } else {
                edges.push_back(it.Current());
            }
        }
    }
    Handle(ShapeExtend_WireData) data = new ShapeExtend_WireData();
    for (const TopoDS_Shape& edge : edges) {
        data->Add(TopoDS::Edge(edge));
    }
    ShapeFix_Wire fix;
    fix.Load(data);
    fix.SetFace(copy);
    fix.SetPrecision(1e-7);
    fix.FixReorder();
    TopoDS_Wire rebuilt = fix.WireData()->Wire();
    builder.Add(copy, rebuilt);
    return copy;
}

} // namespace

std::vector<TopoDS_Shape> ModelSimplifierImpl_ShellHoleRemover::RebuildKeptRegions()
{
    BRep_Builder builder;
    myEditedFaces.clear();

    // A kept region that would only be closed by reversed caps of holes whose hosts
    // were removed is the wall of a hole filled from the other side (the through bore
    // of a counterbored hole): it would come back as an inside-out solid of its own, so
    // it is not emitted while another kept region is.
    std::vector<bool> wallOnly(myKeptRegionCount, false);
    std::size_t emitted = 0;
    for (std::size_t i = 0; i < myKeptRegionCount; ++i) {
        if (myRegions[i].IsNull()) {
            continue;
        }
        bool anyHost = false;
        bool anyWall = false;
        for (const ModelSimplifierImpl_ShellHoleRecord* record : myRegionRecords[i]) {
            if (record->PatchFaces.size() != 1) {
                continue;
            }
            if (record->HostRegion == i) {
                anyHost = true;
            } else if (!IsKept(record->HostRegion)) {
                anyWall = true;
            }
        }
        wallOnly[i] = anyWall && !anyHost;
        emitted += wallOnly[i] ? 0 : 1;
    }

    // The patches each host face of a notch pair receives, from every emitted region,
    // whichever side of the record that region is on.
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<TopoDS_Face>, TopTools_ShapeMapHasher> notchPatches;
    for (std::size_t i = 0; i < myKeptRegionCount; ++i) {
        if (myRegions[i].IsNull() || (wallOnly[i] && emitted > 0)) {
            continue;
        }
        for (const ModelSimplifierImpl_ShellHoleRecord* record : myRegionRecords[i]) {
            if (record->PatchFaces.size() != 2 || record->IsDisabled()) {
                continue;
            }
            if (!notchPatches.Contains(record->HostFace)) {
                notchPatches.Add(record->HostFace, {});
            }
            std::vector<TopoDS_Face>& patches = notchPatches.ChangeFromKey(record->HostFace);
            const TopoDS_Face& own = record->PatchFaces.front();
            if (std::none_of(patches.begin(), patches.end(), [&](const TopoDS_Face& p) { return p.IsSame(own); })) {
                patches.push_back(own);
            }
        }
    }

    std::vector<TopoDS_Shape> output;
    for (std::size_t i = 0; i < myKeptRegionCount; ++i) {
        const TopoDS_Shape& region = myRegions[i];
        if (region.IsNull() || (wallOnly[i] && emitted > 0)) {
            continue;
        }
        // The rim wires each host face of this region loses, and the caps it receives.
        NCollection_IndexedDataMap<TopoDS_Shape, TopTools_MapOfShape, TopTools_ShapeMapHasher> droppedWires;
        std::vector<TopoDS_Face> caps;
        for (const ModelSimplifierImpl_ShellHoleRecord* record : myRegionRecords[i]) {
            if (record->PatchFaces.size() != 1 || record->IsDisabled()) {
                continue;
            }
            if (record->HostRegion == i) {
                if (!droppedWires.Contains(record->HostFace)) {
                    droppedWires.Add(record->HostFace, TopTools_MapOfShape());
                }
                droppedWires.ChangeFromKey(record->HostFace).Add(record->Boundary);
            } else {
                caps.push_back(TopoDS::Face(record->PatchFaces.front().Reversed()));
            }
        }

        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (TopExp_Explorer faces(region, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            const TopTools_MapOfShape* dropped = droppedWires.Seek(face);
            const std::vector<TopoDS_Face>* patches = notchPatches.Seek(face);
            if (!dropped && !patches) {
                builder.Add(shell, face);
                continue;
            }
            const TopoDS_Face edited = EditedFace(face, dropped ? *dropped : TopTools_MapOfShape(),
                                                  patches ? *patches : std::vector<TopoDS_Face>());
            myEditedFaces.emplace_back(face, edited);
            builder.Add(shell, edited);
        }
        for (const TopoDS_Face& cap : caps) {
            builder.Add(shell, cap);
        }
        shell.Closed(BRep_Tool::IsClosed(shell));
        output.push_back(shell);
    }
    return output;
}

} // namespace internal
} // namespace vorna
