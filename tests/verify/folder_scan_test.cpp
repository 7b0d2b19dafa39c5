#include "verify/folder_scan.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "test_support/temp_dir.h"
#include "verify/faulty_file_system.h"

namespace tarnel {
namespace {

using test::FaultyFileSystem;
using test::FsOp;
using test::TempDir;
// The SFV paths of the jobs, each job asked to carry `choice` (that of the scan's start).
using Jobs = std::vector<std::string>;

Jobs PathsOf(const std::vector<CheckJob>& jobs, EntryChoice choice) {
    Jobs paths;
    for (const CheckJob& job : jobs) {
        EXPECT_EQ(job.choice, choice) << job.sfvPath;
        paths.push_back(job.sfvPath);
    }
    return paths;
}

Jobs Sorted(Jobs names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IsSfvJobNameTest, ExtensionSfvInAnyCaseWithoutDoubleDot) {
    struct Case {
        const char* name;
        bool job;
    };
    const Case cases[] = {
        {"a.sfv", true},       {"b.SFV", true},      {"x.y.Sfv", true}, {".sfv", true},
        {"c..sfv", false},     {"d.sfv.txt", false}, {"sfv", false},    {"a.sfvx", false},
        {"x..sfv.sfv", false}, {"a. sfv", false},    {"a.sf", false},   {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.job, IsSfvJobName(c.name)) << c.name;
}

class FolderScanTest : public ::testing::Test {
protected:
    // A tree three levels deep, with names that are and are not SFV files.
    void SetUp() override {
        for (const char* name :
             {"a.sfv", "b.SFV", "c..sfv", "d.sfv.txt", "e.bin", "one\\x.sfv", "one\\deep\\y.sfv",
              "two\\z.sfv", "two\\notes.txt", "three\\deeper\\deepest\\w.sfv"}) {
            dir.Write(name, "");
        }
        dir.MakeFolder("empty");
        dir.MakeFolder("folder.sfv");  // a folder, not a job
    }

    Jobs Scan(const std::string& path, EntryChoice choice = EntryChoice::All,
              const std::function<void()>& between = {}) {
        FolderScanCalls calls;
        calls.betweenFolders = between;
        calls.leftOut = [this](const LeftOutEntry& entry) { leftOut.push_back(Named(entry)); };
        QueueFolderSfvs(path, choice, queue, run, options, calls);
        return PathsOf(queue.Jobs(), choice);
    }

    // A left-out entry as "reason folder|name", the folder relative to the test folder.
    std::string Named(const LeftOutEntry& entry) const {
        const std::string reason = entry.reason == LeftOutReason::LeadsBack     ? "back "
                                   : entry.reason == LeftOutReason::CannotEnter ? "enter "
                                                                                : "name ";
        return reason + entry.folder.substr(dir.path().size()) + "|" + entry.name;
    }

    // The depth of a job below the scanned folder (0: in it).
    int Depth(const std::string& job) const {
        const std::string rest = job.substr(dir.path().size());
        return static_cast<int>(std::count(rest.begin(), rest.end(), '\\'));
    }

    TempDir dir;
    std::vector<std::string> leftOut;
    CheckQueue queue;
    RunState run;
    LiveOptions options;
};

TEST_F(FolderScanTest, WholeTreeBreadthFirstWithOnlySfvFilesAsJobs) {
    const Jobs jobs = Scan(dir.path());
    Jobs sorted = jobs;
    std::sort(sorted.begin(), sorted.end());
    const std::string all = dir.path();
    EXPECT_EQ((Jobs{all + "a.sfv", all + "b.SFV", all + "one\\deep\\y.sfv", all + "one\\x.sfv",
                    all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"}),
              sorted);
    // Level by level: no job comes after a deeper one.
    for (size_t i = 1; i < jobs.size(); ++i) EXPECT_LE(Depth(jobs[i - 1]), Depth(jobs[i])) << jobs[i];
    EXPECT_EQ(6, run.JobsTotal);
}

// Digest lists are jobs only when the option asks for them.
TEST_F(FolderScanTest, DigestListsOnlyWithTheOption) {
    for (const char* name : {"r.md5", "one\\SHA256SUMS", "one\\s.sha512", "plain.txt"}) dir.Write(name, "");
    const std::string all = dir.path();
    const Jobs sfvOnly{all + "a.sfv", all + "b.SFV", all + "one\\deep\\y.sfv", all + "one\\x.sfv",
                       all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"};
    EXPECT_EQ(Sorted(Scan(dir.path())), sfvOnly);
    queue.Clear();
    options.TestOtherLists = true;
    Jobs withLists = sfvOnly;
    for (const char* name : {"one\\SHA256SUMS", "one\\s.sha512", "r.md5"}) withLists.push_back(all + name);
    EXPECT_EQ(Sorted(Scan(dir.path())), Sorted(withLists));
}

TEST_F(FolderScanTest, SubfoldersOffScansTheTopFolderOnly) {
    options.TestSubfolders1 = false;
    Jobs jobs = Scan(dir.path(), EntryChoice::Picked);
    std::sort(jobs.begin(), jobs.end());
    EXPECT_EQ((Jobs{dir.path() + "a.sfv", dir.path() + "b.SFV"}), jobs);
}

TEST_F(FolderScanTest, SubfolderOptionIsReadAtEachFolder) {
    // Turned off after the top folder was listed: its subfolders are still listed, not theirs.
    int rounds = 0;
    const Jobs jobs = Scan(dir.path(), EntryChoice::All, [&] {
        if (++rounds == 2) options.TestSubfolders1 = false;
    });
    std::vector<int> depths;
    for (const std::string& job : jobs) depths.push_back(Depth(job));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), depths);
}

TEST_F(FolderScanTest, PathWithoutTrailingBackslashOrWithoutDriveColon) {
    options.TestSubfolders1 = false;
    std::string path = dir.path();
    path.pop_back();
    EXPECT_EQ(2u, Scan(path).size());
    queue.Clear();
    EXPECT_TRUE(Scan("\\\\server\\share\\dir").empty());
    EXPECT_TRUE(Scan(path.substr(2)).empty());  // the same folder without its drive
    EXPECT_TRUE(Scan(dir / "no such folder").empty());
}

TEST_F(FolderScanTest, AFolderThatCannotBeListedIsPassedOver) {
    FaultyFileSystem fs;
    fs.Fail(FsOp::List, "\\one\\");
    ScopedFileSystem installed(fs);
    Jobs jobs = Scan(dir.path());
    std::sort(jobs.begin(), jobs.end());
    const std::string all = dir.path();
    EXPECT_EQ((Jobs{all + "a.sfv", all + "b.SFV", all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"}),
              jobs);
}

// A folder that cannot be entered is named with the system's words, and what lies below it is
// not scanned: one whose opening fails, and one swapped for a link to a folder outside the tree
// after its parent was listed (the link is never followed, so the outside SFV file is no job).
TEST_F(FolderScanTest, FoldersThatCannotBeEnteredAreNamedWithTheirReason) {
    TempDir outside;
    outside.Write("outside.sfv", "");
    FaultyFileSystem fs;
    fs.FailExactly(FsOp::Enter, dir / "one\\", {13, "Permission denied"});
    bool swapped = false;
    fs.AfterList(dir / "three\\deeper\\", [&] {
        // The link is made beside it first, so nothing changes where no link can be made.
        IoError error;
        swapped = test::MakeSymbolicLink(dir / "link", outside.path().substr(0, outside.path().size() - 1)) &&
                  Fs().RenameFile(dir / "three\\deeper\\deepest", dir / "away", &error) &&
                  Fs().RenameFile(dir / "link", dir / "three\\deeper\\deepest", &error);
    });
    ScopedFileSystem installed(fs);
    std::vector<LeftOutEntry> entries;
    FolderScanCalls calls;
    calls.leftOut = [&entries](const LeftOutEntry& entry) { entries.push_back(entry); };
    QueueFolderSfvs(dir.path(), EntryChoice::All, queue, run, options, calls);
    const std::string all = dir.path();
    Jobs expected{all + "a.sfv", all + "b.SFV", all + "two\\z.sfv"};
    if (!swapped) expected.push_back(all + "three\\deeper\\deepest\\w.sfv");
    EXPECT_EQ(Sorted(PathsOf(queue.Jobs(), EntryChoice::All)), Sorted(expected));
    ASSERT_EQ(entries.size(), swapped ? 2u : 1u);
    EXPECT_EQ(Named(entries[0]), "enter |one");
    EXPECT_EQ(entries[0].detail, "Permission denied");
    EXPECT_NE(LeftOutRow(entries[0], ListColors{}).name.find("Permission denied"), std::string::npos);
    if (swapped) {
        EXPECT_EQ(Named(entries[1]), "enter three\\deeper\\|deepest");
        EXPECT_FALSE(entries[1].detail.empty());
    }
}

TEST_F(FolderScanTest, LinksBackIntoTheTreeAreNotEnteredSoEachSfvFileIsQueuedOnceAndTheyAreNamed) {
    // Two links to the top and one each from a folder to itself and to its parent: followed,
    // they would make the tree grow without end.
    for (const auto& [link, target] :
         {std::pair{"loop", ""}, std::pair{"one\\deep\\up", ""}, std::pair{"two\\self", "two"},
          std::pair{"three\\deeper\\back", "three"}}) {
        if (!test::MakeSymbolicLink(dir / link, dir / target)) {
            GTEST_SKIP() << "cannot make folder links here";
        }
    }
    // The folder named at the top is scanned even when it is a link itself.
    for (const std::string& top : {dir.path(), dir / "loop\\"}) {
        SCOPED_TRACE(top);
        queue.Clear();
        leftOut.clear();
        run.StopFlag = false;
        int rounds = 0;
        constexpr int kRoundCap = 100;  // a scan that follows the links is stopped here
        Jobs jobs = Scan(top, EntryChoice::All, [&] {
            if (++rounds == kRoundCap) run.StopFlag = true;
        });
        EXPECT_LT(rounds, kRoundCap);
        std::sort(jobs.begin(), jobs.end());
        const std::string all = top;
        EXPECT_EQ((Jobs{all + "a.sfv", all + "b.SFV", all + "one\\deep\\y.sfv", all + "one\\x.sfv",
                        all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"}),
                  jobs);
        const std::string at = top.substr(dir.path().size());
        EXPECT_EQ(Sorted(leftOut),
                  Sorted({"back " + at + "|loop", "back " + at + "one\\deep\\|up",
                          "back " + at + "three\\deeper\\|back", "back " + at + "two\\|self"}));
    }
}

TEST_F(FolderScanTest, LinksOutOfTheTreeAreEnteredOnceAfterTheTreeAndNeverToAFolderAboveIt) {
    // The scanned folder is "one"; "elsewhere" lies beside it, "outside" holds a link back.
    dir.Write("elsewhere\\far.sfv", "");
    dir.Write("elsewhere\\inner\\deep.sfv", "");
    for (const auto& [link, target] :
         {std::pair{"one\\away", "elsewhere"}, std::pair{"one\\deep\\again", "elsewhere"},
          std::pair{"one\\up", ""}, std::pair{"elsewhere\\home", "one"},
          std::pair{"one\\inside", "one\\deep"}}) {
        if (!test::MakeSymbolicLink(dir / link, dir / target))
            GTEST_SKIP() << "cannot make folder links here";
    }
    const Jobs jobs = Scan(dir / "one");
    const std::string one = dir / "one\\";
    // The tree first, breadth-first; then the one link that leads somewhere new.
    EXPECT_EQ(jobs, (Jobs{one + "x.sfv", one + "deep\\y.sfv", one + "away\\far.sfv",
                          one + "away\\inner\\deep.sfv"}));
    EXPECT_EQ(Sorted(leftOut), Sorted({"back one\\away\\|home", "back one\\deep\\|again", "back one\\|inside",
                                       "back one\\|up"}));
}

#ifndef _WIN32
// POSIX names may hold a backslash, which the engine reads as a separator: a folder "..\\" would
// lead the scan into the folder above, round and round. Such names are never entered or queued.
TEST_F(FolderScanTest, NamesThatCannotBeWrittenInAPathAreNamedAndNeverEntered) {
    // The native form of the folder "two" ("Z:\\tmp\\...\\two\\" is "/tmp/.../two/").
    std::string native = (dir / "two\\").substr(2);
    std::replace(native.begin(), native.end(), '\\', '/');
    for (const char* name : {"..\\", ".\\", "a\\..", "sub\\x", "\\"}) {
        ASSERT_EQ(mkdir((native + name).c_str(), 0777), 0) << name;
        // Each holds an SFV file that a scan going in would queue.
        std::fclose(std::fopen((native + name + "/in.sfv").c_str(), "w"));
    }
    for (const char* name : {"..\\up.sfv", "x\\y.sfv", "plain\\name.txt"}) {
        std::fclose(std::fopen((native + name).c_str(), "w"));
    }
    int rounds = 0;
    const Jobs jobs = Scan(dir / "two", EntryChoice::All, [&] {
        if (++rounds == 50) run.StopFlag = true;
    });
    EXPECT_LT(rounds, 50);
    EXPECT_EQ(jobs, (Jobs{dir / "two\\z.sfv"}));
    EXPECT_EQ(Sorted(leftOut),
              Sorted({"name two\\|.\\", "name two\\|..\\", "name two\\|..\\up.sfv", "name two\\|\\",
                      "name two\\|a\\..", "name two\\|sub\\x", "name two\\|x\\y.sfv"}));
}
#endif

TEST_F(FolderScanTest, StopOrHaltEndsTheScanBeforeTheNextFolder) {
    for (std::atomic<bool>* flag : {&run.StopFlag, &run.HaltFlag}) {
        queue.Clear();
        run.StopFlag = false;
        run.HaltFlag = false;
        int rounds = 0;
        const Jobs jobs = Scan(dir.path(), EntryChoice::All, [&] {
            if (++rounds == 2) *flag = true;
        });
        EXPECT_EQ(2u, jobs.size());
        EXPECT_EQ(2, rounds);
    }
}

}  // namespace
}  // namespace tarnel
