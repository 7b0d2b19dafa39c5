// The console's check commands: runs the verifier and prints its rows.
#pragma once

#include "console/command_line.h"

namespace tarnel::console {

// Exit status: 0 when every checked SFV file was complete, 1 otherwise.
int RunCheckCommand(const Arguments& args);

}  // namespace tarnel::console
