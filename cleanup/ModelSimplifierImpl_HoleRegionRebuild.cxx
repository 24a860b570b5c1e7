// Rebuild of the kept regions: each becomes a new shell in which the holes it still lists
// are closed, on the host side by dropping the rim wire from the host face, on the wall
// side by the reversed cap. Host faces are edited on copies: the source faces are held
// by the caller's model (and frozen by OCCT inside its shells) and must not change.
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

namespace vorna {
namespace internal {

namespace {

// A copy of `face` (same surface, location, orientation and tolerance; no
// triangulation) without the wires in `dropped`.
TopoDS_Face FaceWithoutWires(const TopoDS_Face& face, const TopTools_MapOfShape& dropped)
{
    BRep_Builder builder;
    TopoDS_Face copy = TopoDS::Face(face.EmptyCopied());
    for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
        if (!dropped.Contains(wires.Value())) {
            builder.Add(copy, wires.Value());
        }
    }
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
            if (!dropped) {
                builder.Add(shell, face);
                continue;
            }
            const TopoDS_Face edited = FaceWithoutWires(face, *dropped);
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
