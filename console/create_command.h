// The console's creation commands: -CreateSFVFile DIR... and -CreateSFVFileS DIR... run a
// creation run for each folder in turn on the terminal (see console_creation_ui.h for the
// dialogue).
#pragma once

#include "console/command_line.h"
#include "console/console_settings.h"

namespace tarnel::console {

// Exit status: 0 when every run went through and wrote SFV files that list every chosen file;
// 1 when a run wrote no SFV file (a folder that does not exist, a pick of nothing, a cancelled
// name) or one without entries, left a file out because it could not be read, was aborted or
// ended by a signal, or could not write an SFV file. An abort, a signal or a failure ends the
// command; the folders after it are not done.
int RunCreateCommand(const Arguments& args, const ConsoleSettings& settings);

}  // namespace tarnel::console
