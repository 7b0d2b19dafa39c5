/*
 * Runs one creation from the console: it hands the option, the path in engine form and the
 * settings path to a CreationRun, which talks to the user through a ConsoleCreationUi, and turns
 * the outcome into the exit status.
 */
#include "shell/console/create_command.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "create/creation_run.h"
#include "shell/console/console_creation_ui.h"
#include "shell/console/native_path.h"

namespace tarnel::console {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitIncomplete = 1;


}  // namespace

int RunCreateCommand(const Arguments& args) {
    CreationOutput output;
    output.tsv = args.tsv;
    output.showProgress = isatty(STDERR_FILENO);
    ConsoleCreationUi ui(output, stdin, stdout, stderr);

    CreationStart start;
    start.arguments = {args.option, ToEnginePath(args.path)};
    start.settingsPath = ProgramFolder() + "Dovel.dat";
    start.isNtPlatform = true;
    CreationRun run(ui, start);

    const CreationOutcome outcome = run.FormActivate();
    const CreationState& state = run.State();
    // Done alone is not enough: a run that finished but left files unread, or was asked to abort,
    // also exits with 1.
    const bool complete =
        outcome == CreationOutcome::Done && state.unreadFiles.empty() && !state.abortRequested;
    return complete ? kExitDone : kExitIncomplete;
}

}  // namespace tarnel::console
