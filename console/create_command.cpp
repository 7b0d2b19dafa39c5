#include "console/create_command.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/creation_start.h"
#include "console/console_creation_ui.h"
#include "console/native_path.h"
#include "create/creation_run.h"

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

    CreationRun run(
        ui, MakeCreationStart({args.option, ToEnginePath(args.path)}, ProgramFolder() + "Dovel.dat", true));

    const CreationOutcome outcome = run.FormActivate();
    const CreationState& state = run.State();
    const bool complete =
        outcome == CreationOutcome::Done && state.unreadFiles.empty() && !state.abortRequested;
    return complete ? kExitDone : kExitIncomplete;
}

}  // namespace tarnel::console
