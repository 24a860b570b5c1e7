// Implementation of ModelData_BRepRepresentation: bodies and the attribute records of shapes.
#ifndef VORNA_MODELDATA_BREPREPRESENTATIONIMPL_HXX
#define VORNA_MODELDATA_BREPREPRESENTATIONIMPL_HXX

#include <Base/Base_HandledObject.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_PMIDataImpl.hxx>

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

class ModelData_BRepRepresentationImpl : public Base_HandledObject
{
public:
    using PMIDataVec = std::vector<std::shared_ptr<ModelData_PMIDataImpl>>;

    // The attribute record of one shape.
    class Subshape
    {
    public:
        const Base_UTF16String& Name() const { return myName; }
        const ModelData_Appearance& Appearance() const { return myAppearance; }
        const ModelData_PropertyTable& PropertyTable() const { return myTable; }
        // Null when no PMI item was ever added.
        const PMIDataVec* PMIData() const { return myPMI.get(); }

    private:
        friend class ModelData_BRepRepresentationImpl;
        Base_UTF16String myName;
        ModelData_Appearance myAppearance = nullptr;
        ModelData_PropertyTable myTable = nullptr;
        std::shared_ptr<PMIDataVec> myPMI;
    };

    const ModelData_BodyList& Bodies() const { return myBodies; }
    ModelData_Body Add(const ModelData_Shape& shape);

    bool HasSubshapes() const { return !myRecords.IsEmpty(); }
    // The record of the shape (same TShape and location), or null.
    const Subshape* FindSubshape(const ModelData_Shape& shape) const;
    bool FindSubshape(const ModelData_Shape& shape, const Subshape*& record) const
    {
        record = FindSubshape(shape);
        return record != nullptr;
    }

    void SetName(const ModelData_Shape& shape, const Base_UTF16String& name);
    void SetAppearance(const ModelData_Shape& shape, const ModelData_Appearance& appearance);
    void SetPropertyTable(const ModelData_Shape& shape, const ModelData_PropertyTable& table);
    void AddPMIData(const ModelData_Shape& shape, const ModelData_PMIData& pmi);

private:
    Subshape& Record(const ModelData_Shape& shape);

    ModelData_BodyList myBodies;
    NCollection_DataMap<TopoDS_Shape, Subshape, TopTools_ShapeMapHasher> myRecords;
};

} // namespace internal
} // namespace vorna

#endif
