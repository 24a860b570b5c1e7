// Appearances, property tables, PMI items and layers.
#include "ModelData_SceneGraphImpl.hxx"

#include <ModelData/ModelData_PMIData.hxx>
#include <ModelData/ModelData_PMIDataImpl.hxx>

namespace vorna {

using internal::CheckedImpl;

ModelData_Appearance::ModelData_Appearance()
    : ModelData_BaseObject(std::make_shared<internal::ModelData_AppearanceImpl>())
{
}

// The default constructor runs first, so the object exists before SetColor writes to it.
ModelData_Appearance::ModelData_Appearance(const ModelData_Color& color) : ModelData_Appearance()
{
    SetColor(color);
}

ModelData_Color ModelData_Appearance::Color() const
{
    return CheckedImpl<internal::ModelData_AppearanceImpl>(*this, "ModelData_Appearance")->Color;
}

void ModelData_Appearance::SetColor(const ModelData_Color& color)
{
    CheckedImpl<internal::ModelData_AppearanceImpl>(*this, "ModelData_Appearance")->Color = color;
}

ModelData_PropertyTable::ModelData_PropertyTable()
    : ModelData_BaseObject(std::make_shared<internal::ModelData_PropertyTableImpl>())
{
}

namespace {
// Names stay unique in the list, whatever the type of the value. Adding 1.0 and then a text under
// the same name leaves one entry, holding the text, in its original position. New names go to the
// end, so entries keep the order of first addition. The search is linear.
void SetEntry(std::vector<ModelData_PropertyTable::Entry>& entries, const Base_UTF16String& name,
              ModelData_PropertyTable::Value value)
{
    for (auto& entry : entries) {
        if (entry.Name == name) {
            entry.Data = std::move(value);
            return;
        }
    }
    entries.push_back({name, std::move(value)});
}
} // namespace

void ModelData_PropertyTable::Add(const Base_UTF16String& name, double value)
{
    SetEntry(CheckedImpl<internal::ModelData_PropertyTableImpl>(*this, "ModelData_PropertyTable")->Entries, name,
             value);
}

void ModelData_PropertyTable::Add(const Base_UTF16String& name, const Base_UTF16String& value)
{
    SetEntry(CheckedImpl<internal::ModelData_PropertyTableImpl>(*this, "ModelData_PropertyTable")->Entries, name,
             value);
}

// Counts distinct names, since adding a known name replaces its value.
std::size_t ModelData_PropertyTable::NumberOfProperties() const
{
    return Entries().size();
}

// Returns null for an unknown name. The pointer leads into the entry list itself: a later Add
// under this name changes the value seen through it, and an Add of a new name may move the list
// and leave it dangling.
const ModelData_PropertyTable::Value* ModelData_PropertyTable::Find(const Base_UTF16String& name) const
{
    for (const auto& entry : Entries()) {
        if (entry.Name == name) {
            return &entry.Data;
        }
    }
    return nullptr;
}

// This is the live list, not a copy; references to its elements do not outlast an Add that makes
// it grow.
const std::vector<ModelData_PropertyTable::Entry>& ModelData_PropertyTable::Entries() const
{
    return CheckedImpl<internal::ModelData_PropertyTableImpl>(*this, "ModelData_PropertyTable")->Entries;
}

// Both strings are handed over at construction, unlike the name of a layer, which is assigned
// afterwards.
ModelData_PMIData::ModelData_PMIData(const Base_UTF16String& kind, const Base_UTF16String& text)
    : ModelData_BaseObject(std::make_shared<internal::ModelData_PMIDataImpl>(kind, text))
{
}

ModelData_PMIData::ModelData_PMIData(std::shared_ptr<internal::ModelData_PMIDataImpl> impl)
    : ModelData_BaseObject(std::move(impl))
{
}

std::shared_ptr<internal::ModelData_PMIDataImpl> ModelData_PMIData::PMIImpl() const
{
    return std::static_pointer_cast<internal::ModelData_PMIDataImpl>(myImpl);
}

const Base_UTF16String& ModelData_PMIData::Kind() const
{
    return CheckedImpl<internal::ModelData_PMIDataImpl>(*this, "ModelData_PMIData")->Kind();
}

const Base_UTF16String& ModelData_PMIData::Text() const
{
    return CheckedImpl<internal::ModelData_PMIDataImpl>(*this, "ModelData_PMIData")->Text();
}

ModelData_Layer::ModelData_Layer(const Base_UTF16String& name)
    : ModelData_BaseObject(std::make_shared<internal::ModelData_LayerImpl>())
{
    // The base was given a new object just above, so the checked access is not needed here.
    Impl<internal::ModelData_LayerImpl>()->Name = name;
}

const Base_UTF16String& ModelData_Layer::Name() const
{
    return CheckedImpl<internal::ModelData_LayerImpl>(*this, "ModelData_Layer")->Name;
}

// The assignment goes to the string that Name() refers to, so a reference taken earlier shows the
// new name.
void ModelData_Layer::SetName(const Base_UTF16String& name)
{
    CheckedImpl<internal::ModelData_LayerImpl>(*this, "ModelData_Layer")->Name = name;
}

} // namespace vorna
