// "small-bodies": removes the small bodies of a model and prints the bodies before and
// after, and the time taken.
#include "ExampleCommon.hxx"

#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include <chrono>
#include <iostream>
#include <string>

using namespace vorna;

namespace {

// The options go onto the tool before Perform runs, and the report reads them back from the tool.
// An option that std::stod cannot parse throws, which ends the command before any removal.
int RunSmallBodies(const std::vector<std::string>& args)
{
    const ModelData_Model model = example::ModelFromArgs(args);
    ModelSimplifier_SmallBodiesRemoverTool tool;
    // The tool's current value is the fallback, passed as text so that both cases go through
    // std::stod. std::to_string writes six decimals, so 0.1 travels as 0.100000.
    tool.SetThreshold(std::stod(example::Option(args, "threshold", std::to_string(tool.Threshold()))));
    tool.SetVisualQualityThreshold(
        std::stod(example::Option(args, "visual-quality", std::to_string(tool.VisualQualityThreshold()))));
    // The switch must match a whole argument: "--size-only=1" would leave the mode as it is.
    for (const std::string& arg : args) {
        if (arg == "--size-only") {
            tool.SetRemovalIsVisualQualityAware(false);
        }
    }

    // The steady clock is not affected by changes to the system time. It encloses Perform alone,
    // so reading the model and counting the scenes stay out of the printed time.
    const auto start = std::chrono::steady_clock::now();
    const ModelData_Model result = tool.Perform(model);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    const example::SceneCounts before = example::CountScene(model);
    const example::SceneCounts after = example::CountScene(result);
    std::cout << "small-bodies removal (" << (tool.RemovalIsVisualQualityAware() ? "visual-quality aware" : "size only")
              << ", threshold " << tool.Threshold() << ", visual quality " << tool.VisualQualityThreshold() << ")\n"
              << "  before: " << before.Bodies << " bodies, " << before.Faces << " faces in " << before.Occurrences
              << " part occurrences\n"
              << "  after:  " << after.Bodies << " bodies, " << after.Faces << " faces in " << after.Occurrences
              << " part occurrences\n"
              << "  removed " << (before.Bodies - after.Bodies) << " body occurrences in " << elapsed.count()
              << " ms\n";
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND("small-bodies",
                         "removes the bodies that are small beside the model (hidden ones only, by default)",
                         "[file.brep|.step|.iges] [--size-only] [--threshold=0.1] [--visual-quality=0.06]",
                         RunSmallBodies);
