// Tight axis-aligned boxes of shapes, representations and models.
#ifndef VORNA_MODELALGO_BOUNDINGBOX_HXX
#define VORNA_MODELALGO_BOUNDINGBOX_HXX

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>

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
    // A source of face boxes: OCCT's optimal box of a placed face, exact geometry, no
    // tolerance enlargement (ModelAlgo_BoundingBoxCache remembers them).
    class FaceBoxes
    {
    public:
        virtual ~FaceBoxes() = default;
        virtual const Bnd_Box& FaceBox(const TopoDS_Face& face) = 0;
    };

    // The shape under a placement, measured now whatever cache is in scope. With
    // `faces`, a shape made of faces only (no edge outside a face, no vertex outside an
    // edge) is measured as the union of its faces' boxes, which is how OCCT measures it:
    // the same box, from face boxes that a body rebuilt from the same faces shares.
    static void ComputeWithoutCache(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                    ModelData_Box& box, FaceBoxes* faces = nullptr);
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
