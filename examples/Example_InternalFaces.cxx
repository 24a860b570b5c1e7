// "internal-faces": removes the faces that cannot be seen from outside and prints the
// bodies and faces before and after, and the time taken. Without a file it runs on a
// box assembly with buried parts.
#include "ExampleCommon.hxx"

#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>

#include <BRepPrimAPI_MakeBox.hxx>

#include <chrono>
#include <iostream>
#include <string>

using namespace vorna;

namespace {

ModelData_Part BoxPart(const std::string& name, double size)
{
    ModelData_Part part{Base_UTF16String(name)};
    ModelData_BRepRepresentation rep;
    rep.Add(ModelData_Shape(BRepPrimAPI_MakeBox(size, size, size).Shape()));
    part.AddRepresentation(rep);
    return part;
}

// A row of housings (boxes of side 10), each with a core part buried at its centre; every
// other housing has a second box overlapping its side, whose buried face goes as well.
ModelData_Model MakeBuriedSample()
{
    const ModelData_Part housing = BoxPart("housing", 10.0);
    const ModelData_Part core = BoxPart("core", 4.0);
    const ModelData_Part lug = BoxPart("lug", 4.0);
    ModelData_Assembly root(Base_UTF16String("buried parts"));
    for (int k = 0; k < 4; ++k) {
        const double x = 20.0 * k;
        root.AddInstance(housing, ModelData_Transformation(ModelData_Vector(x, 0, 0)));
        root.AddInstance(core, ModelData_Transformation(ModelData_Vector(x + 3, 3, 3)));
        if (k % 2 == 1) {
            root.AddInstance(lug, ModelData_Transformation(ModelData_Vector(x + 8, 3, 3)));
        }
    }
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

int RunInternalFaces(const std::vector<std::string>& args)
{
    bool hasFile = false;
    for (const std::string& arg : args) {
        hasFile = hasFile || arg.rfind("--", 0) != 0;
    }
    const ModelData_Model model = hasFile ? example::ModelFromArgs(args) : MakeBuriedSample();
    ModelSimplifier_InternalFacesRemoverTool tool;
    tool.SetAngularTolerance(std::stod(example::Option(args, "angle", std::to_string(tool.AngularTolerance()))));
    tool.SetLinearTolerance(std::stod(example::Option(args, "spacing", std::to_string(tool.LinearTolerance()))));
    tool.SetAllowConcurrency(example::Option(args, "threads", "on") != "off");
    for (const std::string& arg : args) {
        if (arg == "--per-occurrence") {
            tool.SetPreserveSharing(false);
        }
    }

    const auto start = std::chrono::steady_clock::now();
    const ModelData_Model result = tool.Perform(model);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    const example::SceneCounts before = example::CountScene(model);
    const example::SceneCounts after = example::CountScene(result);
    std::cout << "internal-faces removal (angle " << tool.AngularTolerance() << ", spacing " << tool.LinearTolerance()
              << " of the model size, " << (tool.PreserveSharing() ? "sharing preserved" : "per occurrence") << ")\n"
              << "  before: " << before.Bodies << " bodies, " << before.Faces << " faces in " << before.Occurrences
              << " part occurrences\n"
              << "  after:  " << after.Bodies << " bodies, " << after.Faces << " faces in " << after.Occurrences
              << " part occurrences\n"
              << "  removed " << (before.Faces - after.Faces) << " face occurrences in " << elapsed.count() << " ms\n";
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND(
    "internal-faces", "removes the faces hidden inside other bodies or closed cavities",
    "[file.brep|.step|.iges] [--angle=0.28] [--spacing=0.01] [--per-occurrence] [--threads=on|off]", RunInternalFaces);
