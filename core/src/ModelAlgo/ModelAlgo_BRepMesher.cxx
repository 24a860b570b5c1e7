// Meshing of a body copy with OCCT's incremental mesher, gathered into oriented
// triangle sets.
#include <ModelAlgo/ModelAlgo_BRepMesher.hxx>

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace vorna {

namespace {

struct MeshSettings
{
    // A fraction of the edge size rather than a length, because Compute asks for relative
    // deflection.
    double Deflection;
    // In radians, between neighbouring segments.
    double Angle;
};

MeshSettings SettingsOf(ModelAlgo_BRepMesherParameters::Granularity granularity)
{
    // An unknown value is treated as Medium.
    switch (granularity) {
    case ModelAlgo_BRepMesherParameters::Coarse: return {0.02, 0.5};
    case ModelAlgo_BRepMesherParameters::Fine: return {0.001, 0.1};
    case ModelAlgo_BRepMesherParameters::Medium:
    default: return {0.005, 0.25};
    }
}

bool IsFinite(const gp_Trsf& trsf)
{
    // Three rows of four columns, the last being the translation.
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 4; ++c) {
            if (!std::isfinite(trsf.Value(r, c))) {
                return false;
            }
        }
    }
    return true;
}

// Accumulates the triangles of faces into one set.
class SetBuilder
{
public:
    void AddFace(const TopoDS_Face& face)
    {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
        // A face that got no triangles adds nothing to the set.
        if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
            return;
        }
        // Nodes are stored in the face's local coordinates, so the location has to be applied to
        // each.
        const gp_Trsf trsf = location.Transformation();
        if (!IsFinite(trsf)) {
            throw std::invalid_argument("ModelAlgo_BRepMesher: non-finite face location");
        }
        // Each face numbers its nodes from 1, while the set counts from 0 across the faces
        // gathered so far. With 4 points already present, node 1 becomes index 4. It must be read
        // before the new points are added.
        const int base = static_cast<int>(myPoints.size());
        for (int i = 1; i <= triangulation->NbNodes(); ++i) {
            const gp_Pnt p = triangulation->Node(i).Transformed(trsf);
            if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) {
                throw std::invalid_argument("ModelAlgo_BRepMesher: non-finite mesh node");
            }
            myPoints.emplace_back(p.X(), p.Y(), p.Z());
        }
        // Triangles follow the surface, not the face. On a reversed face 1, 2, 3 becomes 1, 3, 2,
        // so that the winding agrees with the face's side.
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= triangulation->NbTriangles(); ++i) {
            int n1 = 0, n2 = 0, n3 = 0;
            triangulation->Triangle(i).Get(n1, n2, n3);
            if (reversed) {
                std::swap(n2, n3);
            }
            myIndices.push_back(base + n1 - 1);
            myIndices.push_back(base + n2 - 1);
            myIndices.push_back(base + n3 - 1);
        }
    }

    // Turns what was gathered into one set and empties the buffers even when nothing is listed, so
    // the builder can start on the next group.
    void Flush(ModelData_PolyShapeList& list)
    {
        if (!myIndices.empty()) {
            ModelData_IndexedTriangleSet set;
            set.AddCoordinates(myPoints.data(), myPoints.size(), myIndices.data(), myIndices.size());
            set.Merge();
            // Asked after Merge, so that a set left without faces is not listed.
            if (set.NumberOfFaces() > 0) {
                list.Append(set);
            }
        }
        myPoints.clear();
        myIndices.clear();
    }

private:
    std::vector<ModelData_Point> myPoints;
    std::vector<int> myIndices;
};

} // namespace

// Meshes once, then groups the triangles: one set for each face, or one for each shell when
// PerShell is on. Faces without triangles give no set.
ModelData_PolyShapeList ModelAlgo_BRepMesher::Compute(const ModelData_Body& body) const
{
    if (body.IsNull()) {
        throw std::invalid_argument("ModelAlgo_BRepMesher::Compute: null body");
    }
    // A copy, so that the body's faces keep the triangulations they had (or none).
    const TopoDS_Shape shape = BRepBuilderAPI_Copy(body.ToOCC(), /*copyGeom*/ true, /*copyMesh*/ false).Shape();
    const MeshSettings settings = SettingsOf(myParameters.GetGranularity());
    // Meshes on construction and leaves the triangulations on the copy's faces, where AddFace
    // reads them; it must therefore come before the loops.
    BRepMesh_IncrementalMesh mesher(shape, settings.Deflection, /*isRelative*/ true, settings.Angle,
                                    /*inParallel*/ false);

    ModelData_PolyShapeList list;
    SetBuilder builder;
    if (!myParameters.PerShell()) {
        for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
            builder.AddFace(TopoDS::Face(faces.Current()));
            builder.Flush(list);
        }
        return list;
    }
    // Flushing after the inner loop, not inside it, is what joins a shell's faces into one set.
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next()) {
        for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
            builder.AddFace(TopoDS::Face(faces.Current()));
        }
        builder.Flush(list);
    }
    // The third argument skips faces inside shells, which were gathered above. The loose faces
    // that remain share one last set.
    for (TopExp_Explorer faces(shape, TopAbs_FACE, TopAbs_SHELL); faces.More(); faces.Next()) {
        builder.AddFace(TopoDS::Face(faces.Current()));
    }
    builder.Flush(list);
    return list;
}

} // namespace vorna
