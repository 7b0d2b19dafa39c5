// The check worker and its session: one worker per run, requests queued while it runs, stop and
// halt, the done sound, the end handler on the window thread, priorities and the pause.
//
// The test's own thread is the window thread: it runs the session's hand-offs in a loop until
// the worker's end handler has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "verify/check_bench.h"
#include "verify/check_session.h"
#include "verify/faulty_file_system.h"
#include "verify/recording_host.h"
#include "verify/sync_call.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace tarnel {
namespace {

using test::EntryLine;
using test::FaultyFileSystem;
using test::TempDir;
using Sounds = std::vector<SoundEvent>;
using Paths = std::vector<std::string>;

// A recording host that also notes the thread of every call and runs hooks at the two
// notifications, with the count of such notifications so far.
class WindowHost : public test::RecordingHost {
public:
    void AddFileRow(const FileRow& row) override {
        threads.push_back(std::this_thread::get_id());
        RecordingHost::AddFileRow(row);
    }
    void AddSfvRow(const SfvRow& row) override {
        threads.push_back(std::this_thread::get_id());
        RecordingHost::AddSfvRow(row);
    }
    void SfvStarted() override {
        threads.push_back(std::this_thread::get_id());
        RecordingHost::SfvStarted();
        if (onStarted) onStarted(++started);
    }
    void SfvFinished() override {
        threads.push_back(std::this_thread::get_id());
        RecordingHost::SfvFinished();
        if (onFinished) onFinished(++finished);
    }
    void PlaySound(SoundEvent event) override {
        soundThreads.push_back(std::this_thread::get_id());
        RecordingHost::PlaySound(event);
    }

    std::function<void(int)> onStarted;
    std::function<void(int)> onFinished;
    int started = 0;
    int finished = 0;
    std::vector<std::thread::id> threads;
    std::vector<std::thread::id> soundThreads;
};

double ProcessCpuSeconds() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
#else
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest() : session(host, calls, RowHandOff::Queued) {
        session.NextRun.programFolder = program.path();
        session.NextRun.skipKnownGood = false;
        session.NextRun.sounds = true;
    }

    // An SFV file `name` in the set folder listing good files `files` (beside it, written with
    // their name as contents); returns its path.
    std::string Sfv(const std::string& name, const std::vector<std::string>& files) const {
        const std::string folder = name.substr(0, name.rfind('\\') + 1);
        std::string text;
        for (const std::string& file : files) {
            dir.Write(folder + file, file);
            text += EntryLine(file, file) + "\r\n";
        }
        dir.Write(name, text);
        return dir / name;
    }

    // The window thread's loop, until the end handler has run.
    void RunToEnd() {
        while (session.CheckRunning) calls.WaitAndRunPending();
    }

    Paths SfvPaths() const {
        Paths paths;
        for (const SfvRow& row : host.sfvRows) paths.push_back(row.path);
        return paths;
    }

    TempDir dir;
    TempDir program;
    WindowHost host;
    SyncCallQueue calls;
    CheckSession session;
};

TEST_F(WorkerTest, OneFileRunQueuesOneJobAndEndsIdleWithBothFlagsSet) {
    const std::string sfv = Sfv("a.sfv", {"one.bin", "two.bin"});
    session.Run.StopFlag = true;  // left over from an earlier run
    session.Run.HaltFlag = true;
    ASSERT_TRUE(session.StartCheckRun(sfv, CheckTarget::SfvFile, EntryChoice::All));
    EXPECT_TRUE(session.CheckRunning);
    EXPECT_NE(nullptr, session.CurrentWorker());
    EXPECT_FALSE(session.Run.StopFlag);  // cleared by the start, set again only by the end handler
    EXPECT_FALSE(session.Run.HaltFlag);

    RunToEnd();
    ASSERT_EQ(1u, host.sfvRows.size());
    EXPECT_EQ((SfvRow{sfv, "2", "2", "0", "0"}), host.sfvRows[0]);
    EXPECT_EQ(1, session.Run.JobsTotal);
    EXPECT_EQ(1, session.Run.JobsTaken);
    EXPECT_EQ(sfv, session.Run.LastCheckedSfv());
    EXPECT_TRUE(session.CheckQueue.Empty());
    EXPECT_EQ(nullptr, session.CurrentWorker());
    EXPECT_TRUE(session.Run.StopFlag);
    EXPECT_TRUE(session.Run.HaltFlag);
    EXPECT_EQ(Sounds{SoundEvent::Done}, host.sounds);

    // Rows and notifications ran on the window thread; the done sound played on the worker.
    for (const std::thread::id id : host.threads) EXPECT_EQ(std::this_thread::get_id(), id);
    ASSERT_EQ(1u, host.soundThreads.size());
    EXPECT_NE(std::this_thread::get_id(), host.soundThreads[0]);
}

TEST_F(WorkerTest, AStartsOwnJobComesBeforeRequestsHandedInRightAfterIt) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    const std::string b = Sfv("b.sfv", {"b.bin"});
    ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
    EXPECT_TRUE(session.AppendRequest({EntryChoice::All, b}));
    EXPECT_EQ((std::vector<CheckJob>{{EntryChoice::All, a}, {EntryChoice::All, b}}), session.CheckQueue.Jobs());
    EXPECT_EQ(2, session.Run.JobsTotal);
    RunToEnd();
    EXPECT_EQ((Paths{a, b}), SfvPaths());
}

TEST_F(WorkerTest, RequestsAppendedDuringARunAreTakenBySameWorker) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    const std::string b = Sfv("b.sfv", {"b.bin"});
    const std::string c = Sfv("more\\c.sfv", {"c.bin"});
    std::vector<const TDovelThread*> workers;
    host.onStarted = [&](int started) {
        workers.push_back(session.CurrentWorker());
        if (started != 1) return;
        EXPECT_FALSE(
            session.StartCheckRun(b, CheckTarget::SfvFile, EntryChoice::All));  // never a second worker
        EXPECT_FALSE(session.AppendRequest({EntryChoice::All, a}));  // the running job is still queued
        EXPECT_TRUE(session.AppendRequest({EntryChoice::All, b}));
        EXPECT_FALSE(session.AppendRequest({EntryChoice::All, AsciiUpper(b)}));
        session.QueueFolderRequest(dir / "more", EntryChoice::All, {});
    };
    ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
    RunToEnd();
    EXPECT_EQ((Paths{a, b, c}), SfvPaths());
    ASSERT_EQ(3u, workers.size());
    EXPECT_EQ(workers[0], workers[1]);
    EXPECT_EQ(workers[0], workers[2]);
    EXPECT_EQ(3, session.Run.JobsTotal);
    EXPECT_EQ(3, session.Run.JobsTaken);
    EXPECT_EQ(Sounds{SoundEvent::Done}, host.sounds);  // one run, one done sound
}

TEST_F(WorkerTest, StopAfterAnEntryEndsTheRunAndDropsTheWaitingJobs) {
    const std::string a = Sfv("a.sfv", {"1.bin", "2.bin", "3.bin"});
    const std::string b = Sfv("b.sfv", {"b.bin"});
    host.onStarted = [&](int started) {
        if (started == 1) session.AppendRequest({EntryChoice::All, b});
    };
    // The user stops while the first entry is being checked.
    FaultyFileSystem fs;
    fs.AfterRead("1.bin", [this](int) { session.Run.StopFlag = true; });
    ScopedFileSystem installed(fs);
    ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
    RunToEnd();
    EXPECT_EQ((std::vector<std::string>{"1.bin", "用户放弃..", ""}), [&] {
        std::vector<std::string> names;
        for (const FileRow& row : host.fileRows) names.push_back(row.name);
        return names;
    }());
    EXPECT_EQ((std::vector<SfvRow>{{a, "3", "1", "0", "0"}}), host.sfvRows);
    EXPECT_TRUE(session.CheckQueue.Empty());
    EXPECT_EQ(1, session.Run.JobsTaken);
    EXPECT_EQ(2, session.Run.JobsTotal);
    EXPECT_EQ(Sounds{SoundEvent::Done}, host.sounds);
}

TEST_F(WorkerTest, HaltInsideAChecksumReadGivesNoVerdictAndEndsTheRun) {
    session.Options.RenameBadRars1 = true;
    session.Options.MakeDummyofBadRars1 = true;
    const std::string big = test::RandomBytes(4 * 65536, 7);
    dir.Write("big.bin", big);
    dir.Write("a.sfv", EntryLine("big.bin", big) + "\r\n" + EntryLine("small.bin", "small") + "\r\n");
    dir.Write("small.bin", "small");
    const std::string b = Sfv("b.sfv", {"b.bin"});
    FaultyFileSystem fs;
    // The user halts while the first block of big.bin is being read.
    fs.AfterRead("big.bin", [this](int read) {
        if (read == 1) {
            session.Run.StopFlag = true;
            session.Run.HaltFlag = true;
        }
    });
    ScopedFileSystem installed(fs);
    host.onStarted = [&](int started) {
        if (started == 1) session.AppendRequest({EntryChoice::All, b});
    };
    ASSERT_TRUE(session.StartCheckRun(dir / "a.sfv", CheckTarget::SfvFile, EntryChoice::All));
    RunToEnd();

    ASSERT_EQ(3u, host.fileRows.size());
    EXPECT_EQ("big.bin", host.fileRows[0].name);
    EXPECT_EQ("", host.fileRows[0].status);
    EXPECT_EQ("用户放弃..", host.fileRows[1].name);
    EXPECT_EQ((std::vector<SfvRow>{{dir / "a.sfv", "2", "0", "0", "0"}}), host.sfvRows);
    EXPECT_EQ(Sounds{SoundEvent::Done}, host.sounds);  // no bad sound for the unfinished entry
    EXPECT_EQ(big, test::ReadAll(dir / "big.bin"));    // neither renamed nor marked
    EXPECT_FALSE(test::Exists(dir / "big.bin_BAD_OR_INCOMPLETE"));
    EXPECT_TRUE(fs.ReadOpens("small.bin").empty());
    EXPECT_TRUE(session.CheckQueue.Empty());
}

TEST_F(WorkerTest, StopGivenWhilePausedBeforeTheNextJobIsSeenOnResume) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    const std::string b = Sfv("b.sfv", {"b.bin"});
    host.onStarted = [&](int started) {
        if (started == 1) session.AppendRequest({EntryChoice::All, b});
    };
    host.onFinished = [&](int finished) {
        if (finished != 1) return;
        session.Run.SetPause(true);
        // Runs on this thread after the notification has returned, whatever the worker does.
        calls.Post([this] {
            session.Run.StopFlag = true;
            session.Run.SetPause(false);
        });
    };
    ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
    RunToEnd();
    EXPECT_EQ(Paths{a}, SfvPaths());
    EXPECT_EQ(1, session.Run.JobsTaken);
}

TEST_F(WorkerTest, StopWhileTheWorkersScanWaitsRunsNoJobButPlaysTheDoneSound) {
    Sfv("a.sfv", {"a.bin"});
    session.Run.SetPause(true);
    ASSERT_TRUE(session.StartCheckRun(dir.path(), CheckTarget::Folder, EntryChoice::All));
    session.Run.StopFlag = true;
    session.Run.SetPause(false);
    RunToEnd();
    EXPECT_TRUE(host.sfvRows.empty());
    EXPECT_EQ(0, session.Run.JobsTotal);
    EXPECT_EQ(Sounds{SoundEvent::Done}, host.sounds);
}

TEST_F(WorkerTest, DoneSoundEndsEveryRunWhenSoundsAreOn) {
    Sfv("a.sfv", {"a.bin"});
    struct Case {
        const char* what;
        std::string path;
        CheckTarget target;
        bool sounds;
        int jobs;
    };
    const Case cases[] = {
        {"one file", dir / "a.sfv", CheckTarget::SfvFile, true, 1},
        {"a folder", dir.path(), CheckTarget::Folder, true, 1},
        {"a missing SFV file", dir / "none.sfv", CheckTarget::SfvFile, true, 1},
        {"a folder without a drive", "\\\\server\\share\\", CheckTarget::Folder, true, 0},
        {"sounds off", dir / "a.sfv", CheckTarget::SfvFile, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.sounds.clear();
        session.NextRun.sounds = c.sounds;
        ASSERT_TRUE(session.StartCheckRun(c.path, c.target, EntryChoice::All));
        RunToEnd();
        EXPECT_EQ(c.jobs, session.Run.JobsTaken);
        EXPECT_EQ(c.sounds ? Sounds{SoundEvent::Done} : Sounds{}, host.sounds);
    }
}

TEST_F(WorkerTest, EndHandlerRunsOnlyOnTheWindowThread) {
    std::promise<void> posted;
    SyncCallQueue ownCalls([&posted] { posted.set_value(); });  // one call only: the end
    WindowHost ownHost;
    CheckSession own(ownHost, ownCalls, RowHandOff::Queued);
    ASSERT_TRUE(own.StartCheckRun("no drive", CheckTarget::Folder, EntryChoice::All));
    posted.get_future().wait();
    // The worker has ended and posted its end; nothing changes until this thread runs it.
    EXPECT_TRUE(own.CheckRunning);
    EXPECT_NE(nullptr, own.CurrentWorker());
    EXPECT_FALSE(own.Run.StopFlag);
    EXPECT_EQ(1u, ownCalls.RunPending());
    EXPECT_FALSE(own.CheckRunning);
    EXPECT_EQ(nullptr, own.CurrentWorker());
    EXPECT_TRUE(own.Run.StopFlag);
    EXPECT_TRUE(own.Run.HaltFlag);
}

TEST_F(WorkerTest, WorkerStartsAtTheSetPriorityAndARunningOneCanBeChanged) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    std::vector<std::optional<int>> seen;
    session.SetThreadPriority(kPriorityLowest);
    host.onStarted = [&](int) {
        seen.push_back(session.CurrentWorker()->RunningPriority());
        session.SetThreadPriority(kPriorityIdle);  // lowering is allowed everywhere
        seen.push_back(session.CurrentWorker()->RunningPriority());
    };
    ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
    RunToEnd();
    EXPECT_EQ((std::vector<std::optional<int>>{kPriorityLowest, kPriorityIdle}), seen);
    EXPECT_EQ(kPriorityIdle, session.ThreadPriority());
}

// The window side of a hand-off the worker waits for fails: the worker gets the error and ends.
TEST_F(WorkerTest, AFailingHandOffEndsTheRunCleanly) {
    const std::string a = Sfv("a.sfv", {"1.bin", "2.bin"});
    const std::string b = Sfv("b.sfv", {"b.bin"});
    host.onStarted = [&](int) {
        session.AppendRequest({EntryChoice::All, b});
        throw std::runtime_error("the list is gone");
    };
    ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
    RunToEnd();
    EXPECT_EQ(1, host.started);
    EXPECT_TRUE(host.fileRows.empty());
    EXPECT_TRUE(session.CheckQueue.Empty());
    EXPECT_EQ(nullptr, session.CurrentWorker());
}

// Memory that runs out in one job, while its SFV file is read or while an entry is checked,
// gives that SFV file its error row (and, once its check had begun, the end of its
// notifications); the jobs queued behind it still run.
TEST_F(WorkerTest, AnAllocationFailureEndsOnlyItsOwnJob) {
    const std::string a = Sfv("a.sfv", {"1.bin", "2.bin"});
    const std::string b = Sfv("b.sfv", {"b.bin"});
    struct Case {
        const char* what;
        const char* failingFile;
        size_t fileRowsOfA;
    };
    const Case cases[] = {{"reading the SFV file", "a.sfv", 0}, {"checking its second entry", "2.bin", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = WindowHost();
        FaultyFileSystem fs;
        fs.BeforeRead(c.failingFile, [](uint64_t) -> bool { throw std::bad_alloc(); });
        ScopedFileSystem installed(fs);
        host.onStarted = [&](int started) {
            if (started == 1 && c.fileRowsOfA > 0) session.AppendRequest({EntryChoice::All, b});
        };
        ASSERT_TRUE(session.StartCheckRun(a, CheckTarget::SfvFile, EntryChoice::All));
        if (c.fileRowsOfA == 0) {
            EXPECT_TRUE(session.AppendRequest({EntryChoice::All, b}));
        }
        RunToEnd();
        ASSERT_EQ(2u, host.sfvRows.size());
        EXPECT_EQ((SfvRow{a, "Error", "While", "Reading", "File"}), host.sfvRows[0]);
        EXPECT_EQ((SfvRow{b, "1", "1", "0", "0"}), host.sfvRows[1]);
        const auto count = [&](const char* call) { return std::count(host.calls.begin(), host.calls.end(), call); };
        EXPECT_EQ(2 - (c.fileRowsOfA == 0), count("started"));
        EXPECT_EQ(count("started"), count("finished"));
        EXPECT_EQ(count("busy"), count("idle"));
        // a's rows before the failure, b's row and its separator
        EXPECT_EQ(c.fileRowsOfA + 2, host.fileRows.size());
        EXPECT_EQ(2, session.Run.JobsTaken);
        EXPECT_TRUE(session.CheckQueue.Empty());
    }
}

// The worker pauses inside a checksum read; over two seconds of pause the process uses next to
// no processor time, and the read goes on where it stopped.
TEST_F(WorkerTest, PausedRunUsesNoProcessorTime) {
    const std::string big = test::RandomBytes(8 * 65536, 3);
    dir.Write("big.bin", big);
    dir.Write("a.sfv", EntryLine("big.bin", big) + "\r\n");
    FaultyFileSystem fs;
    bool paused = false;
    std::atomic<int> reads{0};
    fs.AfterRead("big.bin", [this, &paused, &reads](int read) {
        reads = read;
        if (read != 2) return;
        session.Run.SetPause(true);  // as the space bar does, while the second block is read
        calls.Post([&paused] { paused = true; });
    });
    ScopedFileSystem installed(fs);
    ASSERT_TRUE(session.StartCheckRun(dir / "a.sfv", CheckTarget::SfvFile, EntryChoice::All));
    while (!paused) calls.WaitAndRunPending();

    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpuUsed = ProcessCpuSeconds() - cpuBefore;
    EXPECT_LT(cpuUsed, 0.2) << "seconds of processor time used while paused";
    std::printf("processor time used in 2 s of pause: %.3f ms\n", cpuUsed * 1000);
    // The read stopped after the block in progress (65,535 bytes a block here).
    EXPECT_EQ(2, reads.load());
    EXPECT_LE(session.Run.BytesDone, 2u * 65535u);

    session.Run.SetPause(false);
    RunToEnd();
    EXPECT_EQ((std::vector<SfvRow>{{dir / "a.sfv", "1", "1", "0", "0"}}), host.sfvRows);
    EXPECT_EQ(big.size(), session.Run.BytesDone);
}

}  // namespace
}  // namespace tarnel
