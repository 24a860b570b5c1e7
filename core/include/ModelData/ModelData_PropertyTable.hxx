// A table of named properties (numbers or text), shared by the elements and shapes it is attached to.
#ifndef VORNA_MODELDATA_PROPERTYTABLE_HXX
#define VORNA_MODELDATA_PROPERTYTABLE_HXX

#include <Base/Base_String.hxx>
#include <ModelData/ModelData_BaseObject.hxx>

#include <cstddef>
#include <variant>
#include <vector>

namespace vorna {

class ModelData_PropertyTable : public ModelData_BaseObject
{
public:
    using Value = std::variant<double, Base_UTF16String>;
    struct Entry
    {
        Base_UTF16String Name;
        Value Data;
    };

    // A valid, empty table.
    ModelData_PropertyTable();
    ModelData_PropertyTable(std::nullptr_t) {}

    // Sets a property, replacing a previous value of the same name.
    void Add(const Base_UTF16String& name, double value);
    void Add(const Base_UTF16String& name, const Base_UTF16String& value);

    std::size_t NumberOfProperties() const;
    // Null when the table has no property of that name.
    const Value* Find(const Base_UTF16String& name) const;
    // Entries in the order they were first added.
    const std::vector<Entry>& Entries() const;
};

} // namespace vorna

#endif
