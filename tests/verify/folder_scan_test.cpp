#include "verify/folder_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using Jobs = std::vector<std::string>;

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
        QueueFolderSfvs(path, choice, queue, run, options, between);
        return queue.Jobs();
    }

    // The depth of a job below the scanned folder (0: in it).
    int Depth(const std::string& job) const {
        const std::string rest = job.substr(4 + dir.path().size());
        return static_cast<int>(std::count(rest.begin(), rest.end(), '\\'));
    }

    TempDir dir;
    CheckQueue queue;
    RunState run;
    LiveOptions options;
};

TEST_F(FolderScanTest, WholeTreeBreadthFirstWithOnlySfvFilesAsJobs) {
    const Jobs jobs = Scan(dir.path());
    Jobs sorted = jobs;
    std::sort(sorted.begin(), sorted.end());
    const std::string all = "ALL$" + dir.path();
    EXPECT_EQ((Jobs{all + "a.sfv", all + "b.SFV", all + "one\\deep\\y.sfv", all + "one\\x.sfv",
                    all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"}),
              sorted);
    // Level by level: no job comes after a deeper one.
    for (size_t i = 1; i < jobs.size(); ++i) EXPECT_LE(Depth(jobs[i - 1]), Depth(jobs[i])) << jobs[i];
    EXPECT_EQ(6, run.JobsTotal);
}

TEST_F(FolderScanTest, SubfoldersOffScansTheTopFolderOnly) {
    options.TestSubfolders1 = false;
    Jobs jobs = Scan(dir.path(), EntryChoice::Picked);
    std::sort(jobs.begin(), jobs.end());
    EXPECT_EQ((Jobs{"SPE$" + dir.path() + "a.sfv", "SPE$" + dir.path() + "b.SFV"}), jobs);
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
    const std::string all = "ALL$" + dir.path();
    EXPECT_EQ((Jobs{all + "a.sfv", all + "b.SFV", all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"}),
              jobs);
}

TEST_F(FolderScanTest, LinksBackUpTheTreeAreNotEnteredSoEachSfvFileIsQueuedOnce) {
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
        run.StopFlag = false;
        int rounds = 0;
        constexpr int kRoundCap = 100;  // a scan that follows the links is stopped here
        Jobs jobs = Scan(top, EntryChoice::All, [&] {
            if (++rounds == kRoundCap) run.StopFlag = true;
        });
        EXPECT_LT(rounds, kRoundCap);
        std::sort(jobs.begin(), jobs.end());
        const std::string all = "ALL$" + top;
        EXPECT_EQ((Jobs{all + "a.sfv", all + "b.SFV", all + "one\\deep\\y.sfv", all + "one\\x.sfv",
                        all + "three\\deeper\\deepest\\w.sfv", all + "two\\z.sfv"}),
                  jobs);
    }
}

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
