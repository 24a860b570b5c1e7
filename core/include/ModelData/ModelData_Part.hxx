// A part: a leaf of the scene graph holding representations.
#ifndef VORNA_MODELDATA_PART_HXX
#define VORNA_MODELDATA_PART_HXX

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_RepresentationMask.hxx>
#include <ModelData/ModelData_SceneGraphElement.hxx>

namespace vorna {

class ModelData_Part : public ModelData_SceneGraphElement
{
public:
    // A valid, empty part.
    ModelData_Part();
    explicit ModelData_Part(const Base_UTF16String& name);
    // A null part (a part processor returns one to drop an occurrence).
    ModelData_Part(std::nullptr_t) {}

    // The element as a part, or a null part when it is not one.
    static ModelData_Part Cast(const ModelData_SceneGraphElement& element);

    // Sets the B-rep representation (replacing a previous one); a null argument removes it.
    void AddRepresentation(const ModelData_BRepRepresentation& rep);
    // Sets the poly representation of a level of detail (replacing a previous one);
    // `lod` is one of ModelData_RM_FineLOD, _MediumLOD, _CoarseLOD.
    void AddRepresentation(const ModelData_PolyRepresentation& rep,
                           ModelData_RepresentationMask lod = ModelData_RM_FineLOD);

    // Null when the part has no B-rep representation.
    ModelData_BRepRepresentation BRepRepresentation() const;
    // The finest poly representation whose level is in the mask, or null.
    ModelData_PolyRepresentation PolyRepresentation(unsigned int mask) const;
    bool HasRepresentations() const;
};

} // namespace vorna

#endif
