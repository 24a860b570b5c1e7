// Triangulations for reading: faces without one are meshed on a copy of their shape with
// the core's incremental mesh triangulator, and the copy's triangulations are kept in a
// map keyed by the faces read. A pipeline run's store in scope lends the triangulations of
// shapes met before and keeps those made here.
#include "ModelSimplifierImpl_ReadingMesh.hxx"

#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelSimplifierImpl_ReadingMeshStore.hxx"

#include <Base/Base_IncrementalMeshTriangulator.hxx>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <limits>
#include <memory>
#include <utility>

namespace vorna {
namespace internal {

namespace {

// Mesh settings: a linear deflection relative to the edge size, no cap on the element
// size, a right angle as angular deflection and a tiny smallest element: enough to
// sample the face and to cast rays against it.
constexpr double THE_LINEAR_DEFLECTION = 0.01;
constexpr double THE_ANGULAR_DEFLECTION = 1.5707963267948966;
constexpr double THE_MIN_SIZE = 1e-7;

using TriangulationMap = NCollection_DataMap<TopoDS_Shape, Handle(Poly_Triangulation), TopTools_ShapeMapHasher>;
using Entries = ModelSimplifierImpl_ReadingMeshStore::Entries;

// The key of every occurrence of a face: its topology, without location or orientation.
TopoDS_Shape KeyOf(const TopoDS_Shape& face)
{
    return face.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
}

// The triangulations of every face of `shape`: the faces' own, or ones made on a copy of
// the shape, its faces meshed in parallel when `inParallel` (the mesher's result does not
// depend on it). What it gives depends on the shape alone, never on what was meshed
// before, so that triangulations kept from one reader serve another exactly as it would
// have made them. Only reads `shape`.
Entries MeshForReading(const TopoDS_Shape& shape, bool inParallel)
{
    Entries entries;
    if (shape.IsNull()) {
        return entries;
    }
    // The shape in its own frame: its location plays no part in the mesh.
    const TopoDS_Shape bare = shape.Located(TopLoc_Location());
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(bare, TopAbs_FACE, faces);
    TopTools_MapOfShape seen;
    std::vector<TopoDS_Face> toMesh;
    for (int i = 1; i <= faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(faces(i));
        const TopoDS_Shape key = KeyOf(face);
        if (!seen.Add(key)) {
            continue;
        }
        TopLoc_Location location;
        const Handle(Poly_Triangulation) own = BRep_Tool::Triangulation(face, location);
        if (!own.IsNull()) {
            entries.emplace_back(key, own);
        } else {
            toMesh.push_back(face);
        }
    }
    if (toMesh.empty()) {
        return entries;
    }
    // The copy shares the geometry but has its own faces and edges: the mesher writes
    // its triangulations, edge polygons, deflections and flags there. Faces of the copy
    // are meshed together, so neighbours share their edges' discretisation.
    const BRepBuilderAPI_Copy copier(bare, /*copyGeom*/ Standard_False, /*copyMesh*/ Standard_False);
    BRep_Builder builder;
    TopoDS_Compound copies;
    builder.MakeCompound(copies);
    std::vector<TopoDS_Face> copied;
    copied.reserve(toMesh.size());
    for (const TopoDS_Face& face : toMesh) {
        copied.push_back(TopoDS::Face(copier.ModifiedShape(face)));
        builder.Add(copies, copied.back());
    }
    Base_IncrementalMeshTriangulator mesher(copies, THE_LINEAR_DEFLECTION, /*isRelative*/ true,
                                            std::numeric_limits<double>::max(), inParallel, THE_ANGULAR_DEFLECTION,
                                            THE_MIN_SIZE, /*internalVertices*/ true,
                                            /*controlSurfaceDeflection*/ true, /*version*/ 2);
    mesher.Perform();
    for (std::size_t i = 0; i < toMesh.size(); ++i) {
        // The copy's face has the same frame as the face read: BRepBuilderAPI_Copy keeps
        // the surface's own location, so the nodes need no change.
        TopLoc_Location location;
        const Handle(Poly_Triangulation) made = BRep_Tool::Triangulation(copied[i], location);
        if (!made.IsNull() && made->NbTriangles() > 0) {
            entries.emplace_back(KeyOf(toMesh[i]), made);
        }
    }
    return entries;
}

// The first shape added that has a face gives that face's triangulation.
void Merge(TriangulationMap& map, const Entries& entries)
{
    for (const auto& entry : entries) {
        if (!map.IsBound(entry.first)) {
            map.Bind(entry.first, entry.second);
        }
    }
}

} // namespace

void ModelSimplifierImpl_ReadingMesh::Add(const TopoDS_Shape& shape)
{
    Add(std::vector<TopoDS_Shape>{shape}, /*allowConcurrency*/ false);
}

void ModelSimplifierImpl_ReadingMesh::Add(const std::vector<TopoDS_Shape>& shapes, bool allowConcurrency)
{
    // The run's store, when this thread has one: looked up at each call, so that only the
    // thread that opened its scope ever reaches it, and only outside the parallel loop.
    ModelSimplifierImpl_ReadingMeshStore* store = ModelSimplifierImpl_ReadingMeshStore::Current();
    std::vector<std::shared_ptr<const Entries>> slots;
    std::vector<TopoDS_Shape> added;
    std::vector<std::size_t> missing;
    for (const TopoDS_Shape& shape : shapes) {
        if (!shape.IsNull() && myShapes.Add(shape.Located(TopLoc_Location()))) {
            added.push_back(shape);
            slots.push_back(store != nullptr ? store->Find(shape) : nullptr);
            if (!slots.back()) {
                missing.push_back(added.size() - 1);
            }
        }
    }
    // Each missing shape is meshed into its own slot; the maps are filled after the loop,
    // on this thread.
    AdvancedGeomImpl_ParallelFor(allowConcurrency, missing.size(), [&](std::size_t i) {
        const std::size_t slot = missing[i];
        slots[slot] = std::make_shared<const Entries>(MeshForReading(added[slot], allowConcurrency));
    });
    for (std::size_t i = 0; i < added.size(); ++i) {
        Merge(myTriangulations, *slots[i]);
    }
    if (store != nullptr) {
        for (const std::size_t slot : missing) {
            store->Bind(added[slot], slots[slot]);
        }
    }
}

Handle(Poly_Triangulation) ModelSimplifierImpl_ReadingMesh::Triangulation(const TopoDS_Face& face) const
{
    const Handle(Poly_Triangulation)* found = myTriangulations.Seek(KeyOf(face));
    return found != nullptr ? *found : Handle(Poly_Triangulation)();
}

Handle(Poly_Triangulation) ReadingTriangulation(const TopoDS_Face& face)
{
    return ModelSimplifierImpl_ReadingMesh(face).Triangulation(face);
}

} // namespace internal
} // namespace vorna
