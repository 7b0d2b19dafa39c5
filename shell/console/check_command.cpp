/*
 * Runs one check from the console and turns its result into the exit status. The settings file
 * fills the options and the context, VerifySfvFile does the work and reports through the
 * ConsoleHost, and a second thread meanwhile shows progress from the counters in the shared
 * RunState.
 */
#include "shell/console/check_command.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "shell/console/check_settings.h"
#include "shell/console/console_host.h"
#include "shell/console/native_path.h"
#include "verify/verifier.h"

namespace tarnel::console {

namespace {

constexpr int kExitComplete = 0;
constexpr int kExitIncomplete = 1;

// Shows the percentage of the current SFV file and the speed once a second while `done` is clear.
class ProgressLine {
public:
    // The thread starts inside the initialiser list, so host and run must already be usable and
    // must outlive this object.
    ProgressLine(ConsoleHost& host, const RunState& run)
        : host_(host), run_(run), thread_([this] { Loop(); }) {}
    ~ProgressLine() {
        {
            // Set under the mutex so that the change cannot fall between the loop's test of done_
            // and its wait, where the wake-up would be lost and the join delayed by up to a
            // second.
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        // Cleared after the join, when the loop can no longer draw a new line over it.
        host_.ShowProgress("");
    }

private:
    void Loop() {
        uint64_t last = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            const uint64_t bytes = run_.BytesDone.load();
            const uint64_t total = run_.BytesTotal.load();
            // Whole percent, rounded down: 150 of 400 bytes gives 37. A total of 0 would divide by
            // zero, so it shows 0.
            const uint64_t percent = total == 0 ? 0 : std::min<uint64_t>(100, bytes * 100 / total);
            // One pass takes about a second, so the byte difference is the speed: 5242880 more
            // bytes show as 5.0. A counter that went back would wrap the unsigned difference,
            // hence 0.0.
            const double speed = bytes >= last ? static_cast<double>(bytes - last) / (1024.0 * 1024.0) : 0.0;
            last = bytes;
            char text[96];
            std::snprintf(text, sizeof text, "%3u%%  %.1f MiB/s", static_cast<unsigned>(percent), speed);
            host_.ShowProgress(text);
        }
    }

    ConsoleHost& host_;
    const RunState& run_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    // Must stay the last member: members are initialised in declaration order, and the loop uses
    // the mutex, the condition and done_ at once.
    std::thread thread_;
};

}  // namespace

int RunCheckCommand(const Arguments& args) {
    const std::string programFolder = ProgramFolder();
    const CheckSettings settings = LoadCheckSettings(programFolder + "Dovel.dat");
    // A settings error is printed but does not stop the check.
    if (!settings.error.empty()) std::fprintf(stderr, "tarnel: %s\n", settings.error.c_str());

    OutputStyle style;
    style.tsv = args.tsv;
    style.colour = !args.tsv && isatty(STDOUT_FILENO);
    style.flushRows = isatty(STDOUT_FILENO);
    ConsoleHost host(style, stdout);

    RunState run;
    LiveOptions options;
    options.RenameBadRars1 = settings.renameBad;
    options.MakeDummyofBadRars1 = settings.makeDummy;
    VerifyContext context(run, host, options);
    context.colors = settings.colors;
    context.skipKnownGood = settings.skipKnownGood;
    context.variant = CrcVariant::Halves;
    context.programFolder = programFolder;

    {
        // The inner block ends the progress thread before the result is read and while host and
        // run still exist.
        std::optional<ProgressLine> progress;
        if (isatty(STDERR_FILENO)) progress.emplace(host, run);
        VerifySfvFile("ALL$" + ToEnginePath(args.path), context);
    }
    return host.AllComplete() ? kExitComplete : kExitIncomplete;
}

}  // namespace tarnel::console
