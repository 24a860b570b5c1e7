// "recognize": replaces the closed shells of a model by fitted prisms, cylinders and cone
// frustums, prints the solids and faces before and after and the total volume change, and
// writes the result (every part occurrence placed) as a BREP file.
#include "ExampleCommon.hxx"

#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// Solids, faces and solid volume over every part occurrence, and the placed bodies.
class Survey : public ModelData_Model::VoidElementVisitor
{
public:
    // The first entry serves parts that stand directly under the model, so back() is valid before
    // any instance has been entered.
    Survey()
    {
        myPlacements.emplace_back();
        BRep_Builder().MakeCompound(Placed);
    }

    int Solids = 0;
    int Faces = 0;
    double Volume = 0.0;
    // Collects the bodies in model coordinates, so occurrences of a shared part end up at their
    // own positions in the written file.
    TopoDS_Compound Placed;

    void Visit(const ModelData_Part& part) override
    {
        const ModelData_BRepRepresentation rep = part.BRepRepresentation();
        if (rep.IsNull()) {
            return;
        }
        for (const ModelData_Body& body : rep.Get()) {
            // Volume is summed over solids only. A body that is an open shell adds to the face
            // count below but not to the volume.
            for (TopExp_Explorer solids(body.ToOCC(), TopAbs_SOLID); solids.More(); solids.Next()) {
                ++Solids;
                GProp_GProps props;
                BRepGProp::VolumeProperties(solids.Current(), props);
                // The properties are computed with unit density, so the mass is the volume.
                Volume += props.Mass();
            }
            for (TopExp_Explorer faces(body.ToOCC(), TopAbs_FACE); faces.More(); faces.Next()) {
                ++Faces;
            }
            // The last argument asks for a copy: the transformation is applied to duplicated
            // geometry, and the model's own shape stays as it is.
            BRep_Builder().Add(Placed,
                               BRepBuilderAPI_Transform(body.ToOCC(), myPlacements.back().ToOCC(), true).Shape());
        }
    }
    bool VisitEnter(const ModelData_Instance& instance) override
    {
        // The parent placement is on the left, so the instance's own transformation acts first. An
        // instance at x = 5 inside one at x = 10 puts its part at x = 15.
        myPlacements.push_back(myPlacements.back().Multiplied(instance.Transformation()));
        return true;
    }
    void VisitLeave(const ModelData_Instance&) override { myPlacements.pop_back(); }
    using ModelData_Model::VoidElementVisitor::VisitEnter;
    using ModelData_Model::VoidElementVisitor::VisitLeave;

private:
    // The last entry is the placement of the current occurrence. Each VisitEnter for an instance
    // pushes one entry and the matching VisitLeave pops it, so the first entry is never removed.
    std::vector<ModelData_Transformation> myPlacements;
};

// Surveys both models after the clock has stopped, so the volume computation does not count
// towards the reported time.
int RunRecognize(const std::vector<std::string>& args)
{
    const ModelData_Model model = example::ModelFromArgs(args);
    const std::string output = example::Option(args, "brep", "recognized.brep");
    const ModelSimplifier_ApproximateParametricRecognizerTool tool;

    const auto start = std::chrono::steady_clock::now();
    const ModelData_Model result = tool.Perform(model);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    Survey before, after;
    model.Accept(before);
    result.Accept(after);
    std::cout << "approximate parametric recognition\n"
              << "  before: " << before.Solids << " solids, " << before.Faces << " faces, volume " << before.Volume
              << "\n"
              << "  after:  " << after.Solids << " solids, " << after.Faces << " faces, volume " << after.Volume << "\n"
              << "  volume change " << (after.Volume - before.Volume);
    // A model without solids has zero volume, for which no percentage exists. A change from 200 to
    // 198 prints as -1 %.
    if (before.Volume > 0.0) {
        std::cout << " (" << 100.0 * (after.Volume - before.Volume) / before.Volume << " %)";
    }
    std::cout << " in " << elapsed.count() << " ms\n";
    if (!BRepTools::Write(after.Placed, output.c_str())) {
        std::cerr << "cannot write " << output << "\n";
        return 1;
    }
    std::cout << "  written to " << output << "\n";
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND("recognize",
                         "replaces closed shells by fitted prisms, cylinders and cone frustums (approximate)",
                         "[file.brep|.step|.iges] [--brep=recognized.brep]", RunRecognize);
