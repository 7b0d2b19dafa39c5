#include "app/run_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "verify/recording_host.h"
#include "verify/sync_call.h"

namespace tarnel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kTitle = "Tarnel v9.9";

// A running, unpaused check of job 1 of 1 whose last speed sample is 0; tests change single fields
// from there.
TickInputs Inputs(int64_t done, int64_t total, milliseconds elapsed, bool eta = true) {
    TickInputs in;
    in.bytesDone = done;
    in.bytesTotal = total;
    in.jobsTaken = 1;
    in.jobsTotal = 1;
    in.elapsed = elapsed;
    in.showEtaSpeed = eta;
    in.mainTitle = kTitle;
    return in;
}

// 25% in 100 s makes 400 s in all, so 300 s are left: 05:00. The speed is the bytes since the last
// tick in units of 1048576: 12000000 / 1048576 is 11.4, cut to 11.
TEST(ProgressTickTest, WorkedExample) {
    TickInputs in = Inputs(250000000, 1000000000, seconds(100));
    in.jobsTaken = 1;
    in.jobsTotal = 3;
    in.bytesAtLastTick = 250000000 - 12000000;
    const std::optional<TickDisplay> display = ProgressTick(in);
    ASSERT_TRUE(display);
    EXPECT_EQ("正在检查 1 / 3 - 25% - ETA: 05:00 - 11 Mb/s - " + kTitle, display->caption);
    EXPECT_EQ("25% - Tarnel", display->title);
    EXPECT_EQ(25, display->barPosition);
    EXPECT_EQ(250000000, display->bytesAtLastTick);
}

TEST(ProgressTickTest, CaptionEdgeCases) {
    struct Case {
        const char* what;
        TickInputs in;
        std::string caption;
        int64_t bytesAtLastTick;  // after the tick
    };
    TickInputs paused = Inputs(500, 1000, seconds(10));
    paused.paused = true;
    // Whole hours are dropped from the elapsed time: 3630 s counts as 30 s, and 50% in 30 s leaves
    // 30 s. The full time would give 60:30.
    TickInputs hourPassed = Inputs(50, 100, seconds(3630));
    hourPassed.bytesAtLastTick = 20;
    // One unit done after a sample of two gives -1, which shows as 65535. At 33%, 1 * 100 / 33 is
    // 3 in whole seconds, so 2 are left.
    TickInputs backwards = Inputs(1048576, 3 * 1048576, seconds(1));
    backwards.bytesAtLastTick = 2 * 1048576;  // more than done: the difference wraps
    TickInputs percentInTitle = Inputs(10, 100, seconds(1), false);
    percentInTitle.mainTitle = "100%s";
    // At 0% there is nothing to divide by, so the ETA is left out. For 1% after 60.999 s, only 60
    // s count: 6000 - 60 = 5940 s, or 99:00.
    const Case cases[] = {
        {"pct 0: no ETA, no speed", Inputs(1, 1000, seconds(5)), "正在检查 1 / 1 - 0% - " + kTitle, 0},
        {"pct 100 at 42 s: ETA 0, no speed", Inputs(1000, 1000, seconds(42)),
         "正在检查 1 / 1 - 100% - ETA: 00:00 - " + kTitle, 0},
        {"an hour is not counted", hourPassed, "正在检查 1 / 1 - 50% - ETA: 00:30 - 0 Mb/s - " + kTitle, 50},
        {"milliseconds do not count", Inputs(1, 100, seconds(60) + milliseconds(999)),
         "正在检查 1 / 1 - 1% - ETA: 99:00 - 0 Mb/s - " + kTitle, 1},
        {"paused", paused, "正在检查 1 / 1 - 50% - !暂停! " + kTitle, 0},
        {"option off", Inputs(500, 1000, seconds(10), false), "正在检查 1 / 1 - 50% - " + kTitle, 0},
        {"speed kept modulo 65536", backwards, "正在检查 1 / 1 - 33% - ETA: 00:02 - 65535 Mb/s - " + kTitle,
         1048576},
        {"a % in the title stays as it is", percentInTitle, "正在检查 1 / 1 - 10% - 100%s", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TickDisplay> display = ProgressTick(c.in);
        ASSERT_TRUE(display);
        EXPECT_EQ(c.caption, display->caption);
        // The sample moves up to bytesDone only in the rows that show a speed; in the others it
        // keeps its old value of 0.
        EXPECT_EQ(c.bytesAtLastTick, display->bytesAtLastTick);
    }
}

TEST(ProgressTickTest, SixThousandSecondsLeftShowAHundredMinutes) {
    // 1500 s for 20%: 7500 - 1500 = 6000 s left.
    const std::optional<TickDisplay> display = ProgressTick(Inputs(20, 100, seconds(1500)));
    // Minutes run past 59 without turning into hours.
    ASSERT_TRUE(display);
    EXPECT_EQ("正在检查 1 / 1 - 20% - ETA: 100:00 - 0 Mb/s - " + kTitle, display->caption);
}

TEST(ProgressTickTest, OutOfRangeValuesLeaveTheDisplayUnchanged) {
    struct Case {
        const char* what;
        int64_t done;
        int64_t total;
        int32_t taken;
        int32_t counted;
    };
    // Each row gives no display at all, rather than a clamped one, so the caller keeps what it
    // last showed. The first row is the normal state at the start of a file.
    const Case cases[] = {
        {"nothing checked yet", 0, 100, 1, 1},        {"no total", 10, 0, 1, 1},
        {"more done than the total", 101, 100, 1, 1}, {"more jobs taken than counted", 10, 100, 2, 1},
        {"negative counts", -5, 100, 1, 1},
    };
    for (const Case& c : cases) {
        TickInputs in = Inputs(c.done, c.total, seconds(10));
        in.jobsTaken = c.taken;
        in.jobsTotal = c.counted;
        EXPECT_FALSE(ProgressTick(in)) << c.what;
    }
}

TEST(ProgressTickTest, HugeByteCountsDoNotOverflow) {
    // Half of this times 100 is 4.5e20, while int64_t ends near 9.2e18, so the percentage can't
    // come from a plain 64-bit multiplication by 100. The ETA is off, leaving just the percentage
    // to test.
    const int64_t total = INT64_C(9000000000000000000);
    const std::optional<TickDisplay> display = ProgressTick(Inputs(total / 2, total, seconds(1), false));
    ASSERT_TRUE(display);
    EXPECT_EQ(50, display->barPosition);
}

TEST(ProgressDisplayTest, NotificationsDriveTheTimerAndTheCaption) {
    using Clock = ProgressDisplay::Clock;
    RunState run;
    ProgressDisplay display(kTitle);
    EXPECT_EQ(kTitle, display.Caption());
    EXPECT_EQ("Tarnel", display.Title());
    const Clock::time_point start = Clock::now();
    // Tick returns false when it leaves the display as it was.
    EXPECT_FALSE(display.Tick(run, true, start));  // no timer yet

    run.JobsTaken = 1;
    run.JobsTotal = 2;
    run.BytesTotal = 1000;
    display.SfvStarted(start);
    EXPECT_TRUE(display.TimerEnabled());
    EXPECT_FALSE(display.Tick(run, true, start + seconds(1)));  // nothing read yet
    run.BytesDone = 500;
    EXPECT_TRUE(display.Tick(run, true, start + seconds(2)));
    // Half done after 2 s leaves 2 s; 500 bytes round down to a speed of 0.
    EXPECT_EQ("正在检查 1 / 2 - 50% - ETA: 00:02 - 0 Mb/s - " + kTitle, display.Caption());
    EXPECT_EQ("50% - Tarnel", display.Title());
    EXPECT_EQ(50, display.BarPosition());

    // Between files: the caption stays, title and bar return.
    display.SfvFinished(run);
    // Job 1 of 2 has ended, so another file follows and the caption isn't reset to the idle title
    // yet.
    EXPECT_FALSE(display.TimerEnabled());
    EXPECT_EQ("正在检查 1 / 2 - 50% - ETA: 00:02 - 0 Mb/s - " + kTitle, display.Caption());
    EXPECT_EQ("Tarnel", display.Title());
    EXPECT_EQ(100, display.BarPosition());

    // The next file: its first tick before any block keeps the bar at 100.
    run.JobsTaken = 2;
    run.BytesDone = 0;
    display.SfvStarted(start + seconds(3));
    EXPECT_FALSE(display.Tick(run, true, start + seconds(4)));
    EXPECT_EQ(100, display.BarPosition());

    // The last job's end: back to idle.
    display.SfvFinished(run);
    // JobsTaken now equals JobsTotal, which marks the end of the run.
    EXPECT_EQ(kTitle, display.Caption());
}

TEST(ProgressDisplayTest, SpeedSampleStartsAtZeroForEachFile) {
    using Clock = ProgressDisplay::Clock;
    RunState run;
    run.JobsTaken = 1;
    run.JobsTotal = 1;
    run.BytesTotal = 100 * 1048576;
    ProgressDisplay display(kTitle);
    const Clock::time_point start = Clock::now();
    display.SfvStarted(start);
    run.BytesDone = 10 * 1048576;
    ASSERT_TRUE(display.Tick(run, true, start + seconds(1)));
    EXPECT_NE(std::string::npos, display.Caption().find("- 10 Mb/s -"));
    // The speed is measured from the last tick: 13 - 10 = 3, not the average since the start.
    run.BytesDone = 13 * 1048576;
    ASSERT_TRUE(display.Tick(run, true, start + seconds(2)));
    EXPECT_NE(std::string::npos, display.Caption().find("- 3 Mb/s -"));
    display.SfvFinished(run);
    display.SfvStarted(start + seconds(3));
    // This works only because SfvStarted sets the sample back to 0. Against the old sample of 13,
    // the difference of -11 would wrap to 65525.
    run.BytesDone = 2 * 1048576;
    ASSERT_TRUE(display.Tick(run, true, start + seconds(4)));
    EXPECT_NE(std::string::npos, display.Caption().find("- 2 Mb/s -"));
}

TEST(ProgressDisplayTest, StopBetweenFilesReturnsTheIdleCaption) {
    RunState run;
    run.JobsTaken = 1;
    run.JobsTotal = 3;
    run.BytesTotal = run.BytesDone = 10;
    ProgressDisplay display(kTitle);
    display.SfvStarted(ProgressDisplay::Clock::now());
    ASSERT_TRUE(display.Tick(run, false, ProgressDisplay::Clock::now()));
    // With 1 of 3 jobs taken, the stop flag alone makes this the end of the run.
    run.StopFlag = true;
    display.SfvFinished(run);
    EXPECT_EQ(kTitle, display.Caption());
}

class RunControlTest : public ::testing::Test {
protected:
    RunControlTest() : session(host, calls, RowHandOff::Queued), control(session) {}
    ~RunControlTest() override {
        while (session.CheckRunning) calls.WaitAndRunPending();
    }

    // A worker that ends at once (a folder without a drive); until this thread runs its end
    // handler, the run exists.
    void StartRun() { ASSERT_TRUE(session.StartCheckRun("no drive", CheckTarget::Folder, EntryChoice::All)); }

    // The order matters: session is built from host and calls, and control from session, and they
    // are destroyed in reverse.
    test::RecordingHost host;
    SyncCallQueue calls;
    CheckSession session;
    RunControl control;
};

TEST_F(RunControlTest, EscapeStopsThenHaltsThenChangesNothing) {
    control.FormKeyPress(27);
    EXPECT_TRUE(session.Run.StopFlag);
    EXPECT_FALSE(session.Run.HaltFlag);
    control.FormKeyPress(27);
    EXPECT_TRUE(session.Run.HaltFlag);
    // A third Escape finds both flags set and must not toggle either back.
    control.FormKeyPress(27);
    EXPECT_TRUE(session.Run.StopFlag);
    EXPECT_TRUE(session.Run.HaltFlag);
    control.FormKeyPress('x');
    EXPECT_FALSE(session.Run.Paused());
}

TEST_F(RunControlTest, CommandsSetTheirFlags) {
    control.SkipSFV1Click();
    EXPECT_TRUE(session.Run.SkipSfvFlag);
    EXPECT_FALSE(session.Run.StopFlag);
    control.Stop1Click();
    EXPECT_TRUE(session.Run.StopFlag);
    EXPECT_FALSE(session.Run.HaltFlag);
    // Cleared so that Halt1Click is seen to set the stop flag itself, besides the halt flag.
    session.Run.StopFlag = false;
    control.Halt1Click();
    EXPECT_TRUE(session.Run.StopFlag);
    EXPECT_TRUE(session.Run.HaltFlag);
}

TEST_F(RunControlTest, PauseWithoutARunChangesNothing) {
    // The menu command and the space bar are both ignored while there is no worker; tag, caption
    // and shortcut stay those of the unpaused state.
    control.Pause1Click();
    control.FormKeyPress(' ');
    EXPECT_FALSE(session.Run.Paused());
    EXPECT_EQ(0, control.PauseTag());
    EXPECT_STREQ("暂停", control.PauseCaption());
    EXPECT_STREQ("Ctrl+P", control.PauseShortcut());
}

TEST_F(RunControlTest, PauseTogglesWhileAWorkerExists) {
    // The worker may be done already, but the session keeps it until this thread runs the queue,
    // so there is a run to pause without a race.
    StartRun();
    control.FormKeyPress(' ');
    EXPECT_TRUE(session.Run.Paused());
    EXPECT_EQ(1, control.PauseTag());
    EXPECT_STREQ("继续", control.PauseCaption());
    EXPECT_STREQ("Ctrl+R", control.PauseShortcut());
    // The menu command undoes what the space bar did: both toggle the same pause.
    control.Pause1Click();
    EXPECT_FALSE(session.Run.Paused());
    EXPECT_EQ(0, control.PauseTag());
}

TEST_F(RunControlTest, ClosingResumesAPausedRunAndHaltsIt) {
    StartRun();
    control.Pause1Click();
    // Closing does three things at once: it lifts the pause, with the tag following, and sets both
    // the stop and the halt flag.
    control.CloseRequested();
    EXPECT_FALSE(session.Run.Paused());
    EXPECT_EQ(0, control.PauseTag());
    EXPECT_TRUE(session.Run.StopFlag);
    EXPECT_TRUE(session.Run.HaltFlag);
}

}  // namespace
}  // namespace tarnel
