/*
 * Loads CAD and mesh files by extension and wraps the result as a model with a single part. STL
 * files become triangle sets, while the other kinds pass through one shape reader that turns each
 * failure, including an empty result, into an exception. Callers therefore get usable geometry or
 * a throw.
 */
#include "VornaHelpers_Reading.hxx"

#include "VornaHelpers_Meshing.hxx"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Reader.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature, so both are
// asked.
#define VORNA_HELPERS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNA_HELPERS_SANITIZED 1
#endif
#endif
#ifdef VORNA_HELPERS_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace vorna {
namespace helpers {

namespace {

// OCCT's STEP and IGES readers keep static data that the leak checker reports at exit;
// what they allocate while reading is not ours to check.
#ifdef VORNA_HELPERS_SANITIZED
struct ThirdPartyAllocations
{
    // Disabling and enabling must pair up on one thread. The destructor keeps the pair even when
    // reading throws, and copying is deleted because a copy would enable twice.
    ThirdPartyAllocations() { __lsan_disable(); }
    ~ThirdPartyAllocations() { __lsan_enable(); }
    ThirdPartyAllocations(const ThirdPartyAllocations&) = delete;
    ThirdPartyAllocations& operator=(const ThirdPartyAllocations&) = delete;
};
#else
struct ThirdPartyAllocations
{};
#endif

template <typename Reader>
TopoDS_Shape ReadWith(const std::string& path, const char* kind)
{
    [[maybe_unused]] const ThirdPartyAllocations reading{};
    Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        throw std::runtime_error(std::string("cannot read ") + kind + " file " + path);
    }
    // Roots must be transferred before OneShape can return them. With nothing transferred the
    // shape is null, which ReadShapeFile reports as missing geometry.
    reader.TransferRoots();
    return reader.OneShape();
}

} // namespace

std::string FileExtension(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "dir.v2/part" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string ext = path.substr(dot + 1);
    // std::tolower is undefined for negative values, so each character goes in as unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

TopoDS_Shape ReadShapeFile(const std::string& path)
{
    const std::string ext = FileExtension(path);
    TopoDS_Shape shape;
    if (ext == "brep" || ext == "brp") {
        BRep_Builder builder;
        if (!BRepTools::Read(shape, path.c_str(), builder)) {
            throw std::runtime_error("cannot read BREP file " + path);
        }
    } else if (ext == "step" || ext == "stp") {
        shape = ReadWith<STEPControl_Reader>(path, "STEP");
    } else if (ext == "iges" || ext == "igs") {
        shape = ReadWith<IGESControl_Reader>(path, "IGES");
    } else {
        throw std::runtime_error("unknown file kind: " + path);
    }
    if (shape.IsNull()) {
        throw std::runtime_error("no geometry in " + path);
    }
    return shape;
}

ModelData_IndexedTriangleSet ReadStlFile(const std::string& path)
{
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    if (mesh.IsNull()) {
        throw std::runtime_error("cannot read STL file " + path);
    }
    return TriangleSetFromTriangulation(mesh);
}

ModelData_Model ReadModelFile(const std::string& path)
{
    ModelData_Model model{Base_UTF16String(path)};
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    ModelData_Part part(Base_UTF16String(path.substr(path.find_last_of('/') + 1)));
    if (FileExtension(path) == "stl") {
        ModelData_PolyRepresentation poly;
        poly.Add(ReadStlFile(path));
        part.AddRepresentation(poly);
    } else {
        const TopoDS_Shape shape = ReadShapeFile(path);
        ModelData_BRepRepresentation rep;
        bool anySolid = false;
        for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
            rep.Add(ModelData_Shape(ex.Current()));
            anySolid = true;
        }
        // Sheet or wire models have no solid to visit; without this step their part would hold no
        // body.
        if (!anySolid) {
            rep.Add(ModelData_Shape(shape));
        }
        part.AddRepresentation(rep);
    }
    model.AddRoot(part);
    return model;
}

} // namespace helpers
} // namespace vorna
