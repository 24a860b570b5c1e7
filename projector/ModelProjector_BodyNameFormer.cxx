// The default body names: "<part uuid>/b_<index>" and "<part uuid>/p_<index>".
#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>

#include <string>

namespace vorna {

namespace {

// The tag is what keeps a B-rep body and a poly body of the same part and index apart: index 3
// ends in "/b_3" for one and in "/p_3" for the other.
Base_String FormName(const ModelData_Part& part, const char* tag, std::size_t index)
{
    std::string name = part.Uuid().ToString().Data();
    name += tag;
    name += std::to_string(index);
    return Base_String(std::move(name));
}

} // namespace

Base_String ModelProjector_BodyNameFormer::FormBRepBodyName(const ModelData_Part& part, std::size_t index)
{
    return FormName(part, "/b_", index);
}

Base_String ModelProjector_BodyNameFormer::FormPolyBodyName(const ModelData_Part& part, std::size_t index)
{
    return FormName(part, "/p_", index);
}

} // namespace vorna
