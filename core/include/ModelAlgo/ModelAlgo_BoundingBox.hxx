// Tight axis-aligned boxes of shapes, representations and models.
#ifndef VORNA_MODELALGO_BOUNDINGBOX_HXX
#define VORNA_MODELALGO_BOUNDINGBOX_HXX

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>

#include <functional>
#include <vector>

namespace vorna {

class ModelData_Model;

// Every form extends `box` by what it measures (ModelData_Box::Add) and leaves it
// unchanged when nothing can be measured. B-rep boxes are OCCT's optimal boxes of
// the exact geometry, without tolerance enlargement; poly boxes span the vertices.
// Unmeasurable and left out: a shape whose box is void, open, not finite or reaches
// OCCT's infinite size (Precision::Infinite(): half-spaces, infinite plane faces, edges
// on infinite lines) or that is placed, itself or in any sub-shape, by a location with a
// not-a-number or infinite entry; and a vertex with such a coordinate.
//
// Inside a ModelAlgo_BoundingBoxCache scope on the calling thread, the shape forms (and the
// representation and model forms, which measure shape by shape) take each shape's box from
// the cache: the same box, computed once per (shape, placement).
class ModelAlgo_BoundingBox
{
public:
    static void Compute(const ModelData_Shape& shape, ModelData_Box& box);
    static void Compute(const ModelData_Shape& shape, const ModelData_Transformation& trsf, ModelData_Box& box);
    // A face of a shape's own topology and the rigid placement it is measured under
    // (the identity, or the placement of the whole shape).
    struct PlacedFace
    {
        TopoDS_Face Face;
        ModelData_Transformation Placement;
    };

    // A source of face boxes (ModelAlgo_BoundingBoxCache remembers them).
    class FaceBoxes
    {
    public:
        virtual ~FaceBoxes() = default;
        // ModelAlgo_BoundingBox::FaceBox of the face, or the same box remembered.
        virtual const Bnd_Box& FaceBox(const PlacedFace& face) = 0;
    };

    // OCCT's optimal box of a face moved by a rigid placement: exact geometry, no
    // tolerance enlargement. Only reads the face, so faces can be measured on several
    // threads at once.
    static Bnd_Box FaceBox(const PlacedFace& face);

    // The shape under a placement, measured now whatever cache is in scope. With
    // `faces`, a shape made of faces only (no edge outside a face, no vertex outside an
    // edge) is measured as the union of its faces' boxes, which is how OCCT measures it:
    // the same box, from face boxes that a body rebuilt from the same faces shares.
    static void ComputeWithoutCache(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                    ModelData_Box& box, FaceBoxes* faces = nullptr);
    // What measuring a shape needs to know about it that no placement changes, looked at
    // once for a shape measured under many placements.
    struct ShapeFacts
    {
        // No sub-shape is placed by a location with a not-a-number or infinite entry
        // (the shape's own location is checked with the placement, on every measure).
        bool SubShapesFinite = false;
    };
    static ShapeFacts Facts(const ModelData_Shape& shape);
    // ComputeWithoutCache(shape, trsf, box) with the facts found beforehand: `shape` is the
    // shape the facts are of, or a copy of it with the same topology, locations and geometry
    // (a thread's own copy does not share reference counts with other threads).
    static void ComputeWithoutCache(const ModelData_Shape& shape, const ShapeFacts& facts,
                                    const ModelData_Transformation& trsf, ModelData_Box& box,
                                    FaceBoxes* faces = nullptr);
    // Appends the faces that ComputeWithoutCache(shape, trsf, box, faces) takes from
    // `faces`; none for a shape it measures whole.
    static void AppendFacesToMeasure(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                     std::vector<PlacedFace>& faces);
    // Calls `visit` for every body occurrence of the model's B-rep parts with its
    // accumulated placement, in the order Compute(model) measures them.
    static void VisitBodies(const ModelData_Model& model,
                            const std::function<void(const ModelData_Body&, const ModelData_Transformation&)>& visit);
    // The bodies of a B-rep representation.
    static void Compute(const ModelData_BRepRepresentation& rep, const ModelData_Transformation& trsf,
                        ModelData_Box& box);
    // The vertices of every poly shape of a poly representation.
    static void Compute(const ModelData_PolyRepresentation& rep, const ModelData_Transformation& trsf,
                        ModelData_Box& box);
    // Every occurrence of every part, placed; a part counts by its B-rep
    // representation, or by its finest poly representation when it has no B-rep.
    static void Compute(const ModelData_Model& model, ModelData_Box& box);
};

} // namespace vorna

#endif
