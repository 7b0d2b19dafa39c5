#include "console/create_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/creation_start.h"
#include "console/language.h"
#include "console/console_creation_ui.h"
#include "console/native_path.h"
#include "console/safe_text.h"
#include "create/creation_run.h"
#include "create/digest_list_text.h"

namespace tarnel::console {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitIncomplete = 1;

// Whether the run of `folder` left everything it was asked to do done; the reason on standard
// error when not (the run itself has reported errors and files left out).
bool RunWentThrough(const std::string& folder, CreationOutcome outcome, const CreationState& state) {
    if (outcome == CreationOutcome::Interrupted) {
        std::fputs(Tr("tarnel: stopped by a signal; no SFV file written for the folder being done\n"), stderr);
        return false;
    }
    for (const std::string& path : state.emptySfvFiles) {
        std::fprintf(stderr, Tr("tarnel: %s: no files listed\n"), SafeText(ToNativePath(path)).c_str());
    }
    if (outcome != CreationOutcome::Done || state.abortRequested) return false;
    if (state.createdFiles.empty()) {
        std::fprintf(stderr, Tr("tarnel: no SFV file created for %s\n"), SafeText(folder).c_str());
        return false;
    }
    return state.emptySfvFiles.empty() && state.unreadFiles.empty();
}

// The creation settings, with the list type "ListType" names: SFV files unless it names a digest
// kind; a word that names none is reported and SFV files are written.
CreateSettings ConsoleCreationSettings(const ConsoleSettings& settings) {
    CreateSettings create = CreationSettingsOf(settings.values);
    bool known = false;
    create.listKind = ListTypeKind(settings.values.ListType, &known);
    if (!known) {
        std::fprintf(stderr,
                     Tr("tarnel: ListType '%s' names no list type (sfv, md5, sha1, sha224, sha256, sha384, "
                        "sha512); SFV files are written\n"),
                     SafeText(settings.values.ListType).c_str());
    }
    return create;
}

// A run that did not go through to its end stops the command.
bool EndsCommand(CreationOutcome outcome, const CreationState& state) {
    return outcome != CreationOutcome::Done || state.abortRequested;
}

}  // namespace

int RunCreateCommand(const Arguments& args, const ConsoleSettings& settings) {
    CreationOutput output;
    output.tsv = args.tsv;
    output.json = args.json;
    output.quiet = args.quiet;
    output.silent = args.silent;
    output.showProgress = isatty(STDERR_FILENO);
    ConsoleCreationUi ui(output, stdin, stdout, stderr);

    bool complete = true;
    for (const std::string& folder : args.paths) {
        std::string reason;
        const std::optional<std::string> enginePath = ToEnginePath(folder, &reason);
        if (!enginePath) {  // the current folder went after the command line was read
            std::fprintf(stderr, "tarnel: %s: %s\n", SafeText(folder).c_str(), SafeText(reason).c_str());
            complete = false;
            continue;
        }
        CreationRun run(ui, MakeCreationStart({args.option, *enginePath}, ConsoleCreationSettings(settings), true));
        const CreationOutcome outcome = run.FormActivate();
        complete = RunWentThrough(folder, outcome, run.State()) && complete;
        if (EndsCommand(outcome, run.State())) break;
    }
    return complete ? kExitDone : kExitIncomplete;
}

}  // namespace tarnel::console
