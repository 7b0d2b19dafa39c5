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

// The folder as the run should see it: without "." elements and doubled slashes, and resolved
// by the file system when it holds "..", so that the folder's own name (which may name its SFV
// file) is a real name.
std::string CleanFolder(const std::string& path) {
    std::string clean = path.empty() || path[0] != '/' ? "" : "/";
    bool upward = false;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string element = path.substr(at, end - at);
        if (!element.empty() && element != ".") {
            if (!clean.empty() && clean.back() != '/') clean += '/';
            clean += element;
            upward = upward || element == "..";
        }
        at = end + 1;
    }
    if (upward || clean.empty()) {
        char resolved[PATH_MAX];
        if (realpath(clean.empty() ? "." : clean.c_str(), resolved) != nullptr) return resolved;
    }
    return clean;
}

}  // namespace

int RunCreateCommand(const Arguments& args) {
    CreationOutput output;
    output.tsv = args.tsv;
    output.showProgress = isatty(STDERR_FILENO);
    ConsoleCreationUi ui(output, stdin, stdout, stderr);

    CreationStart start;
    start.arguments = {args.option, ToEnginePath(CleanFolder(args.path))};
    start.settingsPath = ProgramFolder() + "Dovel.dat";
    start.isNtPlatform = true;
    CreationRun run(ui, start);

    const CreationOutcome outcome = run.FormActivate();
    const CreationState& state = run.State();
    const bool complete =
        outcome == CreationOutcome::Done && state.unreadFiles.empty() && !state.abortRequested;
    return complete ? kExitDone : kExitIncomplete;
}

}  // namespace tarnel::console
