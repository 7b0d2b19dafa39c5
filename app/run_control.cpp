/*
 * Turns a run's counters into progress texts and turns user commands into flags on the run.
 * SfvStarted sets the time and byte base, each Tick gathers a snapshot for ProgressTick and stores
 * its result, and SfvFinished ends the cycle. ProgressTick itself keeps no state, so the byte
 * count of the last speed sample travels in through TickInputs and back through TickDisplay.
 * RunControl does not wait for the worker after setting a flag.
 */
#include "app/run_control.h"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <utility>

namespace tarnel {

const char* const kApplicationTitle = "Tarnel";

namespace {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    // Text beyond 255 bytes is cut off, so the main title, whose length is not known here, is
    // joined on outside this function.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// (done * 100) div total for 0 < done <= total, without overflowing for huge counts.
int Percent(int64_t done, int64_t total) {
    if (done <= std::numeric_limits<int64_t>::max() / 100) return static_cast<int>(done * 100 / total);
    // Here done is too large to multiply by 100. The total is at least as large, so total / 100
    // cannot be zero.
    const int64_t percent = done / (total / 100);
    return static_cast<int>(percent > 100 ? 100 : percent);
}

}  // namespace

std::optional<TickDisplay> ProgressTick(const TickInputs& in) {
    const int64_t done = in.bytesDone;
    const int64_t total = in.bytesTotal;
    // These checks keep the percentage within 0 to 100 and rule out a division by zero in Percent.
    if (done <= 0 || total <= 0 || done > total || in.jobsTaken > in.jobsTotal) return std::nullopt;

    TickDisplay display;
    const int pct = Percent(done, total);
    display.barPosition = pct;
    display.bytesAtLastTick = in.bytesAtLastTick;

    std::string extra;
    if (in.showEtaSpeed && !in.paused && pct > 0) {
        const int64_t seconds = in.elapsed.count() > 0 ? in.elapsed.count() / 1000 : 0;
        const int32_t elapsed = static_cast<int32_t>(seconds % 3600);  // minutes and seconds only
        // Scales the elapsed time to the whole and takes off what has passed: 100 s at 25% gives
        // 400 - 100 = 300, shown as 05:00. At 1% after 3599 s the result 356301 wraps to 28621,
        // shown as 477:01.
        const auto left = static_cast<uint16_t>(elapsed * 100 / pct - elapsed);
        extra = Format("ETA: %2.2d:%2.2d - ", left / 60, left % 60);
        if (left > 0) {
            // The difference counts as a speed per second because the ticks come once a second; no
            // elapsed time enters the division.
            const auto speed = static_cast<uint16_t>((done - in.bytesAtLastTick) / 1048576);
            display.bytesAtLastTick = done;
            extra += Format("%d Mb/s - ", speed);
        }
    }
    if (in.paused) extra = "!暂停! ";

    // The main title is appended after formatting, so a "%" in it is shown as it is.
    display.caption =
        Format("正在检查 %d / %d - %d%% - %s", in.jobsTaken, in.jobsTotal, pct, extra.c_str()) + in.mainTitle;
    display.title = Format("%d%% - %s", pct, kApplicationTitle);
    return display;
}

ProgressDisplay::ProgressDisplay(std::string mainTitle)
    : mainTitle_(std::move(mainTitle)), caption_(mainTitle_), title_(kApplicationTitle) {}

void ProgressDisplay::SfvStarted(Clock::time_point now) {
    // Caption, title and bar keep their old values until the first tick that ProgressTick accepts.
    bytesAtLastTick_ = 0;
    sfvStartTime_ = now;
    timerEnabled_ = true;
}

void ProgressDisplay::SfvFinished(const RunState& run) {
    timerEnabled_ = false;
    sfvStartTime_ = Clock::time_point{};
    title_ = kApplicationTitle;
    if (run.JobsTotal == run.JobsTaken || run.StopFlag) caption_ = mainTitle_;
    barPosition_ = 100;
}

bool ProgressDisplay::Tick(const RunState& run, bool showEtaSpeed, Clock::time_point now) {
    if (!timerEnabled_) return false;
    TickInputs in;
    // The two counters are read one after the other and may belong to different moments. A pair
    // with more done than the total is turned down by ProgressTick, and all display fields stay
    // unchanged.
    in.bytesDone = static_cast<int64_t>(run.BytesDone.load());
    in.bytesTotal = static_cast<int64_t>(run.BytesTotal.load());
    in.jobsTaken = run.JobsTaken;
    in.jobsTotal = run.JobsTotal;
    in.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - sfvStartTime_);
    in.paused = run.Paused();
    in.showEtaSpeed = showEtaSpeed;
    in.bytesAtLastTick = bytesAtLastTick_;
    in.mainTitle = mainTitle_;
    const std::optional<TickDisplay> display = ProgressTick(in);
    if (!display) return false;
    caption_ = display->caption;
    title_ = display->title;
    barPosition_ = display->barPosition;
    bytesAtLastTick_ = display->bytesAtLastTick;
    return true;
}

void RunControl::Pause1Click() {
    if (!session_.CheckRunning || session_.CurrentWorker() == nullptr) return;
    if (pauseTag_ == 0) {
        session_.Run.SetPause(true);
        pauseTag_ = 1;
    } else {
        session_.Run.SetPause(false);  // wakes the worker
        pauseTag_ = 0;
    }
}

void RunControl::SkipSFV1Click() { session_.Run.SkipSfvFlag = true; }

void RunControl::Stop1Click() { session_.Run.StopFlag = true; }

void RunControl::Halt1Click() {
    // Stop first: a worker that sees the halt then always sees the stop too.
    session_.Run.StopFlag = true;
    session_.Run.HaltFlag = true;
}

void RunControl::FormKeyPress(char key) {
    if (key == 27) {
        if (!session_.Run.StopFlag) {
            session_.Run.StopFlag = true;
        } else {
            // Reached only with the stop flag already set, so the order of stop before halt holds
            // here as in Halt1Click.
            session_.Run.HaltFlag = true;
        }
    } else if (key == ' ') {
        Pause1Click();
    }
}

void RunControl::CloseRequested() {
    // Pause1Click toggles by pauseTag_, so this resumes the run only if the tag is 1 whenever the
    // run is paused. Code that pauses the run by another way must keep the two in step.
    if (session_.Run.Paused()) Pause1Click();
    Halt1Click();
}

// The caption names what the next click will do, not the present state.
const char* RunControl::PauseCaption() const { return pauseTag_ == 0 ? "暂停" : "继续"; }

const char* RunControl::PauseShortcut() const { return pauseTag_ == 0 ? "Ctrl+P" : "Ctrl+R"; }

}  // namespace tarnel
