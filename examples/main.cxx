// The example program: one subcommand per tool, on the built-in sample model or a file.
#include "ExampleCommon.hxx"

#include <algorithm>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    const auto& commands = example::Commands();
    // Without a command the program says how to call it (the sample scene is `scene`).
    const std::string name = argc > 1 ? argv[1] : "";
    const bool askedForHelp = name == "help" || name == "--help";
    if (name.empty() || askedForHelp || commands.find(name) == commands.end()) {
        if (!name.empty() && !askedForHelp) {
            std::cerr << "vorna_example: unknown command \"" << name << "\"\n";
        }
        std::cout << "usage: vorna_example <command> [arguments]\n\ncommands:\n";
        for (const auto& [commandName, command] : commands) {
            std::cout << "  " << commandName << " " << command.Usage << "\n      " << command.Summary << "\n";
        }
        return askedForHelp ? 0 : 2;
    }
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    try {
        return commands.at(name).Run(args);
    } catch (const std::exception& e) {
        std::cerr << "vorna_example " << name << ": " << e.what() << "\n";
        return 1;
    }
}
