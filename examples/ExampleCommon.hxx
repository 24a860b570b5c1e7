// Shared pieces of the example program: the subcommand registry, the built-in
// sample model and the model loader.
#ifndef VORNA_EXAMPLES_COMMON_HXX
#define VORNA_EXAMPLES_COMMON_HXX

#include <ModelData/ModelData_Model.hxx>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace example {

// A subcommand: gets the arguments after its name and returns the exit code.
struct Command
{
    std::string Summary;
    std::string Usage;
    std::function<int(const std::vector<std::string>& args)> Run;
};

// Subcommands by name; files register theirs with EXAMPLE_REGISTER_COMMAND.
std::map<std::string, Command>& Commands();

struct CommandRegistrar
{
    CommandRegistrar(const std::string& name, Command command) { Commands()[name] = std::move(command); }
};

#define EXAMPLE_REGISTER_COMMAND(name, summary, usage, function)            \
    static const ::example::CommandRegistrar THE_REGISTRAR_##function(name, \
                                                                      ::example::Command{summary, usage, function})

// The built-in sample: a root assembly with a bracket part (two bodies, a named
// and coloured face) instanced three times, a sub-assembly holding a bolt part
// instanced twice, a layer and appearances.
vorna::ModelData_Model MakeSampleModel();

// Reads a BREP, STEP, IGES or STL file (by extension) into a model with one part;
// throws std::runtime_error when the file cannot be read.
vorna::ModelData_Model LoadModel(const std::string& path);

// The model from the file named by the first argument that is not an option
// (starting with "--"), or the sample model when there is none.
vorna::ModelData_Model ModelFromArgs(const std::vector<std::string>& args);

// The value of "--name=value" among the arguments, or `fallback`.
std::string Option(const std::vector<std::string>& args, const std::string& name, const std::string& fallback);

// Counts of the scene graph: parts, part occurrences, bodies and faces over occurrences.
struct SceneCounts
{
    int Parts = 0;
    int Occurrences = 0;
    int Bodies = 0;
    int Faces = 0;
};
SceneCounts CountScene(const vorna::ModelData_Model& model);

} // namespace example

#endif
