// The console program's command line: [--tsv] OPTION PATH.
#pragma once

#include <string>

namespace tarnel::console {

struct Arguments {
    bool tsv = false;
    std::string option;  // as given, e.g. "-TestFile"
    std::string path;    // native
};

bool IsCreateOption(const std::string& option);

// The options the program accepts, for the usage text.
const char* UsageText();

// False with `problem` set for a command line the program does not accept.
bool ParseArguments(int argc, const char* const* argv, Arguments& args, std::string& problem);

}  // namespace tarnel::console
