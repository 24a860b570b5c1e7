// "simplify": runs the preset simplification pipeline on a model (the built-in sample, or
// a BREP, STEP, IGES or STL file) and prints bodies, faces and triangles before and after,
// with the time of each tool; writes the result as BREP (bodies) or STL (triangles).
#include "ExampleCommon.hxx"

#include <VornaHelpers_Reading.hxx>

#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace vorna;

namespace {

// One occurrence of a part: the part and its accumulated placement.
struct Occurrence
{
    ModelData_Part Part;
    // Maps the part's own coordinates to those of the model.
    gp_Trsf Placement;
};

// Flattens the scene graph: a part used by three instances appears three times, each with its own
// placement. The counts and both writers work from this list and need no traversal of their own.
std::vector<Occurrence> Occurrences(const ModelData_Model& model)
{
    struct Collector : ModelData_Model::VoidElementVisitor
    {
        std::vector<Occurrence> Found;
        // Starts with the identity, which is the placement of a part outside any instance.
        std::vector<gp_Trsf> Stack{gp_Trsf()};
        void Visit(const ModelData_Part& part) override { Found.push_back({part, Stack.back()}); }
        bool VisitEnter(const ModelData_Instance& instance) override
        {
            // The enclosing placement is on the left, so a point goes through the innermost
            // transformation first.
            Stack.push_back(Stack.back() * instance.Transformation().ToOCC());
            return true;
        }
        void VisitLeave(const ModelData_Instance&) override { Stack.pop_back(); }
        using ModelData_Model::VoidElementVisitor::VisitEnter;
        using ModelData_Model::VoidElementVisitor::VisitLeave;
    } collector;
    model.Accept(collector);
    return collector.Found;
}

// Returns an empty list for a part without a mesh. Vertex sets of another kind give a null cast
// and are dropped.
std::vector<ModelData_IndexedTriangleSet> TriangleSets(const ModelData_Part& part)
{
    std::vector<ModelData_IndexedTriangleSet> sets;
    const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Any);
    if (!poly.IsNull()) {
        for (const ModelData_PolyVertexSet& shape : poly.Get()) {
            const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
            if (!set.IsNull()) {
                sets.push_back(set);
            }
        }
    }
    return sets;
}

// Triangles are counted per occurrence: a set of 100 triangles placed three times adds 300. Only
// mesh representations count, not triangulations stored on B-rep faces.
void PrintCounts(const char* when, const ModelData_Model& model)
{
    const example::SceneCounts counts = example::CountScene(model);
    std::size_t triangles = 0;
    for (const Occurrence& occurrence : Occurrences(model)) {
        for (const ModelData_IndexedTriangleSet& set : TriangleSets(occurrence.Part)) {
            triangles += set.NumberOfFaces();
        }
    }
    std::cout << std::left << std::setw(8) << when << " parts " << counts.Parts << ", occurrences "
              << counts.Occurrences << ", bodies " << counts.Bodies << ", faces " << counts.Faces << ", triangles "
              << triangles << "\n";
}

// A model with one mesh-only part from an STL file; other files through the common loader.
ModelData_Model ReadModel(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg.rfind("--", 0) == 0) {
            continue;
        }
        const std::string ext = arg.size() > 4 ? arg.substr(arg.size() - 4) : "";
        if (ext == ".stl" || ext == ".STL") {
            ModelData_Model model{Base_UTF16String(arg)};
            // Without a slash, find_last_of returns npos and adding 1 wraps to 0, so the whole
            // name is kept; parts/a.stl gives a.stl.
            ModelData_Part part(Base_UTF16String(arg.substr(arg.find_last_of('/') + 1)));
            ModelData_PolyRepresentation poly;
            poly.Add(helpers::ReadStlFile(arg));
            part.AddRepresentation(poly);
            model.AddRoot(part);
            return model;
        }
        // Only the first non-option argument decides; an STL name further on is not considered.
        break;
    }
    return example::ModelFromArgs(args);
}

// The normal follows the right-hand rule from the order of the corners, so callers must pass them
// counter-clockwise as seen from outside. A triangle of zero area is written with the normal 0 0
// 0, because a zero vector cannot be normalised.
void WriteFacet(std::ofstream& out, const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c)
{
    gp_Vec n = gp_Vec(a, b).Crossed(gp_Vec(a, c));
    if (n.Magnitude() > 0.0) {
        n.Normalize();
    }
    out << "facet normal " << n.X() << ' ' << n.Y() << ' ' << n.Z() << "\n outer loop\n";
    for (const gp_Pnt* p : {&a, &b, &c}) {
        out << "  vertex " << p->X() << ' ' << p->Y() << ' ' << p->Z() << "\n";
    }
    out << " endloop\nendfacet\n";
}

// An ASCII STL of every occurrence: its triangle sets, and its B-rep bodies meshed.
bool WriteStl(const ModelData_Model& model, const std::string& path)
{
    std::ofstream out(path);
    if (!out) {
        return false;
    }
    // Nine significant digits are enough to tell apart any two single-precision values, the usual
    // type of STL coordinates in a reader.
    out << std::setprecision(9) << "solid simplified\n";
    for (const Occurrence& occurrence : Occurrences(model)) {
        for (const ModelData_IndexedTriangleSet& set : TriangleSets(occurrence.Part)) {
            for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
                gp_Pnt corner[3];
                for (int k = 0; k < 3; ++k) {
                    const ModelData_Point& p = set.Coordinate(f, k);
                    // Mesh coordinates are stored in the part's frame, so the placement is applied
                    // to each corner here. The bodies below carry theirs in their location.
                    corner[k] = gp_Pnt(p.X(), p.Y(), p.Z()).Transformed(occurrence.Placement);
                }
                WriteFacet(out, corner[0], corner[1], corner[2]);
            }
        }
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        if (brep.IsNull()) {
            continue;
        }
        for (const ModelData_Body& body : brep.Get()) {
            const TopoDS_Shape shape = body.ToOCC().Moved(TopLoc_Location(occurrence.Placement));
            // The constructor does the meshing and stores the triangulations on the faces, where
            // the loop below picks them up; the object itself is not needed again.
            const BRepMesh_IncrementalMesh mesher(shape, 0.1, /*relative*/ true);
            for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
                const TopoDS_Face& face = TopoDS::Face(it.Current());
                TopLoc_Location location;
                // The nodes are relative to the location returned here, which already includes the
                // occurrence's placement. Applying the placement once more would move the facets
                // twice.
                const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
                if (mesh.IsNull()) {
                    continue;
                }
                // A triangulation follows the surface and not the face's orientation. On a
                // reversed face, swapping two corners turns (1, 2, 3) into (1, 3, 2), and with it
                // the normal that WriteFacet computes.
                const bool reversed = face.Orientation() == TopAbs_REVERSED;
                for (int t = 1; t <= mesh->NbTriangles(); ++t) {
                    int i1, i2, i3;
                    mesh->Triangle(t).Get(i1, i2, i3);
                    if (reversed) {
                        std::swap(i2, i3);
                    }
                    WriteFacet(out, mesh->Node(i1).Transformed(location), mesh->Node(i2).Transformed(location),
                               mesh->Node(i3).Transformed(location));
                }
            }
        }
    }
    out << "endsolid simplified\n";
    // Reports errors the stream has recorded while writing, beyond the failure to open tested at
    // the start.
    return static_cast<bool>(out);
}

// A compound of every occurrence's bodies, placed.
bool WriteBRep(const ModelData_Model& model, const std::string& path)
{
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const Occurrence& occurrence : Occurrences(model)) {
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        if (!brep.IsNull()) {
            for (const ModelData_Body& body : brep.Get()) {
                // Moved changes only the location, so occurrences of the same part share their
                // geometry in the compound.
                builder.Add(all, body.ToOCC().Moved(TopLoc_Location(occurrence.Placement)));
            }
        }
    }
    return BRepTools::Write(all, path.c_str());
}

// The tool's class name without its package prefix, for the timing lines.
std::string ToolName(const ModelSimplifier_SimplifierTool& tool)
{
    // typeid on a reference to a polymorphic object yields the dynamic type. The text is
    // implementation-defined and often mangled, hence the search for a known substring; a tool not
    // in the list is shown under its raw name.
    std::string name = typeid(tool).name();
    for (const char* known : {"SmallBodiesRemoverTool", "MeshSimplifierTool", "SolidSplitterTool", "HoleRemoverTool",
                              "InternalFacesRemoverTool"}) {
        if (name.find(known) != std::string::npos) {
            return known;
        }
    }
    return name;
}

int RunSimplify(const std::vector<std::string>& args)
{
    const ModelData_Model model = ReadModel(args);
    ModelSimplifier_SimplifierBuilder builder;
    builder.SetLevel(static_cast<ModelSimplifier_SimplifierBuilder::SimplificationLevel>(
        std::stoi(example::Option(args, "level", "1"))));
    builder.SetFeatureSize(static_cast<ModelSimplifier_SimplifierBuilder::SimplifiedFeatureSize>(
        std::stoi(example::Option(args, "feature-size", "1"))));
    const ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();

    PrintCounts("before", model);
    // One run of the pipeline, then the time it reports for each of its tools.
    const ModelData_Model result = pipeline.Perform(model);
    const std::vector<double> seconds = pipeline.LastToolTimes();
    double total = 0.0;
    std::cout << std::fixed << std::setprecision(1);
    for (std::size_t i = 0; i < pipeline.NumberOfTools(); ++i) {
        const double ms = 1000.0 * seconds.at(i);
        total += ms;
        std::cout << "  " << std::left << std::setw(26) << ToolName(*pipeline.Tool(i)) << std::right << std::setw(10)
                  << ms << " ms\n";
    }
    std::cout << "  " << std::left << std::setw(26) << "pipeline" << std::right << std::setw(10) << total << " ms\n";
    PrintCounts("after", result);

    const std::string out = example::Option(args, "out", "");
    if (!out.empty()) {
        const bool stl =
            out.size() > 4 && (out.substr(out.size() - 4) == ".stl" || out.substr(out.size() - 4) == ".STL");
        if (!(stl ? WriteStl(result, out) : WriteBRep(result, out))) {
            std::cerr << "cannot write " << out << "\n";
            return 1;
        }
        std::cout << "written to " << out << "\n";
    }
    return 0;
}

} // namespace

// The usage text is a plain literal: an option added to RunSimplify or a changed default has to be
// entered here as well.
EXAMPLE_REGISTER_COMMAND("simplify", "runs the preset simplification pipeline and prints what it removed",
                         "[file.brep|.step|.iges|.stl] [--level=0|1|2] [--feature-size=0|1|2] [--out=FILE.brep|.stl]",
                         RunSimplify);
