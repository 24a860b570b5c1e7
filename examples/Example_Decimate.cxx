// "decimate": meshes the model's parts (or reads an STL mesh), decimates every triangle
// mesh with the mesh simplifier, and prints the triangle counts, the time and the
// deviation (sampled symmetric Hausdorff distance) of each mesh.
#include "ExampleCommon.hxx"

#include <VornaHelpers_Measures.hxx>
#include <VornaHelpers_Meshing.hxx>
#include <VornaHelpers_Reading.hxx>

#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Compound.hxx>

#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <set>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// The distinct parts of a model, in the order first met.
std::vector<ModelData_Part> Parts(const ModelData_Model& model)
{
    struct Collector : ModelData_Model::VoidElementVisitor
    {
        std::vector<ModelData_Part> Parts;
        std::set<const void*> Seen;
        void Visit(const ModelData_Part& part) override
        {
            // insert reports true only for an address not seen before, so a part placed several
            // times is collected once, at its first visit.
            if (Seen.insert(part.ImplHandle().get()).second) {
                Parts.push_back(part);
            }
        }
    } collector;
    model.Accept(collector);
    return collector.Parts;
}

// Gives every part with a B-rep and no mesh a poly representation: one triangle set of
// all its bodies, meshed to a deflection of 1/1000 of the part's box diagonal.
void MeshParts(const ModelData_Model& model)
{
    // The loop variable is a copy of the handle, not of the part. The mesh added below goes to the
    // shared implementation and is therefore visible through the model, although that is passed as
    // const.
    for (ModelData_Part part : Parts(model)) {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        // Parts that already have a mesh at any level keep it, and those without a B-rep offer
        // nothing to mesh.
        if (brep.IsNull() || !part.PolyRepresentation(ModelData_RM_Any).IsNull()) {
            continue;
        }
        // Gathering the bodies in one compound makes the mesher return a single triangle set for
        // the part.
        TopoDS_Compound all;
        BRep_Builder builder;
        builder.MakeCompound(all);
        for (const ModelData_Body& body : brep.Get()) {
            builder.Add(all, body.ToOCC());
        }
        Bnd_Box box;
        BRepBndLib::Add(all, box);
        ModelData_PolyRepresentation poly;
        // SquareExtent is the squared diagonal, hence the root. The sample bracket measures 40 x
        // 20 x 16, so its diagonal is about 47.5 and the deflection about 0.047.
        poly.Add(helpers::MeshShape(all, 1e-3 * std::sqrt(box.SquareExtent()), 0.2));
        part.AddRepresentation(poly);
    }
}

ModelData_Model ReadModel(const std::vector<std::string>& args)
{
    // Only the first argument that is not an option decides the route: the loop returns for STL
    // and breaks for everything else.
    for (const std::string& arg : args) {
        if (arg.rfind("--", 0) == 0) {
            continue;
        }
        // STL has to be caught before ModelFromArgs, whose loader throws for it. Such a file
        // already holds triangles, so MeshParts is skipped.
        if (helpers::FileExtension(arg) == "stl") {
            return helpers::ReadModelFile(arg);
        }
        break;
    }
    // Scans the arguments again and picks the same file, or builds the sample when there is none.
    ModelData_Model model = example::ModelFromArgs(args);
    MeshParts(model);
    return model;
}

// The triangle sets of a part's finest poly representation, welded as the decimator sees them.
std::vector<ModelData_IndexedTriangleSet> WeldedSets(const ModelData_Part& part)
{
    std::vector<ModelData_IndexedTriangleSet> sets;
    const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Any);
    if (!poly.IsNull()) {
        for (const ModelData_PolyVertexSet& shape : poly.Get()) {
            const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
            // Vertex sets of other kinds give a null cast and are passed over.
            if (!set.IsNull()) {
                // Merge changes the set it is called on, so it works on a clone and the model's
                // own mesh stays as it was.
                ModelData_IndexedTriangleSet welded = set.Clone();
                welded.Merge();
                // Sets with no triangles left are dropped, so the mesh numbers printed later count
                // only the remaining ones.
                if (welded.NumberOfFaces() > 0) {
                    sets.push_back(welded);
                }
            }
        }
    }
    return sets;
}

int RunDecimate(const std::vector<std::string>& args)
{
    const ModelData_Model model = ReadModel(args);
    ModelSimplifier_MeshSimplifierParameters parameters;
    // std::stoi throws when the value does not start with a number. The cast does not check the
    // range; the usage text lists 0, 1 and 2.
    parameters.SetDegreeOfSimplification(
        static_cast<ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType>(
            std::stoi(example::Option(args, "degree", "1"))));
    const std::string deviation = example::Option(args, "max-deviation", "");
    // Without the option the limit is not touched and the parameters keep their own default.
    if (!deviation.empty()) {
        parameters.SetMaxDeviation(std::stod(deviation));
    }
    // Anything other than "no" switches it on, so "--force=1" works like "--force=yes".
    parameters.SetForceSimplification(example::Option(args, "force", "no") != "no");
    ModelSimplifier_MeshSimplifier simplifier;
    simplifier.SetParameters(parameters);

    // Only Perform lies between the two clock readings, so reading, meshing and the deviation
    // measurement do not count. The steady clock is unaffected by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    const ModelData_Model result = simplifier.Perform(model);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Parts are paired by position, which relies on both models yielding their parts in the same
    // order. The same holds for the sets within a part.
    const std::vector<ModelData_Part> before = Parts(model);
    const std::vector<ModelData_Part> after = Parts(result);
    std::size_t facesBefore = 0, facesAfter = 0;
    std::cout << std::setprecision(4);
    // Stopping at the shorter list keeps the indices valid when the counts differ; unpaired parts
    // are left out of the totals.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const std::vector<ModelData_IndexedTriangleSet> input = WeldedSets(before[i]);
        const std::vector<ModelData_IndexedTriangleSet> output = WeldedSets(after[i]);
        for (std::size_t k = 0; k < input.size() && k < output.size(); ++k) {
            facesBefore += input[k].NumberOfFaces();
            facesAfter += output[k].NumberOfFaces();
            std::cout << "part \"" << before[i].Name().ToUtf8() << "\" mesh " << k << ": " << input[k].NumberOfFaces()
                      << " -> " << output[k].NumberOfFaces() << " triangles, deviation "
                      << helpers::SampledHausdorff(input[k], output[k]) << "\n";
        }
    }
    // The share is what remains, not what was removed: 1000 triangles reduced to 250 print as 25
    // %. The test avoids dividing by zero when no mesh was compared.
    std::cout << "triangles before " << facesBefore << ", after " << facesAfter << " ("
              << (facesBefore ? 100.0 * facesAfter / facesBefore : 0.0) << " %), decimation took " << seconds * 1e3
              << " ms\n";
    return 0;
}

} // namespace

// Defines a static object that enters the command in the table before main needs it. The macro
// pastes the function name into the object's name, so it must be a plain identifier, without a
// qualifier.
EXAMPLE_REGISTER_COMMAND("decimate", "meshes the model (or reads an STL mesh) and decimates its triangle meshes",
                         "[file.stl|.brep|.step|.iges] [--degree=0|1|2] [--max-deviation=D] [--force=yes]",
                         RunDecimate);
