// The console's check run. The main thread plays the part of the window thread: it starts the
// worker, runs the worker's hand-offs (the picker) as they arrive, steers the run by the keys of
// the terminal and the signals, flushes rows that have waited, shows the progress caption once a
// second, and runs the worker's end handler, after which the run is over. The worker prints its
// rows and makes the host's other calls itself, under the host's lock. The paths are checked
// one after the other, each by a run of its own; a stop ends the command.
#include "console/language.h"
#include "console/check_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/run_control.h"
#include "app/start_role.h"
#include "console/colour_rule.h"
#include "console/console_host.h"
#include "console/console_picker.h"
#include "console/native_path.h"
#include "console/output_check.h"
#include "console/progress_line.h"
#include "console/safe_text.h"
#include "console/standard_input_list.h"
#include "console/terminal_keys.h"
#include "verify/check_session.h"
#include "verify/sync_call.h"

namespace tarnel::console {

namespace {

constexpr int kExitComplete = 0;
constexpr int kExitIncomplete = 1;
constexpr size_t kOutputBuffer = 64 * 1024;

using Clock = std::chrono::steady_clock;

class CheckCommand {
public:
    CheckCommand(const Arguments& args, const ProgramFolders& folders, const Settings& settings);

    int Run();

private:
    void ConfigureSession(const ProgramFolders& folders);
    void ConnectHost();
    std::string Pick(const std::string& lines, PickerItems items);
    // One path from start to the end handler; true while the command goes on.
    bool CheckPath(const std::string& nativePath);
    void WaitForEvents();
    void Tick(Clock::time_point now);
    void ApplyKey(RunKey key);
    // A halted run whose worker is held up in a read that does not return: the rows so far are
    // flushed and the program ends with status 1 without waiting for it.
    [[noreturn]] void EndHeldUpRun();

    const Arguments& args_;
    const Settings& settings_;
    const CheckRequest mode_;  // the parser accepted the option
    const bool showProgress_;
    ConsoleHost host_;
    ConsoleEvents events_;
    SyncCallQueue calls_;
    CheckSession session_;
    RunControl control_;
    std::optional<Clock::time_point> tickedStart_;  // the start of the list the ticks are for
    std::optional<Clock::time_point> nextTick_;
    std::optional<Clock::time_point> nextLook_;  // when buffered rows are to be looked at
    std::optional<Clock::time_point> haltDeadline_;
    int escapes_ = 0;
    bool nothingChecked_ = false;
};

OutputStyle StyleOf(const Arguments& args) {
    OutputStyle style;
    style.tsv = args.tsv;
    style.json = args.json;
    style.palette = PaletteFor(args, STDOUT_FILENO);
    style.quiet = args.quiet;
    style.silent = args.silent;
    style.progress = isatty(STDERR_FILENO);
    return style;
}

CheckCommand::CheckCommand(const Arguments& args, const ProgramFolders& folders, const Settings& settings)
    : args_(args),
      settings_(settings),
      mode_(CheckOptionRequest(args.option).value_or(CheckRequest{})),
      showProgress_(isatty(STDERR_FILENO)),
      host_(StyleOf(args), stdout),
      events_(STDIN_FILENO, SignalRule::StopRun),
      calls_([this] { events_.Wake(); }),
      // The console's host works under a lock, so the worker makes its calls itself.
      session_(host_, calls_, RowHandOff::Direct),
      control_(session_) {
    ConfigureSession(folders);
    ConnectHost();
}

void CheckCommand::ConfigureSession(const ProgramFolders& folders) {
    ApplyToSession(settings_, session_);
    // The console has no sounds: the sound requests go nowhere.
    session_.NextRun.variant = CrcVariant::Blocks65535;
    session_.NextRun.programFolder = folders.recordsParent;
}

void CheckCommand::ConnectHost() {
    host_.wakeOwner = [this] { events_.Wake(); };
    host_.picker = [this](const std::string& lines, PickerItems items) { return Pick(lines, items); };
}

std::string CheckCommand::Pick(const std::string& lines, PickerItems items) {
    host_.ShowProgress("");
    std::fprintf(stderr, "%s:\n", SafeText(ToNativePath(session_.Run.LastCheckedSfv())).c_str());
    std::string kept;
    {
        ConsoleEvents::LineInput lineInput(events_);
        kept = PickLinesOnConsole(lines, items, stdin, stderr,
                                  [this] { return events_.WaitForInput(STDIN_FILENO); });
    }
    // A signal that broke off the picker, and keys typed with the answer, act before the worker
    // goes on: once the list begins, it no longer waits for this thread.
    for (const RunKey key : events_.Wait(std::chrono::milliseconds(0))) ApplyKey(key);
    return kept;
}

void CheckCommand::ApplyKey(RunKey key) {
    switch (key) {
        case RunKey::Pause:
            control_.FormKeyPress(' ');
            break;
        case RunKey::Skip:
            control_.SkipSFV1Click();
            break;
        case RunKey::Escape:
        case RunKey::Terminate:
            control_.FormKeyPress(27);
            // The second one halts: a read that does not return must not keep the program.
            if (++escapes_ == 2) haltDeadline_ = Clock::now() + std::chrono::seconds(kEndGraceSeconds);
            // A paused run would see the stop only once resumed; on a terminal nothing else
            // shows that it waits, so the stop resumes it.
            if (control_.PauseTag() == 1) control_.Pause1Click();
            break;
    }
}

void CheckCommand::WaitForEvents() {
    std::optional<Clock::time_point> until = nextTick_;
    for (const std::optional<Clock::time_point>& other : {haltDeadline_, nextLook_}) {
        if (other && (!until || *other < *until)) until = other;
    }
    std::chrono::milliseconds timeout(-1);
    if (until) {
        timeout = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
        if (timeout.count() < 0) timeout = std::chrono::milliseconds(0);
    }
    for (const RunKey key : events_.Wait(timeout)) ApplyKey(key);
}

void CheckCommand::EndHeldUpRun() {
    host_.ShowProgress("");
    StandardOutputWentThrough();
    std::fprintf(stderr, "tarnel: %s\n", Tr("halted; a read that did not return is left behind"));
    events_.ReleaseTerminal();
    _exit(kExitIncomplete);
}

void CheckCommand::Tick(Clock::time_point now) {
    const std::optional<Clock::time_point> start = host_.SfvStart();
    if (start != tickedStart_) {  // a list began or ended since the last look
        tickedStart_ = start;
        nextTick_.reset();
        if (start && showProgress_) nextTick_ = *start + std::chrono::seconds(1);
    }
    if (!nextTick_ || now < *nextTick_) return;
    // Once a second; a tick missed while a hand-off ran is not made up for.
    *nextTick_ += std::chrono::seconds(1);
    if (*nextTick_ <= now) *nextTick_ = now + std::chrono::seconds(1);
    const RunState& run = session_.Run;
    ProgressFigures figures;
    figures.filesDone = run.EntriesDone;
    figures.filesTotal = run.EntriesTotal;
    figures.bytesDone = run.BytesDone;
    figures.bytesTotal = run.BytesTotal;
    figures.seconds = std::chrono::duration<double>(now - *start).count();
    figures.listsTaken = run.JobsTaken;
    figures.listsTotal = run.JobsTotal;
    figures.paused = run.Paused();
    host_.ShowProgressFor(*start, ProgressLine(figures));
}

bool CheckCommand::CheckPath(const std::string& nativePath) {
    std::string reason;
    const std::optional<std::string> enginePath = ToEnginePath(nativePath, &reason);
    if (!enginePath) {  // the current folder went after the command line was read
        std::fprintf(stderr, "tarnel: %s: %s\n", SafeText(nativePath).c_str(), SafeText(reason).c_str());
        nothingChecked_ = true;
        return true;
    }
    // A list read from standard input has no record of its own: its path names no file.
    const bool fromInput = mode_.target == CheckTarget::SfvFile && NamesStandardInput(nativePath);
    const bool skipKnownGood = session_.NextRun.skipKnownGood;
    if (fromInput) session_.NextRun.skipKnownGood = false;
    {
        const ConsoleEvents::SignalsStayHere signalsStayHere;
        session_.StartCheckRun(*enginePath, mode_.target, mode_.choice);
    }
    session_.NextRun.skipKnownGood = skipKnownGood;
    while (session_.CheckRunning) {
        WaitForEvents();
        calls_.RunPending();
        const Clock::time_point now = Clock::now();
        nextLook_ = host_.FlushDueRows(now);
        Tick(now);
        if (session_.CheckRunning && haltDeadline_ && Clock::now() >= *haltDeadline_) EndHeldUpRun();
    }
    host_.ShowProgress("");
    if (escapes_ > 0) return false;
    if (mode_.target == CheckTarget::Folder && session_.Run.JobsTotal == 0) {
        std::fprintf(stderr, Tr("tarnel: no SFV files found in %s\n"), SafeText(nativePath).c_str());
        nothingChecked_ = true;
    }
    return true;
}

int CheckCommand::Run() {
    // The picker waits for a line with a poll, which sees only what the stream has not read
    // ahead: standard input is read unbuffered.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // The rows are written in blocks, on a terminal too; the host and the main thread flush them.
    std::setvbuf(stdout, nullptr, _IOFBF, kOutputBuffer);
    std::optional<StandardInputList> inputList;
    std::optional<ScopedFileSystem> inputListInstalled;
    if (mode_.target == CheckTarget::SfvFile &&
        std::any_of(args_.paths.begin(), args_.paths.end(), NamesStandardInput)) {
        std::string error;
        std::optional<std::string> text = ReadStandardInput(error);
        if (!text) {
            std::fprintf(stderr, "tarnel: -: %s\n", SafeText(error).c_str());  // the system's words
            return kExitIncomplete;
        }
        // A current folder that cannot be resolved is named when the path's turn comes.
        if (const std::optional<std::string> listPath = ToEnginePath("-")) {
            inputList.emplace(*listPath, std::move(*text));
            inputListInstalled.emplace(*inputList);
        }
    }
    for (const std::string& path : args_.paths) {
        if (!CheckPath(path)) break;
    }
    host_.PrintTotal();
    const bool complete = host_.AllComplete() && !host_.NothingChecked() && !nothingChecked_ && escapes_ == 0 &&
                          !(args_.strict && host_.UnlistedSeen());
    return complete ? kExitComplete : kExitIncomplete;
}

}  // namespace

int RunCheckCommand(const Arguments& args, const ProgramFolders& folders, const ConsoleSettings& settings) {
    CheckCommand command(args, folders, settings.values);
    return command.Run();
}

}  // namespace tarnel::console
