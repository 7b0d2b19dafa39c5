// tarnel: the console front end. Checks and creates SFV files with the same engine as the Windows
// program, using the settings file and the known-good store beside the executable.
#include <cstdio>
#include <string>

#include "console/check_command.h"
#include "console/command_line.h"
#include "console/create_command.h"

int main(int argc, char** argv) {
    tarnel::console::Arguments args;
    std::string problem;
    if (!tarnel::console::ParseArguments(argc, argv, args, problem)) {
        std::fprintf(stderr, "tarnel: %s\n%s", problem.c_str(), tarnel::console::UsageText());
        return 2;
    }
    if (tarnel::console::IsCreateOption(args.option)) return tarnel::console::RunCreateCommand(args);
    return tarnel::console::RunCheckCommand(args);
}
