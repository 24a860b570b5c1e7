// Reading CAD and mesh files through OCCT's readers, for the example program and the
// benchmarks.
#ifndef VORNA_HELPERS_READING_HXX
#define VORNA_HELPERS_READING_HXX

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <TopoDS_Shape.hxx>

#include <string>

namespace vorna {
namespace helpers {

// The extension of a file name in lower case, without the dot ("" when there is none).
std::string FileExtension(const std::string& path);

// The shape of a BREP (.brep, .brp), STEP (.step, .stp) or IGES (.iges, .igs) file,
// chosen by extension; throws std::runtime_error when the file cannot be read or
// holds no geometry.
TopoDS_Shape ReadShapeFile(const std::string& path);

// An STL file as a triangle set (one vertex per STL node, not welded further); throws
// std::runtime_error when it cannot be read.
ModelData_IndexedTriangleSet ReadStlFile(const std::string& path);

// A model with one part named after the file: a B-rep representation with a body per
// top-level solid (or one body of the whole shape when it has no solid) for a BREP,
// STEP or IGES file, a poly representation with one triangle set for an STL file.
// Throws std::runtime_error when the file cannot be read.
ModelData_Model ReadModelFile(const std::string& path);

} // namespace helpers
} // namespace vorna

#endif
