// Small helpers of the core's binding: reading a BREP file into a model and counting
// what a model holds, so managed programs can load data and report what a tool changed.
#ifndef VORNA_BINDINGS_CORE_HXX
#define VORNA_BINDINGS_CORE_HXX

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_PolyShape.hxx>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorna {
namespace bindings {

// Reads a BREP file into a model with one part whose bodies are the file's top-level
// solids (or the whole shape when it holds none). Throws std::runtime_error when the
// file cannot be read.
inline ModelData_Model ReadBRep(const std::string& path)
{
    TopoDS_Shape shape;
    BRep_Builder builder;
    if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull()) {
        throw std::runtime_error("cannot read the BREP file " + path);
    }
    ModelData_Model model{Base_UTF16String(path)};
    ModelData_Part part(Base_UTF16String(path.substr(path.find_last_of('/') + 1)));
    ModelData_BRepRepresentation rep;
    bool any = false;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
        rep.Add(ModelData_Shape(ex.Current()));
        any = true;
    }
    if (!any) {
        rep.Add(ModelData_Shape(shape));
    }
    part.AddRepresentation(rep);
    model.AddRoot(part);
    return model;
}

// What a model holds, counted per occurrence: a part placed twice counts twice.
struct ModelCounts
{
    int Parts = 0;
    int Bodies = 0;
    int Faces = 0;
};

inline ModelCounts CountModel(const ModelData_Model& model)
{
    struct Counter : ModelData_Model::VoidElementVisitor
    {
        ModelCounts Counts;
        void Visit(const ModelData_Part& part) override
        {
            ++Counts.Parts;
            const ModelData_BRepRepresentation brep = part.BRepRepresentation();
            if (!brep.IsNull()) {
                const ModelData_BodyList& bodies = brep.Get();
                for (std::size_t i = 0; i < bodies.Size(); ++i) {
                    ++Counts.Bodies;
                    for (TopExp_Explorer ex(bodies.Element(i).ToOCC(), TopAbs_FACE); ex.More(); ex.Next()) {
                        ++Counts.Faces;
                    }
                }
            }
        }
    } counter;
    if (!model.IsNull()) {
        model.Accept(counter);
    }
    return counter.Counts;
}

// A plane through a point with a normal; non-finite or zero normals throw std::invalid_argument.
inline ModelData_Plane MakePlane(double x, double y, double z, double nx, double ny, double nz)
{
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!std::isfinite(length) || length <= 0.0 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        throw std::invalid_argument("a plane needs a finite point and a finite non-zero normal");
    }
    return ModelData_Plane(gp_Pln(gp_Pnt(x, y, z), gp_Dir(nx, ny, nz)));
}

} // namespace bindings
} // namespace vorna

#endif
