// The console's check commands: runs the verifier on each path in turn and prints its rows.
#pragma once

#include "console/command_line.h"
#include "console/console_settings.h"
#include "console/program_folders.h"

namespace tarnel::console {

// Exit status: 0 when every checked SFV file was complete; 1 otherwise, and also when nothing
// was checked (an SFV file without entries, a pick of nothing, a folder without SFV files).
int RunCheckCommand(const Arguments& args, const ProgramFolders& folders, const ConsoleSettings& settings);

}  // namespace tarnel::console
