// The main window's check requests against a real session and worker. The test's own thread
// plays the window thread: it runs the worker's hand-offs until the end handler has run, and
// hooks in the window's host give requests while the worker waits in a hand-off, that is while
// its job is at the head of the queue.
#include "app/check_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "verify/check_bench.h"
#include "verify/recording_host.h"
#include "verify/sync_call.h"

namespace tarnel {
namespace {

using test::EntryLine;
using test::TempDir;
using Paths = std::vector<std::string>;

class StartedHookHost : public test::RecordingHost {
public:
    void SfvStarted() override {
        RecordingHost::SfvStarted();
        if (onStarted) onStarted(++started);
    }
    std::function<void(int)> onStarted;
    int started = 0;
};

class CheckRequestsTest : public ::testing::Test {
protected:
    CheckRequestsTest() : session(host, calls, RowHandOff::Queued), requests(session, [this] { ++pumps; }) {
        session.NextRun.programFolder = program.path();
        session.NextRun.skipKnownGood = false;
    }

    // An SFV file listing one good file beside it; returns its path.
    std::string Sfv(const std::string& name) const {
        const std::string folder = name.substr(0, name.rfind('\\') + 1);
        const std::string file = name + ".bin";
        dir.Write(file, "data of " + name);
        dir.Write(name, EntryLine(LastElement(file), "data of " + name) + "\r\n");
        return dir / name;
    }

    void RunToEnd() {
        while (session.CheckRunning) calls.WaitAndRunPending();
    }

    Paths Checked() const {
        Paths paths;
        for (const SfvRow& row : host.sfvRows) paths.push_back(row.path);
        return paths;
    }

    TempDir dir;
    TempDir program;
    StartedHookHost host;
    SyncCallQueue calls;
    CheckSession session;
    int pumps = 0;
    CheckRequests requests;
};

TEST_F(CheckRequestsTest, ThreeDroppedSfvFilesStartOneRunAndQueueTheOthers) {
    const std::string a = Sfv("a.sfv"), b = Sfv("b.sfv"), c = Sfv("c.sfv");
    for (const std::string& path : {a, b, c}) EXPECT_EQ(DropKind::SfvFile, requests.DroppedPath(path));
    EXPECT_EQ(3, session.Run.JobsTotal);
    RunToEnd();
    EXPECT_EQ((Paths{a, b, c}), Checked());
    EXPECT_EQ(3, session.Run.JobsTotal);
    EXPECT_EQ(3, session.Run.JobsTaken);
}

TEST_F(CheckRequestsTest, TheRunningFileDroppedAgainAddsNothingButItsPickedJobIsQueued) {
    const std::string a = Sfv("a.sfv");
    host.onStarted = [&](int started) {
        if (started != 1) return;
        EXPECT_EQ(DropKind::SfvFile, requests.DroppedPath(a));
        requests.ChosenSfvFile(a, EntryChoice::All);
        EXPECT_EQ(1u, session.CheckQueue.Size());
        requests.ChosenSfvFile(a, EntryChoice::Picked);
        EXPECT_EQ((std::vector<CheckJob>{{EntryChoice::All, a}, {EntryChoice::Picked, a}}),
                  session.CheckQueue.Jobs());
    };
    requests.DroppedPath(a);
    RunToEnd();
    EXPECT_EQ(2, session.Run.JobsTotal);
    EXPECT_EQ((Paths{a, a}), Checked());
    ASSERT_EQ(1u, host.pickCalls.size());  // the picked job asked the picker
}

TEST_F(CheckRequestsTest, ForwardedAndStartupRequestsQueueFilesAndScanFoldersWhileRunning) {
    const std::string a = Sfv("a.sfv");
    const std::string inner1 = Sfv("set\\x.sfv"), inner2 = Sfv("set\\deeper\\y.sfv");
    host.onStarted = [&](int started) {
        if (started != 1) return;
        requests.CheckRequestOf({CheckTarget::Folder, EntryChoice::All}, dir / "set");
        // Both files of the tree are queued before the request returns, one pump per folder.
        EXPECT_EQ(3u, session.CheckQueue.Size());
        EXPECT_EQ(2, pumps);
        requests.CheckRequestOf({CheckTarget::SfvFile, EntryChoice::Picked}, a);
        EXPECT_EQ((CheckJob{EntryChoice::Picked, a}), session.CheckQueue.Jobs().back());
    };
    requests.CheckRequestOf({CheckTarget::SfvFile, EntryChoice::All}, a);
    RunToEnd();
    EXPECT_EQ((Paths{a, inner1, inner2, a}), Checked());
    EXPECT_EQ(4, session.Run.JobsTotal);
}

TEST_F(CheckRequestsTest, AFolderStartsAScanningRunWhenIdle) {
    const std::string x = Sfv("set\\x.sfv");
    requests.CheckRequestOf({CheckTarget::Folder, EntryChoice::All}, dir / "set");
    EXPECT_TRUE(session.CheckRunning);
    RunToEnd();
    EXPECT_EQ((Paths{x}), Checked());
    EXPECT_EQ(0, pumps);  // the worker scanned it, not the window thread
}

TEST_F(CheckRequestsTest, DroppedPathsAreSortedIntoSfvFilesFoldersAndTheRest) {
    dir.Write("notes.txt", "x");
    dir.MakeFolder("named.SFV");
    dir.MakeFolder("plain");
    dir.MakeFolder("dot.sfv.d");
    struct Case {
        std::string path;
        DropKind kind;
    };
    const Case cases[] = {
        {dir / "notes.txt", DropKind::Ignored},   {dir / "missing.txt", DropKind::Ignored},
        {dir / "missing.sfv", DropKind::SfvFile},  // not tested here: the verifier reports it
        {dir / "named.SFV", DropKind::SfvFile},    // a folder named so counts as an SFV file
        {dir / "plain", DropKind::Folder},        {dir / "dot.sfv.d", DropKind::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.kind, ClassifyDroppedPath(c.path));
    }
    EXPECT_EQ(".sfv", PathExtension("C:\\a.b\\x.sfv"));
    EXPECT_EQ("", PathExtension("C:\\a.sfv\\x"));  // a dot in a folder name does not count
    EXPECT_EQ(".", PathExtension("C:\\x."));
}

TEST_F(CheckRequestsTest, AnIgnoredDropStartsNothing) {
    dir.Write("notes.txt", "x");
    EXPECT_EQ(DropKind::Ignored, requests.DroppedPath(dir / "notes.txt"));
    EXPECT_FALSE(session.CheckRunning);
}

TEST_F(CheckRequestsTest, CheckAgainOnlyWhenIdleAndGivenAPath) {
    const std::string a = Sfv("a.sfv");
    requests.CheckAgain("");
    EXPECT_FALSE(session.CheckRunning);
    host.onStarted = [&](int started) {
        if (started == 1) requests.CheckAgain(a);  // while running: nothing
    };
    requests.CheckAgain(a);
    EXPECT_TRUE(session.CheckRunning);
    RunToEnd();
    EXPECT_EQ((Paths{a}), Checked());
    EXPECT_TRUE(host.pickCalls.empty());
}

}  // namespace
}  // namespace tarnel
