// "holes": fills the small holes of every B-rep body and prints the bodies, faces and
// inner loops before and after, and the time taken; writes the result as BREP. Without
// a file it runs on a drilled plate: through holes, a blind hole, a hole through an
// edge, and a large window that stays.
#include "ExampleCommon.hxx"

#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <chrono>
#include <iostream>
#include <string>

using namespace vorna;

namespace {

// Measures what one hole-removal pass does to a model. RunHoles takes the model from the arguments
// or cuts a sample plate, sets the thresholds on the tool, runs it once, and then sends the same
// visitor, Bodies, through source and result so that both counts are taken alike. The visitor has
// a second duty: the compound it fills from the result is what gets written to disk. Only the
// tool's run is timed, because counting and writing happen after the clock is read.
ModelData_Model MakeDrilledSample()
{
    BRep_Builder builder;
    TopoDS_Compound tools;
    builder.MakeCompound(tools);
    // The axes stand at x = 10, 20, 30 and 40. Each cylinder runs from z = -1 to 6, past both
    // sides of the 5 thick plate, so no cap lies in a plate face.
    for (int i = 0; i < 4; ++i) {
        builder.Add(tools,
                    BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10 + 10 * i, 10, -1), gp_Dir(0, 0, 1)), 0.5, 7).Shape());
    }
    // A blind hole, a hole through the edge y = 0 of the top face, and a large window.
    builder.Add(tools, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(60, 40, 3), gp_Dir(0, 0, 1)), 0.5, 3).Shape());
    // The centre lies on the edge y = 0, z = 5, so the cut notches the outlines of two faces and
    // adds no inner loop.
    builder.Add(tools, BRepPrimAPI_MakeSphere(gp_Pnt(80, 0, 5), 0.8).Shape());
    builder.Add(tools, BRepPrimAPI_MakeBox(gp_Pnt(10, 25, -1), 30, 20, 7).Shape());
    // All tools are subtracted in one Boolean operation; they stand clear of each other, as
    // members of a single tool argument should.
    const TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(100, 50, 5).Shape(), tools).Shape();
    ModelData_Part part{Base_UTF16String("drilled plate")};
    ModelData_BRepRepresentation rep;
    for (TopExp_Explorer solids(plate, TopAbs_SOLID); solids.More(); solids.Next()) {
        rep.Add(ModelData_Shape(solids.Current()));
    }
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

// The bodies of every part occurrence, and their number of inner loops.
struct Bodies : ModelData_Model::VoidElementVisitor
{
    TopoDS_Compound All;
    // On the sample plate this starts at 11: six loops on top (four through holes, the blind hole,
    // the window) and five below, where the blind hole does not reach.
    int InnerLoops = 0;
    // A default-constructed compound is null, so it has to be made before Visit can add to it.
    Bodies() { BRep_Builder().MakeCompound(All); }
    void Visit(const ModelData_Part& part) override
    {
        const ModelData_BRepRepresentation rep = part.BRepRepresentation();
        if (rep.IsNull()) {
            return;
        }
        for (const ModelData_Body& body : rep.Get()) {
            BRep_Builder().Add(All, body.ToOCC());
            for (TopExp_Explorer faces(body.ToOCC(), TopAbs_FACE); faces.More(); faces.Next()) {
                const TopoDS_Face& face = TopoDS::Face(faces.Current());
                const TopoDS_Wire outer = BRepTools::OuterWire(face);
                for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
                    // IsSame ignores orientation, so the outer wire is recognised even if the
                    // iterator returns it with the opposite sense.
                    InnerLoops += wires.Value().IsSame(outer) ? 0 : 1;
                }
            }
        }
    }
};

int RunHoles(const std::vector<std::string>& args)
{
    bool hasFile = false;
    for (const std::string& arg : args) {
        // Only a leading "--" marks an option; a name such as a--b.brep still counts as a file.
        hasFile = hasFile || arg.rfind("--", 0) != 0;
    }
    const ModelData_Model model = hasFile ? example::ModelFromArgs(args) : MakeDrilledSample();
    ModelSimplifier_HoleRemoverTool tool;
    // The tool's own value is the fallback for each threshold, passed through std::to_string and
    // therefore rounded to six decimals. Text that is not a number makes std::stod throw.
    tool.SetDiagonalThreshold(std::stod(example::Option(args, "diagonal", std::to_string(tool.DiagonalThreshold()))));
    tool.SetExtentThreshold(std::stod(example::Option(args, "extent", std::to_string(tool.ExtentThreshold()))));
    tool.SetVolumeThreshold(std::stod(example::Option(args, "volume", std::to_string(tool.VolumeThreshold()))));
    tool.SetPerformInterferenceCheck(example::Option(args, "check", "on") != "off");
    const std::string out = example::Option(args, "out", "holes.brep");

    const auto start = std::chrono::steady_clock::now();
    const ModelData_Model result = tool.Perform(model);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    const example::SceneCounts before = example::CountScene(model);
    const example::SceneCounts after = example::CountScene(result);
    Bodies sourceBodies;
    model.Accept(sourceBodies);
    Bodies resultBodies;
    result.Accept(resultBodies);
    std::cout << "hole removal (diagonal " << tool.DiagonalThreshold() << ", extent " << tool.ExtentThreshold()
              << ", volume " << tool.VolumeThreshold() << ", interference check "
              << (tool.PerformInterferenceCheck() ? "on" : "off") << ")\n"
              << "  before: " << before.Bodies << " bodies, " << before.Faces << " faces, " << sourceBodies.InnerLoops
              << " inner loops\n"
              << "  after:  " << after.Bodies << " bodies, " << after.Faces << " faces, " << resultBodies.InnerLoops
              << " inner loops\n"
              << "  removed " << (before.Faces - after.Faces) << " faces in " << elapsed.count() << " ms\n";
    // Only the simplified bodies are written. A failed write ends the command with status 1, after
    // the counts have been printed.
    if (!BRepTools::Write(resultBodies.All, out.c_str())) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    std::cout << "written to " << out << "\n";
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND("holes", "fills small holes (drilled holes, pockets, holes through edges)",
                         "[file.brep|.step|.iges] [--diagonal=0.05] [--extent=0.02] [--volume=0.005] [--check=on|off] "
                         "[--out=holes.brep]",
                         RunHoles);
