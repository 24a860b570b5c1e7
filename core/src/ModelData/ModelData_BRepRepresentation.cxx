// B-rep representations: bodies and per-shape attribute records.
#include <ModelData/ModelData_BRepRepresentationImpl.hxx>

#include "ModelData_SceneGraphImpl.hxx"

#include <stdexcept>

namespace vorna {

using internal::CheckedImpl;
using internal::ModelData_BRepRepresentationImpl;

namespace internal {

// The null test comes before the body is made, so a refused shape leaves the list unchanged.
// Shapes are not compared with those present: adding one twice appends two bodies.
ModelData_Body ModelData_BRepRepresentationImpl::Add(const ModelData_Shape& shape)
{
    if (shape.IsNull()) {
        throw std::invalid_argument("ModelData_BRepRepresentation::Add: null shape");
    }
    ModelData_Body body = ModelData_Body::Create(shape);
    myBodies.Append(body);
    return body;
}

// Only looks up: a null shape or one without attributes gives null, and no record is made. Readers
// use this and setters use Record, so asking for an attribute does not change the map.
const ModelData_BRepRepresentationImpl::Subshape*
ModelData_BRepRepresentationImpl::FindSubshape(const ModelData_Shape& shape) const
{
    if (shape.IsNull()) {
        return nullptr;
    }
    return myRecords.Seek(shape.ToOCC());
}

// Finds the record of a shape or makes an empty one, so the attributes of a shape gather in one
// record whatever order they are set in.
ModelData_BRepRepresentationImpl::Subshape& ModelData_BRepRepresentationImpl::Record(const ModelData_Shape& shape)
{
    if (shape.IsNull()) {
        throw std::invalid_argument("ModelData_BRepRepresentation: attributes need a non-null shape");
    }
    // An existing record has to be looked for first: Bound replaces the value of a known key, so
    // setting an appearance would lose a name set before.
    if (Subshape* record = myRecords.ChangeSeek(shape.ToOCC())) {
        return *record;
    }
    return *myRecords.Bound(shape.ToOCC(), Subshape());
}

// A second call for the same shape replaces the name and leaves the other attributes alone.
void ModelData_BRepRepresentationImpl::SetName(const ModelData_Shape& shape, const Base_UTF16String& name)
{
    Record(shape).myName = name;
}

// Unlike AddPMIData, no null test is made on the attribute itself, only on the shape.
void ModelData_BRepRepresentationImpl::SetAppearance(const ModelData_Shape& shape, const ModelData_Appearance& a)
{
    Record(shape).myAppearance = a;
}

void ModelData_BRepRepresentationImpl::SetPropertyTable(const ModelData_Shape& shape, const ModelData_PropertyTable& t)
{
    Record(shape).myTable = t;
}

void ModelData_BRepRepresentationImpl::AddPMIData(const ModelData_Shape& shape, const ModelData_PMIData& pmi)
{
    // Tested before Record is called, so a refused item does not leave an empty record behind.
    if (pmi.IsNull()) {
        throw std::invalid_argument("ModelData_BRepRepresentation::AddPMIData: null PMI item");
    }
    Subshape& record = Record(shape);
    // The list is made with the first item, so a record without PMI has a null list and readers
    // must test for it.
    if (!record.myPMI) {
        record.myPMI = std::make_shared<PMIDataVec>();
    }
    // Items add up instead of replacing each other. The implementation pointer is stored, and the
    // public PMIData wraps it again when read.
    record.myPMI->push_back(pmi.PMIImpl());
}

} // namespace internal

namespace {
ModelData_BRepRepresentationImpl* RepImpl(const ModelData_BRepRepresentation& rep)
{
    return CheckedImpl<ModelData_BRepRepresentationImpl>(rep, "ModelData_BRepRepresentation");
}
} // namespace

ModelData_BRepRepresentation::ModelData_BRepRepresentation()
    : ModelData_BaseObject(std::make_shared<ModelData_BRepRepresentationImpl>())
{
}

// A null shape makes Add throw, and the construction fails with it.
ModelData_BRepRepresentation::ModelData_BRepRepresentation(const ModelData_Shape& shape)
    : ModelData_BRepRepresentation()
{
    Add(shape);
}

const ModelData_BodyList& ModelData_BRepRepresentation::Get() const
{
    return RepImpl(*this)->Bodies();
}
ModelData_Body ModelData_BRepRepresentation::Add(const ModelData_Shape& shape)
{
    return RepImpl(*this)->Add(shape);
}
bool ModelData_BRepRepresentation::HasSubshapes() const
{
    return RepImpl(*this)->HasSubshapes();
}

void ModelData_BRepRepresentation::SetName(const ModelData_Shape& shape, const Base_UTF16String& name)
{
    RepImpl(*this)->SetName(shape, name);
}
void ModelData_BRepRepresentation::SetAppearance(const ModelData_Shape& shape, const ModelData_Appearance& a)
{
    RepImpl(*this)->SetAppearance(shape, a);
}
void ModelData_BRepRepresentation::SetPropertyTable(const ModelData_Shape& shape, const ModelData_PropertyTable& t)
{
    RepImpl(*this)->SetPropertyTable(shape, t);
}
void ModelData_BRepRepresentation::AddPMIData(const ModelData_Shape& shape, const ModelData_PMIData& pmi)
{
    RepImpl(*this)->AddPMIData(shape, pmi);
}

// An empty name comes back both for a shape without a record and for one whose record has an empty
// name.
Base_UTF16String ModelData_BRepRepresentation::Name(const ModelData_Shape& shape) const
{
    const auto* record = RepImpl(*this)->FindSubshape(shape);
    return record ? record->Name() : Base_UTF16String();
}

ModelData_Appearance ModelData_BRepRepresentation::Appearance(const ModelData_Shape& shape) const
{
    const auto* record = RepImpl(*this)->FindSubshape(shape);
    // The null object tells the caller that nothing is recorded; a default-constructed appearance
    // would be a real one with a color.
    return record ? record->Appearance() : ModelData_Appearance(nullptr);
}

ModelData_PropertyTable ModelData_BRepRepresentation::PropertyTable(const ModelData_Shape& shape) const
{
    const auto* record = RepImpl(*this)->FindSubshape(shape);
    return record ? record->PropertyTable() : ModelData_PropertyTable(nullptr);
}

// The result is a new vector, empty when the shape has no record or its record has no list.
std::vector<ModelData_PMIData> ModelData_BRepRepresentation::PMIData(const ModelData_Shape& shape) const
{
    std::vector<ModelData_PMIData> items;
    const auto* record = RepImpl(*this)->FindSubshape(shape);
    if (record && record->PMIData()) {
        for (const auto& item : *record->PMIData()) {
            items.emplace_back(item);
        }
    }
    return items;
}

} // namespace vorna
