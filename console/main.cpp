// tarnel: the console front end. Checks and creates SFV files with the same engine as the Windows
// program; console/program_folders.h says where its settings file and known-good records live.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "console/language.h"
#include "console/check_command.h"
#include "console/command_line.h"
#include "console/console_settings.h"
#include "console/create_command.h"
#include "console/native_path.h"
#include "console/output_check.h"
#include "console/program_folders.h"
#include "console/safe_text.h"
#include "tarnel_version.h"

namespace {

using namespace tarnel::console;

constexpr int kExitUsage = 2;

// A standard stream that is not open at all reads as an ended input, so that no descriptor the
// program opens later (its wake-up pipe) takes its number. Standard output is opened for reading
// only, so a row written to it fails as it would on the closed stream, and the end says so;
// standard error writes nowhere.
void OpenMissingStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void PrintVersion(const ProgramFolders& folders) {
    std::printf("tarnel %s\n", TARNEL_VERSION);
    std::puts(folders.portable ? Tr("portable use") : Tr("installed use"));
    std::printf(Tr("settings: %s\n"), SafeText(ToNativePath(folders.settingsFile)).c_str());
    std::printf(Tr("records:  %sProgress/\n"), SafeText(ToNativePath(folders.recordsParent)).c_str());
}

// A request that cannot run at all: the reason on standard error, and the usage error's status.
int Refuse(const std::string& reason) {
    std::fprintf(stderr, "tarnel: %s\n", SafeText(reason).c_str());
    return kExitUsage;
}

int Run(int argc, char** argv) {
    OpenMissingStandardStreams();
    SetUpLanguage();
    Arguments args;
    std::string problem;
    if (!ParseArguments(argc, argv, args, problem)) {
        std::fprintf(stderr, "tarnel: %s\n%s", SafeText(problem).c_str(), UsageText().c_str());
        return kExitUsage;
    }
    if (args.action == Action::Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    const std::optional<ProgramFolders> found = FindProgramFolders(ProgramFolder(), args.settingsFile, &problem);
    if (!found) return Refuse(problem);
    const ProgramFolders& folders = *found;
    if (args.action == Action::Version) {
        PrintVersion(folders);
        return 0;
    }
    // A path is refused before anything runs when it cannot be made absolute: it would name
    // nothing, never the current folder's place nor the root.
    for (const std::string& path : args.paths) {
        std::string reason;
        if (!ToEnginePath(path, &reason)) return Refuse(path + ": " + reason);
    }
    MakeProgramFolders(folders);
    const ConsoleSettings settings = LoadConsoleSettings(folders.settingsFile, args.overrides);
    for (const std::string& line : settings.problems)
        std::fprintf(stderr, "tarnel: %s\n", SafeText(LocalizedText(line)).c_str());
    if (IsCreateOption(args.option)) return RunCreateCommand(args, settings);
    return RunCheckCommand(args, folders, settings);
}
}  // namespace

int main(int argc, char** argv) {
    const int status = Run(argc, argv);
    // Rows that did not reach standard output are an error, whatever the run found.
    if (!StandardOutputWentThrough()) return status == 0 ? 1 : status;
    return status;
}
