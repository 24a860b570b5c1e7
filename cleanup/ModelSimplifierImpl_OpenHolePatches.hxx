// Open holes: a hole through the edge between two faces leaves a notch in the outer loop
// of each. The notch wires of two neighbouring faces with the same two end vertices are
// paired, the missing stretch of their common edge (the bridging edge) is rebuilt, and
// each face gets the patch that fills its notch up to the bridging edge.
#ifndef VORNA_MODELSIMPLIFIERIMPL_OPENHOLEPATCHES_HXX
#define VORNA_MODELSIMPLIFIERIMPL_OPENHOLEPATCHES_HXX

#include <NCollection_IndexedDataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt2d.hxx>

#include <vector>

namespace vorna {
namespace internal {

// Face to its notch wires, in the order the faces were met.
using ModelSimplifierImpl_NotchMap =
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<TopoDS_Wire>, TopTools_ShapeMapHasher>;

struct ModelSimplifierImpl_OpenHolePatch
{
    // The closed rim of the hole: the two notch wires.
    TopoDS_Wire Loop;
    // This face's notch.
    TopoDS_Wire NotchWire;
    TopoDS_Face Face;
    // This face's patch first, the neighbour's second.
    std::vector<TopoDS_Face> PatchFaces;
};

// Two records per accepted pair, in pair order. The patches are built on the faces' own
// surfaces and locations, so the notch edges' existing parametric curves serve and the
// source edges get nothing written into them; only the new bridging edge is given
// parametric curves.
std::vector<ModelSimplifierImpl_OpenHolePatch> BuildOpenHolePatches(const ModelSimplifierImpl_NotchMap& notches);

// The edge on the intersection of the two faces' surfaces from `a` to `b`, or a null
// edge. The vertices are placed at their nearest projections on the intersection curve;
// on a closed curve the arc taken is the one away from `face1`'s outer edges outside
// `notch` (the stretch those edges do not already cover).
TopoDS_Edge MakeIntersectionEdge(const TopoDS_Face& face1, const TopoDS_Face& face2, const TopoDS_Vertex& a,
                                 const TopoDS_Vertex& b, const TopoDS_Wire& notch);

// The vertex's point in the face's parameter space through the edge's parametric curve:
// whichever end of the curve lies within the vertex's tolerance. False when neither does.
bool VertexUVOnFace(const TopoDS_Face& face, const TopoDS_Edge& edge, const TopoDS_Vertex& vertex, gp_Pnt2d& uv);

} // namespace internal
} // namespace vorna

#endif
