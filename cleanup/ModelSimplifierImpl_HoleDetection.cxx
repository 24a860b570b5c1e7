// Hole detection on a shell: an inner wire of a face is a hole when every edge of it
// that has a neighbouring face meets that face at a convex angle of at least 0.1 rad at
// all three samples along the edge (the mouth of a drilled hole or of a pocket); a hole
// through the edge between two faces shows as a pair of notches in their outer loops.
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include "ModelSimplifierImpl_CommonEdgeDihedralAngles.hxx"
#include "ModelSimplifierImpl_NotchFinder.hxx"
#include "ModelSimplifierImpl_OpenHolePatches.hxx"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// The smallest dihedral angle that counts as a convex rim edge, radians.
constexpr double THE_CONVEX_ANGLE = 0.1;

} // namespace

void ModelSimplifierImpl_ShellHoleRemover::DetectHoles(const TopoDS_Shape& shell,
                                                       const AlgoTopo_EdgeFaceIncidenceMap& incidence)
{
    BRep_Builder builder;
    ModelSimplifierImpl_NotchMap notches;
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        if (!outer.IsNull()) {
            std::vector<TopoDS_Wire> found = ModelSimplifierImpl_NotchFinder().FindNotchWires(face);
            if (notches.Contains(face)) {
                notches.ChangeFromKey(face) = std::move(found);
            } else {
                notches.Add(face, found);
            }
        }
        for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
            if (wires.Value().ShapeType() != TopAbs_WIRE || wires.Value().IsSame(outer)) {
                continue;
            }
            const TopoDS_Wire& wire = TopoDS::Wire(wires.Value());
            // The angles are taken on a copy of the face that holds this wire alone (same
            // surface, location and orientation): the angle routine looks the edge up
            // among the face's edges, which on a plate with thousands of holes would make
            // the detection quadratic.
            TopoDS_Face probe = TopoDS::Face(face.EmptyCopied());
            builder.Add(probe, wire);
            bool allConvex = true;
            bool hasEdge = false;
            TopoDS_Face wallFace;
            for (TopExp_Explorer edges(wire, TopAbs_EDGE); edges.More() && allConvex; edges.Next()) {
                hasEdge = true;
                const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
                const TopoDS_Face other = incidence.FindSecondIncidentFace(edge, face);
                if (other.IsNull()) {
                    continue; // a free edge: nothing to compare with
                }
                wallFace = other;
                for (double angle : CommonEdgeDihedralAngles(probe, other, edge)) {
                    // An angle that is not a number counts as below.
                    if (!(angle >= THE_CONVEX_ANGLE)) {
                        allConvex = false;
                        break;
                    }
                }
            }
            if (!allConvex || !hasEdge) {
                continue;
            }
            // The cap: the face's surface bounded by the rim, on an empty copy of the
            // face (a new face; the source face is not touched).
            TopoDS_Face cap = TopoDS::Face(face.EmptyCopied());
            builder.Add(cap, wire.Reversed());
            AddHoleRecord(wire, face, wallFace, {cap});
        }
    }

    // A notch pair is a hole whose wall is the face across the notch.
    for (const ModelSimplifierImpl_OpenHolePatch& patch : BuildOpenHolePatches(notches)) {
        for (TopExp_Explorer edges(patch.NotchWire, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Face wall = incidence.FindSecondIncidentFace(TopoDS::Edge(edges.Current()), patch.Face);
            if (!wall.IsNull()) {
                AddHoleRecord(patch.Loop, patch.Face, wall, patch.PatchFaces);
                break;
            }
        }
    }
}

} // namespace internal
} // namespace vorna
