// The example program: one subcommand per tool, on the built-in sample model or a file.
#include "ExampleCommon.hxx"

#include <algorithm>
#include <exception>
#include <iostream>

// Returns the command's own result, 1 when it throws, 2 for an unknown name and 0 for requested
// help. With no arguments the "scene" command runs.
int main(int argc, char** argv)
{
    const auto& commands = example::Commands();
    const std::string name = argc > 1 ? argv[1] : "scene";
    if (name == "help" || name == "--help" || commands.find(name) == commands.end()) {
        std::cout << "usage: vorna_example <command> [arguments]\n\ncommands:\n";
        for (const auto& [commandName, command] : commands) {
            std::cout << "  " << commandName << " " << command.Usage << "\n      " << command.Summary << "\n";
        }
        return name == "help" || name == "--help" ? 0 : 2;
    }
    // Skips the program and command names. With argc 1 the start is clamped to the end, giving an
    // empty list.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    try {
        return commands.at(name).Run(args);
    } catch (const std::exception& e) {
        std::cerr << "vorna_example " << name << ": " << e.what() << "\n";
        return 1;
    }
}
