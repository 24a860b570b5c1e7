// Conversion of a model's scene graph into one B-rep shape.
#ifndef VORNA_MODELALGO_SCENEGRAPHCONVERTER_HXX
#define VORNA_MODELALGO_SCENEGRAPHCONVERTER_HXX

#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

class ModelData_Model;

// Walks the scene graph (every occurrence of every part, in the model's traversal
// order) and places the B-rep bodies of each occurrence with the occurrence's
// accumulated transformation. The result is a compound with one child per placed
// body; parts without a B-rep representation contribute nothing. The input model
// and its shapes are never changed.
//
// Placement: a rigid transformation becomes the shape's location, so the placed body
// shares the part's topology (the TShapes of its solids, shells, faces and edges) and
// two occurrences of one part differ only by location; a scaling or mirroring
// transformation, which an OCCT location cannot carry, gives a transformed copy of the
// body's geometry. The body's own top-level shape is never put into the compound, as
// that would freeze it (clear its Free flag): a wrapper of the same type, location,
// flags and children stands for it (a body that is a single face is wrapped by a face
// on the same surface, edges and triangulation).
class ModelAlgo_SceneGraphConverter
{
public:
    // One body of one part occurrence, as the conversion placed it.
    struct BodyOccurrence
    {
        ModelData_Part Part;
        // Position of the body in the part's body list.
        std::size_t BodyIndex = 0;
        ModelData_Body Body;
        // The occurrence's accumulated transformation.
        ModelData_Transformation Transformation;
        // The placed body (the wrapper or transformed copy): a child of the converted
        // compound when Included is true.
        TopoDS_Shape Shape;
        bool Included = false;
    };

    // The model as one compound. `includeWireBodies` (on by default in the kit's
    // settings) keeps the wireframe and point bodies (ModelData_BT_Wireframe,
    // ModelData_BT_Acorn); when off, only bodies with faces are placed. A null or
    // empty model gives an empty compound.
    static ModelData_Shape ConvertToShape(const ModelData_Model& model, bool includeWireBodies);

    // As above; `occurrences` is replaced by one record per body of every part
    // occurrence, in traversal order and body-list order, whether or not the body was
    // included. The faces of an included record's Shape are exactly the faces of the
    // compound that come from that body occurrence (same TShape and location).
    static ModelData_Shape ConvertToShape(const ModelData_Model& model, bool includeWireBodies,
                                          std::vector<BodyOccurrence>& occurrences);

    // A shape placed by a transformation the way the conversion places bodies: the
    // identity gives the shape itself, a rigid transformation the shape moved by it,
    // any other a new transformed copy. OCCT compares locations by identity, not by
    // value, so two calls never give the same shape for a non-identity placement:
    // to find the faces of one body occurrence in the converted shape, use the
    // occurrence records, not a second placement.
    static TopoDS_Shape PlaceShape(const TopoDS_Shape& shape, const ModelData_Transformation& trsf);
};

} // namespace vorna

#endif
