// The console's creation commands: -CreateSFVFile DIR and -CreateSFVFileS DIR run the creation
// run on the terminal (see console_creation_ui.h for the dialogue).
#pragma once

#include "console/command_line.h"

namespace tarnel::console {

// Exit status: 0 when the run went through and every chosen file is listed in its SFV file;
// 1 when a file was left out because it could not be read, the run was aborted, or an SFV file
// could not be written.
int RunCreateCommand(const Arguments& args);

}  // namespace tarnel::console
