// The console's check run. The main thread plays the part of the window thread: it starts the
// worker, runs the worker's hand-offs (rows, the picker, the notifications) as they arrive,
// steers the run by the keys of the terminal and Ctrl-C, shows the progress caption once a
// second, and runs the worker's end handler, after which the run is over.
#include "console/check_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/run_control.h"
#include "app/start_role.h"
#include "app/stored_texts.h"
#include "console/check_settings.h"
#include "console/console_host.h"
#include "console/console_picker.h"
#include "console/native_path.h"
#include "console/terminal_keys.h"
#include "settings/ini_file.h"
#include "verify/check_session.h"
#include "verify/sync_call.h"

namespace tarnel::console {

namespace {

constexpr int kExitComplete = 0;
constexpr int kExitIncomplete = 1;
constexpr int kExitUsage = 2;

using Clock = std::chrono::steady_clock;

// The options of a run that the check settings do not carry.
struct RunSettings {
    bool testSubfolders = true;                 // "TestSubFolders"
    int threadPriority = kPriorityBelowNormal;  // "ThreadPriority", 0 to 3
    bool showEtaSpeed = false;                  // "ShowETASpeed"
    bool useSound = false;  // "UseSound"; the console has no sounds, the requests go nowhere
};

RunSettings LoadRunSettings(const std::string& settingsPath) {
    RunSettings settings;
    IniFile ini;
    if (!ini.Load(settingsPath)) return settings;  // LoadCheckSettings has reported it
    settings.testSubfolders = ini.ReadBool("System", "TestSubFolders", true);
    settings.threadPriority =
        ClampPriorityLevel(ini.ReadInteger("System", "ThreadPriority", kPriorityBelowNormal));
    settings.showEtaSpeed = ini.ReadBool("System", "ShowETASpeed", false);
    settings.useSound = ini.ReadBool("System", "UseSound", false);
    return settings;
}

}  // namespace

int RunCheckCommand(const Arguments& args) {
    const std::optional<CheckRequest> mode = CheckOptionRequest(args.option);
    if (!mode) {
        std::fprintf(stderr, "tarnel: %s is not a check option\n", args.option.c_str());
        return kExitUsage;
    }
    const std::string programFolder = ProgramFolder();
    const std::string settingsPath = programFolder + "Dovel.dat";
    const CheckSettings settings = LoadCheckSettings(settingsPath);
    if (!settings.error.empty()) std::fprintf(stderr, "tarnel: %s\n", settings.error.c_str());
    const RunSettings runSettings = LoadRunSettings(settingsPath);

    // The picker waits for a line with a poll, which sees only what the stream has not read
    // ahead: standard input is read unbuffered.
    std::setvbuf(stdin, nullptr, _IONBF, 0);

    OutputStyle style;
    style.tsv = args.tsv;
    style.colour = !args.tsv && isatty(STDOUT_FILENO);
    ConsoleHost host(style, stdout);
    const bool showProgress = isatty(STDERR_FILENO);

    ConsoleEvents events(STDIN_FILENO);
    SyncCallQueue calls([&events] { events.Wake(); });
    // The console's rows are printed under a lock, so the worker prints them itself.
    CheckSession session(host, calls, true);
    session.Options.RenameBadRars1 = settings.renameBad;
    session.Options.MakeDummyofBadRars1 = settings.makeDummy;
    session.Options.TestSubfolders1 = runSettings.testSubfolders;
    session.NextRun = {.sounds = runSettings.useSound,
                       .skipKnownGood = settings.skipKnownGood,
                       .colors = settings.colors,
                       .variant = CrcVariant::Blocks65535,
                       .programFolder = programFolder};
    session.SetThreadPriority(runSettings.threadPriority);

    RunControl control(session);
    ProgressDisplay display(MainTitleText());
    std::optional<Clock::time_point> nextTick;
    bool stopRequested = false;

    const auto applyKey = [&](RunKey key) {
        switch (key) {
            case RunKey::Pause:
                control.FormKeyPress(' ');
                break;
            case RunKey::Skip:
                control.SkipSFV1Click();
                break;
            case RunKey::Escape:
                control.FormKeyPress(27);
                stopRequested = true;
                // A paused run would see the stop only once resumed; on a terminal nothing else
                // shows that it waits, so the stop resumes it.
                if (control.PauseTag() == 1) control.Pause1Click();
                break;
        }
    };

    host.onSfvStarted = [&] {
        const Clock::time_point now = Clock::now();
        display.SfvStarted(now);
        nextTick = now + std::chrono::seconds(1);
    };
    host.onSfvFinished = [&] {
        display.SfvFinished(session.Run);
        nextTick.reset();
        host.ShowProgress("");
    };
    host.picker = [&](const std::string& lines, bool hideChecksum) {
        host.ShowProgress("");
        std::fprintf(stderr, "%s:\n", ToNativePath(session.Run.LastCheckedSfv()).c_str());
        std::string kept;
        {
            ConsoleEvents::LineInput lineInput(events);
            kept = PickLinesOnConsole(lines, hideChecksum, stdin, stderr,
                                      [&events] { return events.WaitForInput(STDIN_FILENO); });
        }
        // A Ctrl-C that broke off the picker stops the run before the worker goes on.
        for (const RunKey key : events.TakeSignalKeys()) applyKey(key);
        return kept;
    };

    const std::string path = ToEnginePath(args.path);
    {
        const ConsoleEvents::SignalsStayHere signalsStayHere;
        session.StartCheckRun(path, mode->target, mode->choice);
    }
    while (session.CheckRunning) {
        std::chrono::milliseconds timeout(-1);
        if (nextTick) {
            timeout = std::chrono::duration_cast<std::chrono::milliseconds>(*nextTick - Clock::now());
            if (timeout.count() < 0) timeout = std::chrono::milliseconds(0);
        }
        for (const RunKey key : events.Wait(timeout)) applyKey(key);
        calls.RunPending();
        const Clock::time_point now = Clock::now();
        if (nextTick && now >= *nextTick) {
            // Once a second; a tick missed while a hand-off ran is not made up for.
            *nextTick += std::chrono::seconds(1);
            if (*nextTick <= now) *nextTick = now + std::chrono::seconds(1);
            if (display.Tick(session.Run, runSettings.showEtaSpeed, now) && showProgress) {
                host.ShowProgress(display.Caption());
            }
        }
    }
    host.ShowProgress("");
    if (mode->target == CheckTarget::Folder && session.Run.JobsTotal == 0 && !stopRequested) {
        std::fprintf(stderr, "tarnel: no SFV files found in %s\n", args.path.c_str());
    }
    return host.AllComplete() && !stopRequested ? kExitComplete : kExitIncomplete;
}

}  // namespace tarnel::console
