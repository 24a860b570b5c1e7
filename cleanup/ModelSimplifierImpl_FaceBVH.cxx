// Face records of every face occurrence and the one triangle hierarchy over them.
#include "ModelSimplifierImpl_FaceBVH.hxx"

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_CollectingVisitor.hxx"
#include "ModelSimplifierImpl_ReadingMesh.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Part.hxx>

#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfOrientedShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// Triangle boxes are widened by this fraction of the model's diagonal.
constexpr double THE_RELATIVE_BOX_GAP = 1e-7;

bool IsFinite(const gp_Trsf& trsf)
{
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 4; ++col) {
            if (!std::isfinite(trsf.Value(row, col))) {
                return false;
            }
        }
    }
    return true;
}

// Collects the records of every face occurrence in two passes. The model walk, on this
// thread, asks the tool about each body of each occurrence in the model's order (refused
// bodies go to the tool's list) and notes, once per body shape, whether its geometry is
// finite and which of its shells are closed. The records of the occurrences are then made
// on several threads when the tool allows it, each occurrence into its own list, and
// appended in the walk's order, which also numbers the face occurrences: the records are
// the same, in the same order, on any number of threads.
class FaceCollector : public ModelSimplifierImpl_CollectingVisitor
{
public:
    explicit FaceCollector(ModelSimplifierImpl_InternalFacesRemoverTool& tool)
        : myTool(tool), myFaceOccurrences(1, new NCollection_IncAllocator())
    {
    }

    // Every body that gave records, once, in the order met.
    std::vector<TopoDS_Shape> Bodies;

    // Makes the records of the occurrences walked and appends them to the tool's.
    void MakeRecords()
    {
        std::vector<std::vector<ModelSimplifierImpl_FaceRecord>> records(myOccurrences.size());
        AdvancedGeomImpl_ParallelFor(myTool.AllowConcurrency, myOccurrences.size(),
                                     [&](std::size_t i) { records[i] = OccurrenceRecords(myOccurrences[i]); });
        std::size_t total = 0;
        for (const std::vector<ModelSimplifierImpl_FaceRecord>& list : records) {
            total += list.size();
        }
        if (total > 0) {
            myFaceOccurrences.ReSize(static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
        }
        for (std::vector<ModelSimplifierImpl_FaceRecord>& list : records) {
            for (ModelSimplifierImpl_FaceRecord& record : list) {
                if (const int* known = myFaceOccurrences.Seek(record.LocatedFace)) {
                    record.FaceOccurrence = *known;
                } else {
                    record.FaceOccurrence = myFaceOccurrences.Extent();
                    myFaceOccurrences.Bind(record.LocatedFace, record.FaceOccurrence);
                }
                myTool.Records.push_back(std::move(record));
            }
            list = std::vector<ModelSimplifierImpl_FaceRecord>();
        }
        myOccurrences.clear();
    }

protected:
    void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) override
    {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (brep.IsNull()) {
            return;
        }
        Occurrence occurrence;
        occurrence.Trsf = trsf.ToOCC();
        occurrence.Placement = trsf.ToLocation();
        for (const ModelData_Body& body : brep.Get()) {
            // A body with non-finite geometry cannot be meshed: it is neither tested nor an
            // obstacle, and passes through.
            if (!myTool.CanSimplifyShape(body) || !HasFiniteGeometry(body.ToOCC())) {
                myTool.RefusedBodies.Add(body.ToOCC());
                continue;
            }
            const TopoDS_Shape unplaced = body.ToOCC().Located(TopLoc_Location());
            if (myBodies.Add(unplaced)) {
                Bodies.push_back(body.ToOCC());
            }
            occurrence.Bodies.push_back({body.ToOCC(), &ClosedShells(unplaced)});
        }
        if (!occurrence.Bodies.empty()) {
            myOccurrences.push_back(std::move(occurrence));
        }
    }

private:
    // A body of an occurrence, with whether each of its shells is closed (in the order
    // TopExp_Explorer gives them).
    struct PlacedBody
    {
        TopoDS_Shape Shape;
        const std::vector<char>* Closed;
    };
    struct Occurrence
    {
        gp_Trsf Trsf;
        TopLoc_Location Placement;
        std::vector<PlacedBody> Bodies;
    };

    // The records of one occurrence; reads only what the walk prepared.
    static std::vector<ModelSimplifierImpl_FaceRecord> OccurrenceRecords(const Occurrence& occurrence)
    {
        std::vector<ModelSimplifierImpl_FaceRecord> records;
        // Faces met in shells, exactly as the bodies give them.
        TopTools_MapOfOrientedShape inShells;
        for (const PlacedBody& body : occurrence.Bodies) {
            std::size_t index = 0;
            for (TopExp_Explorer shells(body.Shape, TopAbs_SHELL); shells.More(); shells.Next(), ++index) {
                const TopoDS_Shell& shell = TopoDS::Shell(shells.Current());
                const bool closed = (*body.Closed)[index] != 0;
                // Mirrored and scaled placements are valid here: OCCT refuses them in a
                // location only by default.
                const TopoDS_Shell located =
                    TopoDS::Shell(shell.Located(occurrence.Placement * shell.Location(), Standard_False));
                for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
                    const TopoDS_Face& face = TopoDS::Face(faces.Current());
                    if (face.TShape().IsNull()) {
                        continue;
                    }
                    inShells.Add(face);
                    Append(face, occurrence, closed, located, records);
                }
            }
            for (TopExp_Explorer faces(body.Shape, TopAbs_FACE, TopAbs_SHELL); faces.More(); faces.Next()) {
                const TopoDS_Face& face = TopoDS::Face(faces.Current());
                if (!face.TShape().IsNull() && !inShells.Contains(face)) {
                    Append(face, occurrence, false, TopoDS_Shell(), records);
                }
            }
        }
        return records;
    }

    // The finite-geometry check, once per body shape.
    bool HasFiniteGeometry(const TopoDS_Shape& body)
    {
        if (const bool* known = myFinite.Seek(body)) {
            return *known;
        }
        const bool finite = AdvancedGeomImpl_HasFiniteGeometry(body);
        myFinite.Bind(body, finite);
        return finite;
    }

    // Whether each shell of a body is closed, asked once per body of a part placed many
    // times: a placement moves every edge alike and leaves the answer as it is.
    const std::vector<char>& ClosedShells(const TopoDS_Shape& unplacedBody)
    {
        if (const std::vector<char>* known = myClosedShells.Seek(unplacedBody)) {
            return *known;
        }
        std::vector<char> closed;
        for (TopExp_Explorer shells(unplacedBody, TopAbs_SHELL); shells.More(); shells.Next()) {
            closed.push_back(BRep_Tool::IsClosed(shells.Current()) ? 1 : 0);
        }
        myClosedShells.Bind(unplacedBody, closed);
        return myClosedShells.Find(unplacedBody);
    }

    static void Append(const TopoDS_Face& face, const Occurrence& occurrence, bool closed, const TopoDS_Shell& shell,
                       std::vector<ModelSimplifierImpl_FaceRecord>& records)
    {
        ModelSimplifierImpl_FaceRecord record;
        record.Key = MakePlacedFace(face, occurrence.Trsf);
        if (!IsFinite(record.Key.Placement)) {
            // A non-finite location inside the shape: the face is neither tested nor an
            // obstacle, and stays.
            return;
        }
        record.LocatedFace = TopoDS::Face(face.Located(occurrence.Placement * face.Location(), Standard_False));
        record.IsClosed = closed;
        record.LocatedShell = shell;
        records.push_back(std::move(record));
    }

    ModelSimplifierImpl_InternalFacesRemoverTool& myTool;
    TopTools_MapOfShape myBodies;
    std::vector<Occurrence> myOccurrences;
    // One number per face occurrence; its nodes, one per record, are freed at once.
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> myFaceOccurrences;
    NCollection_DataMap<TopoDS_Shape, bool, TopTools_ShapeMapHasher> myFinite;
    // Closed shells by unplaced body. The vectors stay where they are while the map grows:
    // NCollection maps keep their items in nodes.
    NCollection_DataMap<TopoDS_Shape, std::vector<char>, TopTools_ShapeMapHasher> myClosedShells;
};

// Gives every recorded face a triangulation to read (the bodies are meshed on copies, in
// their own frame, several at once when the tool allows it) and returns the diagonal of
// the box of all their placed nodes.
double TriangulateRecords(ModelSimplifierImpl_InternalFacesRemoverTool& tool, const std::vector<TopoDS_Shape>& bodies)
{
    ModelSimplifierImpl_ReadingMesh meshes;
    meshes.Add(bodies, tool.AllowConcurrency);
    Bnd_Box box;
    for (ModelSimplifierImpl_FaceRecord& record : tool.Records) {
        record.Triangulation = meshes.Triangulation(record.LocatedFace);
        if (record.Triangulation.IsNull()) {
            continue;
        }
        const gp_Trsf placement = record.LocatedFace.Location().Transformation();
        for (int i = 1; i <= record.Triangulation->NbNodes(); ++i) {
            const gp_Pnt p = record.Triangulation->Node(i).Transformed(placement);
            if (std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z())) {
                box.Add(p);
            }
        }
    }
    return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

// The triangles of every recorded face, in record order; each record fills its own
// slots, several records at once when the tool allows it.
std::vector<ModelSimplifierImpl_TriangleBVH::Triangle>
GatherTriangles(const ModelSimplifierImpl_InternalFacesRemoverTool& tool)
{
    const std::size_t n = tool.Records.size();
    std::vector<std::size_t> offsets(n + 1, 0);
    for (std::size_t r = 0; r < n; ++r) {
        const Handle(Poly_Triangulation)& mesh = tool.Records[r].Triangulation;
        offsets[r + 1] = offsets[r] + (mesh.IsNull() ? 0 : static_cast<std::size_t>(mesh->NbTriangles()));
    }
    std::vector<ModelSimplifierImpl_TriangleBVH::Triangle> triangles(offsets[n]);
    std::vector<char> kept(offsets[n], 0);
    AdvancedGeomImpl_ParallelFor(tool.AllowConcurrency, n, [&](std::size_t r) {
        const ModelSimplifierImpl_FaceRecord& record = tool.Records[r];
        if (record.Triangulation.IsNull()) {
            return;
        }
        const gp_Trsf placement = record.LocatedFace.Location().Transformation();
        for (int i = 1; i <= record.Triangulation->NbTriangles(); ++i) {
            int nodes[3];
            record.Triangulation->Triangle(i).Get(nodes[0], nodes[1], nodes[2]);
            const bool finite = std::all_of(std::begin(nodes), std::end(nodes), [&](int node) {
                const gp_Pnt p = record.Triangulation->Node(node);
                return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
            });
            if (!finite) {
                continue; // a corrupt node blocks nothing
            }
            const std::size_t slot = offsets[r] + static_cast<std::size_t>(i - 1);
            triangles[slot] = ModelSimplifierImpl_TriangleBVH::MakeTriangle(record.LocatedFace, record.Triangulation,
                                                                            placement, i, record.FaceOccurrence);
            kept[slot] = 1;
        }
    });
    // Corrupt triangles leave gaps: close them, keeping the order.
    std::size_t out = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (kept[i] != 0) {
            triangles[out++] = triangles[i];
        }
    }
    triangles.resize(out);
    return triangles;
}

} // namespace

void PrepareFaceBVH(ModelSimplifierImpl_InternalFacesRemoverTool& tool, const ModelData_Model& model)
{
    tool.Records.clear();
    tool.FaceVisibility.clear();
    tool.RefusedBodies.Clear();
    tool.BVH.reset();
    tool.WorkingModel = model;

    FaceCollector collector(tool);
    model.Accept(collector);
    collector.MakeRecords();
    const double meshDiagonal = TriangulateRecords(tool, collector.Bodies);

    // The model's box sets the scale; a box without size, or at OCCT's infinite size (an
    // unbounded shape), cannot: the box of the meshed faces stands in for it.
    ModelData_Box box;
    ModelAlgo_BoundingBox::Compute(model, box);
    double diagonal = box.IsInfinite() ? 0.0 : box.Diagonal();
    if (!(diagonal > 0.0 && diagonal < Precision::Infinite())) {
        diagonal = meshDiagonal;
    }
    tool.ModelScale = (diagonal > 0.0 && std::isfinite(diagonal)) ? diagonal : 1.0;

    tool.BVH = std::make_unique<ModelSimplifierImpl_TriangleBVH>(THE_RELATIVE_BOX_GAP * tool.ModelScale);
    tool.BVH->Add(GatherTriangles(tool));
    tool.BVH->Build(tool.AllowConcurrency);
}

} // namespace internal
} // namespace vorna
