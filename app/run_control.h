// Progress display and run control of a check run, shared by the main window and the console.
//
// The progress display follows the current SFV file: the verifier's SfvStarted starts a
// once-a-second timer, each tick shows the job counts, the percentage and (when wanted) the time
// left and the reading speed, and SfvFinished stops the timer. The commands pause, skip, stop
// and halt only set the run's flags; the worker honours them at its check points.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/run_state.h"
#include "verify/check_session.h"

namespace tarnel {

// The application title while no percentage is shown.
extern const char* const kApplicationTitle;

struct TickInputs {
    int64_t bytesDone = 0;   // of the current SFV file
    int64_t bytesTotal = 0;  // of the current SFV file
    int32_t jobsTaken = 0;
    int32_t jobsTotal = 0;
    std::chrono::milliseconds elapsed{0};  // since the SFV file's entries started
    bool paused = false;
    bool showEtaSpeed = false;
    int64_t bytesAtLastTick = 0;  // bytes done at the last speed sample
    std::string mainTitle;        // the idle caption, which ends every progress caption
};

struct TickDisplay {
    std::string caption;  // e.g. "正在检查 1 / 3 - 25% - ETA: 05:00 - 11 Mb/s - " + main title
    std::string title;    // e.g. "25% - Tarnel"
    int barPosition = 0;  // 0 to 100
    int64_t bytesAtLastTick = 0;
};

// One refresh. nullopt when the values are out of range (nothing checked yet, no total, more
// done than the total, more jobs taken than counted): the display then stays as it is.
// The time left counts only the minutes and seconds of the elapsed time (an hour is not
// counted) and is kept modulo 65536 seconds, as is the speed in MiB per second. A speed sample
// (a new bytesAtLastTick) is taken only when the time left is shown and is above zero.
std::optional<TickDisplay> ProgressTick(const TickInputs& in);

// The window's progress state: caption, application title, bar and timer, driven by the two
// notifications and the timer's ticks. Window thread only.
class ProgressDisplay {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressDisplay(std::string mainTitle);

    // SfvStarted: a new speed sample base, the start time, the timer on.
    void SfvStarted(Clock::time_point now);
    // SfvFinished: timer off, title back, bar at 100; the caption goes back to the idle text
    // when every counted job was taken or a stop was requested, else it keeps the last progress
    // text until the next file's first tick.
    void SfvFinished(const RunState& run);
    // A timer tick; does nothing while the timer is off. True when the display changed.
    bool Tick(const RunState& run, bool showEtaSpeed, Clock::time_point now);

    bool TimerEnabled() const { return timerEnabled_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Title() const { return title_; }
    int BarPosition() const { return barPosition_; }
    const std::string& MainTitle() const { return mainTitle_; }

private:
    const std::string mainTitle_;
    std::string caption_;
    std::string title_;
    int barPosition_ = 0;
    bool timerEnabled_ = false;
    Clock::time_point sfvStartTime_{};
    int64_t bytesAtLastTick_ = 0;
};

// The commands of the File menu and the keys that steer a run. Window thread only.
class RunControl {
public:
    explicit RunControl(CheckSession& session) : session_(session) {}

    // Pause1: while a worker exists, pauses or resumes it (waking it); else nothing.
    void Pause1Click();
    void SkipSFV1Click();  // give up the current SFV file
    void Stop1Click();     // stop before the next entry, job or folder
    void Halt1Click();     // halt at once (also inside a checksum read), and stop
    // Escape (27): stop, or halt when a stop is set already; space (32): Pause1Click.
    // Every other key does nothing.
    void FormKeyPress(char key);
    // Closing the window: a paused run is resumed as Pause1Click does (so the worker can see
    // the halt), then halt and stop are set.
    void CloseRequested();

    // The Pause1 item: tag 0 running, 1 paused, with its caption and shortcut.
    int PauseTag() const { return pauseTag_; }
    const char* PauseCaption() const;
    const char* PauseShortcut() const;

private:
    CheckSession& session_;
    int pauseTag_ = 0;
};

}  // namespace tarnel
