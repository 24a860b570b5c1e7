// Rebuild of a part without its invisible faces.
#include "ModelSimplifierImpl_InvisibleFaceFilter.hxx"

#include "ModelSimplifierImpl_PassMeshesThrough.hxx"

#include "ModelSimplifierImpl_MakeShellsFromFaces.hxx"
#include "ModelSimplifierImpl_SubshapeAttributes.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>

#include <utility>

namespace vorna {
namespace internal {

namespace {

} // namespace

// Rebuilds a part body by body, putting the stored predicate to the faces of each body that is not
// passed through. Process sends every shell of such a body to FilterShell, which collects the kept
// faces and the border edges in one pass and lets MakeShellsFromFaces regroup what is left. The
// removal counts then decide whether Process reuses the source body or replaces it with new
// shapes, copying attributes as it goes when the source has them. The set of refused bodies is
// held by plain pointer, so it must outlive the filter.
ModelSimplifierImpl_InvisibleFaceFilter::ModelSimplifierImpl_InvisibleFaceFilter(
    FacePredicate isKept, const TopTools_MapOfShape* refusedBodies)
    : myIsKept(std::move(isKept)), myRefusedBodies(refusedBodies)
{
}

ModelSimplifierImpl_InvisibleFaceFilter::ShellResult
ModelSimplifierImpl_InvisibleFaceFilter::FilterShell(const TopoDS_Shape& shell, const gp_Trsf& trsf) const
{
    ShellResult result;
    BRep_Builder builder;
    TopoDS_Compound kept;
    builder.MakeCompound(kept);
    // Edges met an odd number of times over all faces: the border of the whole shell.
    TopTools_MapOfShape border;
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (myIsKept(face, trsf)) {
            builder.Add(kept, face);
        } else {
            ++result.Removed;
        }
        // Rejected faces are counted too, so the border is that of the shell before removal: an
        // edge of three faces remains a stop edge even when one of them goes.
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            // The map ignores orientation, so each meeting toggles the edge. An edge of two faces
            // is added, then removed; one of three faces is added, removed and added again, and
            // stays.
            if (!border.Remove(edges.Current())) {
                border.Add(edges.Current());
            }
        }
    }
    // Built on the kept faces only, after the loop has collected them, so that regrouping cannot
    // step onto a removed face.
    const AlgoTopo_EdgeFaceIncidenceMap incidence(kept);
    result.Shells = MakeShellsFromFaces(kept, incidence, &border);
    return result;
}

ModelData_Part ModelSimplifierImpl_InvisibleFaceFilter::Process(const ModelData_Part& source,
                                                                const ModelData_Transformation& trsf)
{
    ModelData_Part result;
    const ModelData_BRepRepresentation brep = source.BRepRepresentation();
    if (brep.IsNull()) {
        // A mesh-only part has no faces to remove: its meshes pass through.
        PassMeshesThrough(source, result);
        return result;
    }
    const bool hasAttributes = brep.HasSubshapes();
    ModelData_BRepRepresentation rebuilt;
    BRep_Builder builder;

    // The body is the same shape on both sides, so it serves as source and target of the attribute
    // copy.
    const auto addUnchanged = [&](const ModelData_Body& body) {
        rebuilt.Add(body);
        if (hasAttributes) {
            CopySubshapeAttributes(brep, body, rebuilt, body, ModelData_NextShapeType(body.Type()));
        }
    };
    // The regrouped shells are new shapes: each one receives the attributes of the whole body,
    // while those of its faces are looked up through the source shell.
    const auto addShells = [&](const ModelData_Body& body, const TopoDS_Shape& sourceShell,
                               const std::vector<TopoDS_Shape>& shells) {
        for (const TopoDS_Shape& shell : shells) {
            const ModelData_Shape added(shell);
            rebuilt.Add(added);
            if (hasAttributes) {
                CopyShapeAttributes(brep, body, rebuilt, added);
                CopySubshapeAttributes(brep, ModelData_Shape(sourceShell), rebuilt, added, ModelData_ST_Face);
            }
        }
    };

    for (const ModelData_Body& body : brep.Get()) {
        const ModelData_BodyType type = body.BodyType();
        const bool refused = myRefusedBodies && myRefusedBodies->Contains(body.ToOCC());
        if (type == ModelData_BT_Wireframe || type == ModelData_BT_Acorn || refused) {
            addUnchanged(body);
            continue;
        }
        // Each result is kept beside its source shell, which is needed later for reuse in the
        // solid and for copying attributes.
        std::vector<std::pair<TopoDS_Shape, ShellResult>> filtered;
        bool anyRemoved = false;
        for (TopExp_Explorer shells(body.ToOCC(), TopAbs_SHELL); shells.More(); shells.Next()) {
            filtered.emplace_back(shells.Current(), FilterShell(shells.Current(), trsf.ToOCC()));
            anyRemoved = anyRemoved || filtered.back().second.Removed > 0;
        }
        if (type == ModelData_BT_Solid) {
            if (!anyRemoved) {
                // Nothing lost: the solid stays exactly as it was, cavities included.
                addUnchanged(body);
                continue;
            }
            // The shells that lost nothing stay together in one solid.
            TopoDS_Solid solid;
            bool hasSolid = false;
            for (const auto& item : filtered) {
                // The source shell itself is reused, not its regrouped copy. With an outer shell
                // and two cavities of which one loses a face, the outer shell and the other cavity
                // share the solid. A shell without faces is left out.
                if (item.second.Removed == 0 && !item.second.Shells.empty()) {
                    // Made on first need, so that a solid whose shells all lost faces adds no
                    // empty solid.
                    if (!hasSolid) {
                        builder.MakeSolid(solid);
                        hasSolid = true;
                    }
                    builder.Add(solid, item.first);
                }
            }
            if (hasSolid) {
                const ModelData_Shape added(solid);
                rebuilt.Add(added);
                if (hasAttributes) {
                    CopySubshapeAttributes(brep, body, rebuilt, added, ModelData_ST_Shell);
                }
            }
            for (const auto& item : filtered) {
                if (item.second.Removed > 0) {
                    // A shell that lost all its faces has an empty list here and so disappears.
                    addShells(body, item.first, item.second.Shells);
                }
            }
            continue;
        }
        std::vector<TopoDS_Face> freeFaces;
        // Faces inside shells are skipped: FilterShell has already asked about them, and they
        // would otherwise be added twice.
        for (TopExp_Explorer faces(body.ToOCC(), TopAbs_FACE, TopAbs_SHELL); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            if (myIsKept(face, trsf.ToOCC())) {
                freeFaces.push_back(face);
            } else {
                anyRemoved = true;
            }
        }
        // Tested only after the free faces, since losing one of them also changes the body.
        if (!anyRemoved) {
            // Nothing lost: the body stays as it was (its solids stay solids).
            addUnchanged(body);
            continue;
        }
        // Once anything is lost, the shells that lost nothing are regrouped as well.
        for (const auto& item : filtered) {
            addShells(body, item.first, item.second.Shells);
        }
        for (const TopoDS_Face& face : freeFaces) {
            const ModelData_Shape added(face);
            rebuilt.Add(added);
            if (hasAttributes) {
                CopySubshapeAttributes(brep, added, rebuilt, added, ModelData_ST_Wire);
            }
        }
    }
    // Added even when no body survived, so the part then carries an empty B-rep.
    result.AddRepresentation(rebuilt);
    return result;
}

} // namespace internal
} // namespace vorna
