// The console program's command line:
//   tarnel [--tsv] [--settings FILE] OPTION PATH...
//   tarnel --help | -h | [--settings FILE] --version
#pragma once

#include <string>
#include <vector>

namespace tarnel::console {

enum class Action { Run, Help, Version };

struct Arguments {
    Action action = Action::Run;
    bool tsv = false;
    std::string settingsFile;        // native; empty: the settings file of the program's folders
    std::string option;              // as given, e.g. "-TestFile"
    std::vector<std::string> paths;  // native, at least one, each done in turn
};

bool IsCreateOption(const std::string& option);

// The usage text, the exit statuses included.
const char* UsageText();

// False with `problem` set for a command line the program does not accept.
bool ParseArguments(int argc, const char* const* argv, Arguments& args, std::string& problem);

}  // namespace tarnel::console
