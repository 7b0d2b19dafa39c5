// Reading ahead of the verifier: it asks only for the files the check will read, stays within
// its bounds, and stops at a halt, stop or skip. The rows are what the verifier's own tests
// expect without it.
#include "verify/entry_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/digest.h"
#include "test_support/forwarding_file_system.h"
#include "verify/check_bench.h"
#include "verify/faulty_file_system.h"
#include "verify/test_files.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FaultyFileSystem;
using test::FsOp;

std::string Name(size_t i) { return "f" + std::to_string(1000 + i) + ".bin"; }

// The Windows build does not read ahead.
#if !defined(_WIN32)

// The names the helpers asked the system to read ahead.
std::set<std::string> PrefetchedNames(const FaultyFileSystem& fs, const std::string& folder) {
    std::set<std::string> names;
    for (const FaultyFileSystem::Call& call : fs.CallsOn(folder)) {
        if (call.op == FsOp::Prefetch) names.insert(call.path.substr(folder.size()));
    }
    return names;
}

// Waits (on the verifier's thread, in a row hook) until `count` files were asked for.
bool AwaitPrefetches(const FaultyFileSystem& fs, const std::string& folder, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PrefetchedNames(fs, folder).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(EntryPrefetchTest, OnlyFilesTheCheckWillReadAreAskedFor) {
    CheckBench b;
    b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
    b.ctx.runOptions.skipKnownGood = true;
    std::vector<std::string> lines = {b.GoodEntry("first.bin", "1"), b.GoodEntry("known.bin", "k"),
                                      CheckBench::MissingEntry("gone.bin"), b.GoodEntry("empty.bin", ""),
                                      b.BadEntry("bad.bin", "b")};
    b.dir.MakeFolder("folder.bin");
    lines.push_back("folder.bin 00000000");
    for (size_t i = 0; i < 5; ++i) lines.push_back(test::EntryLine(Name(i), Name(i)));
    b.WriteSfv(lines);
    b.Check();  // records the files found good so far; the last five are not there yet
    for (size_t i = 0; i < 5; ++i) b.dir.Write(Name(i), Name(i));
    b.host = test::RecordingHost();
    const std::set<std::string> expected = {"bad.bin", Name(0), Name(1), Name(2), Name(3), Name(4)};
    FaultyFileSystem fs;
    bool allAskedFor = false;
    b.host.onFileRow = [&](const FileRow&) {
        if (b.host.fileRows.size() == 1) allAskedFor = AwaitPrefetches(fs, b.dir.path(), expected.size());
    };
    {
        ScopedFileSystem installed(fs);
        b.Check();
    }
    EXPECT_TRUE(allAskedFor);
    EXPECT_EQ(expected, PrefetchedNames(fs, b.dir.path()));
    EXPECT_EQ(b.host.sfvRows, (test::SfvRows{b.Counts(11, 8, 1, 2)}));  // the folder is missing
}

// Reading ahead begins only once the entries come slowly, as from a cold disk, and then from
// the entry where that shows: the entries already checked are never asked for. (That a set of
// cached files is checked without it is a matter of speed, shown by bench/compare.)
TEST(EntryPrefetchTest, BeginsOnceTheEntriesComeSlowly) {
    constexpr size_t kFiles = SlowStart::kProbeItems + 20;
    CheckBench b;
    std::vector<std::string> lines;
    for (size_t i = 0; i < kFiles; ++i) lines.push_back(b.GoodEntry(Name(i), Name(i)));
    b.WriteSfv(lines);
    FaultyFileSystem fs;
    size_t askedDuringProbe = 0;
    bool askedAfterProbe = false;
    b.host.onFileRow = [&](const FileRow&) {
        const size_t rows = b.host.fileRows.size();
        if (rows == SlowStart::kProbeItems) askedDuringProbe = PrefetchedNames(fs, b.dir.path()).size();
        if (rows == SlowStart::kProbeItems + 1) askedAfterProbe = AwaitPrefetches(fs, b.dir.path(), 1);
        std::this_thread::sleep_for(SlowStart::kCachedItem * 4);  // a device slower than the cache
    };
    {
        ScopedFileSystem installed(fs);
        b.Check();
    }
    EXPECT_EQ(0u, askedDuringProbe);
    EXPECT_TRUE(askedAfterProbe);
    const std::set<std::string> asked = PrefetchedNames(fs, b.dir.path());
    for (size_t i = 0; i <= SlowStart::kProbeItems; ++i) EXPECT_EQ(0u, asked.count(Name(i))) << Name(i);
    EXPECT_EQ(b.host.sfvRows, (test::SfvRows{b.Counts(kFiles, kFiles, 0, 0)}));
}
#endif

// Holds the helpers that reach it until released, and counts how many wait there.
class HelperGate {
public:
    explicit HelperGate(bool gated) : gated_(gated) {}

    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++held_;
        released_.wait(lock, [&] { return !gated_; });
        --held_;
    }
    size_t Held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gated_ = false;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool gated_;
    size_t held_ = 0;
};

// Records which files the helpers open and which the check itself opens (on the thread that made
// it), and can hold the helpers' opens back until released.
class HelperOpens : public test::ForwardingFileSystem {
public:
    explicit HelperOpens(bool gated) : gate_(gated) {}

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override {
        const bool helper = std::this_thread::get_id() != checker_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (helper) {
                helperOpens_.insert(path);
                ++helperOpensOf_[path];
                ++helperOpenCount_;
            } else {
                checkerOpens_.insert(path);
            }
        }
        if (helper) gate_.Pass();
        return Inner().Open(path, access, share, disposition, error);
    }

    size_t Held() { return gate_.Held(); }
    size_t HelperOpenCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return helperOpenCount_;
    }
    void Release() { gate_.Release(); }
    std::set<std::string> HelperOpened() {
        std::lock_guard<std::mutex> lock(mutex_);
        return helperOpens_;
    }
    size_t HelperOpensOf(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return helperOpensOf_[path];
    }
    std::set<std::string> CheckerOpened() {
        std::lock_guard<std::mutex> lock(mutex_);
        return checkerOpens_;
    }

private:
    const std::thread::id checker_ = std::this_thread::get_id();
    HelperGate gate_;
    std::mutex mutex_;
    size_t helperOpenCount_ = 0;
    std::set<std::string> helperOpens_;
    std::map<std::string, size_t> helperOpensOf_;
    std::set<std::string> checkerOpens_;
};

bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Looks at the sizes the helpers ask for (ListedSize on a thread other than the check's), and can
// hold them back until released.
class HelperSizes : public test::ForwardingFileSystem {
public:
    explicit HelperSizes(bool gated) : gate_(gated) {}

    uint64_t ListedSize(const std::string& path) override {
        if (std::this_thread::get_id() != checker_) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++asked_;
            }
            gate_.Pass();
        }
        return Inner().ListedSize(path);
    }
    size_t Held() { return gate_.Held(); }
    size_t Asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }
    void Release() { gate_.Release(); }

private:
    const std::thread::id checker_ = std::this_thread::get_id();
    HelperGate gate_;
    std::mutex mutex_;
    size_t asked_ = 0;
};

// A list long enough for its helpers to size it while it is checked.
constexpr size_t kSizedByHelpers = 600;

// Entries of files of 0 to 6 bytes, every 50th missing and one a folder; their summed size.
uint64_t WriteLongList(CheckBench& b) {
    std::vector<std::string> lines;
    uint64_t total = 0;
    b.dir.MakeFolder("folder.bin");
    lines.push_back("folder.bin 00000000");
    for (size_t i = 1; i < kSizedByHelpers; ++i) {
        if (i % 50 == 0) {
            lines.push_back(CheckBench::MissingEntry(Name(i)));
            continue;
        }
        const std::string bytes(i % 7, 'x');
        lines.push_back(b.GoodEntry(Name(i), bytes));
        total += bytes.size();
    }
    b.WriteSfv(lines);
    return total;
}

enum class Flag { Pause, Halt, Stop, Skip };

// Raises `flag` on the run as the user does; a pause is lifted 100 ms later by `resumer`, which
// calls `whilePaused` first.
void RaiseFlag(RunState& run, Flag flag, std::thread& resumer, std::function<void()> whilePaused) {
    switch (flag) {
        case Flag::Pause:
            run.SetPause(true);
            resumer = std::thread([&run, whilePaused = std::move(whilePaused)] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                whilePaused();
                run.SetPause(false);
            });
            break;
        case Flag::Halt:  // a halt comes with a stop
            run.HaltFlag = true;
            run.StopFlag = true;
            break;
        case Flag::Stop:
            run.StopFlag = true;
            break;
        case Flag::Skip:
            run.SkipSfvFlag = true;
            break;
    }
}

// Sized by its helpers while it is checked (paused at its first row a while, so that a batch of
// sizes could be lost there), a long list gets the total and rows of one sized before its check,
// and every file counts once.
TEST(EntryPrefetchTest, AListSizedByItsHelpersGetsTheTotalOfOneSizedBeforeItsCheck) {
    for (const int helpers : {0, 4}) {
        SCOPED_TRACE(helpers);
        CheckBench b;
        b.ctx.runOptions.readAheadThreads = helpers;
        const uint64_t total = WriteLongList(b);
        HelperSizes fs(/*gated=*/false);
        std::thread resumer;
        b.host.onFileRow = [&](const FileRow&) {
            if (b.host.fileRows.size() != 1) return;
            b.run.SetPause(true);
            resumer = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                b.run.SetPause(false);
            });
        };
        {
            ScopedFileSystem installed(fs);
            b.Check();
        }
        resumer.join();
        EXPECT_EQ(total, b.run.BytesTotal.load());
        EXPECT_EQ(total, b.run.BytesDone.load());
        EXPECT_EQ(helpers == 0 ? 0u : kSizedByHelpers, fs.Asked()) << "each entry sized once, by the helpers";
        const int missing = static_cast<int>((kSizedByHelpers - 1) / 50) + 1;  // the folder too
        EXPECT_EQ(b.host.sfvRows,
                  (test::SfvRows{b.Counts(kSizedByHelpers, kSizedByHelpers - missing, 0, missing)}));
    }
}

// With every helper inside a size's lookup, a flag comes: they begin no other lookup while paused
// (and size the rest once it ends) nor after a halt, stop or skip.
TEST(EntryPrefetchTest, SizingWaitsOutAPauseAndEndsWithAHaltStopOrSkip) {
    constexpr int kHelpers = 4;
    for (const Flag flag : {Flag::Pause, Flag::Halt, Flag::Stop, Flag::Skip}) {
        SCOPED_TRACE(static_cast<int>(flag));
        CheckBench b;
        b.ctx.runOptions.readAheadThreads = kHelpers;
        const uint64_t total = WriteLongList(b);
        HelperSizes fs(/*gated=*/true);
        bool allHeld = false;
        std::atomic<size_t> askedWhilePaused{0};
        std::thread resumer;
        b.host.onFileRow = [&](const FileRow&) {
            if (b.host.fileRows.size() != 1) return;
            allHeld = Eventually([&] { return fs.Held() == kHelpers; });
            RaiseFlag(b.run, flag, resumer, [&] { askedWhilePaused = fs.Asked() - kHelpers; });
            fs.Release();
        };
        {
            ScopedFileSystem installed(fs);
            b.Check();
        }
        if (resumer.joinable()) resumer.join();
        ASSERT_TRUE(allHeld);
        if (flag == Flag::Pause) {
            EXPECT_EQ(0u, askedWhilePaused.load());
            EXPECT_EQ(kSizedByHelpers, fs.Asked());
            EXPECT_EQ(total, b.run.BytesTotal.load());
        } else {
            EXPECT_EQ(static_cast<size_t>(kHelpers), fs.Asked()) << "a size looked up after the flag";
        }
    }
}

// Files the helpers read whole are checked by their checksums, in order, with every row, count,
// rename and progress figure of a check without them, and the check never reads them again.
TEST(EntryPrefetchTest, FilesReadAheadAreCheckedWithoutBeingReadAgain) {
    if (ReadAheadThreads() == 0) GTEST_SKIP() << "this build does not read ahead";
    constexpr size_t kFiles = 30;
    CheckBench b;
    b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
    b.options.RenameBadRars1 = true;
    std::vector<std::string> lines;
    test::FileRows expected;
    for (size_t i = 0; i < kFiles; ++i) {
        lines.push_back(b.GoodEntry(Name(i), Name(i)));
        expected.push_back(b.Row(Name(i), kStatusGood, "9", test::kGoodColour));  // the name's 9 bytes
        if (i == 10) {
            lines.push_back(b.BadEntry("bad.bin", "bad"));
            expected.push_back(b.Row("bad.bin", kStatusBad, "3", test::kBadColour));
        }
        if (i == 20) {
            lines.push_back(CheckBench::MissingEntry("gone.bin"));
            expected.push_back(b.Row("gone.bin", kStatusMissing, "", test::kMissingColour));
        }
    }
    expected.push_back(CheckBench::Separator());
    b.WriteSfv(lines);
    HelperOpens fs(/*gated=*/false);
    bool allReadAhead = false;
    uint64_t bytesDoneAtRow[3] = {};
    b.host.onFileRow = [&](const FileRow&) {
        const size_t rows = b.host.fileRows.size();
        if (rows <= 3) bytesDoneAtRow[rows - 1] = b.run.BytesDone;
        if (rows == 1) allReadAhead = Eventually([&] { return fs.HelperOpened().size() == kFiles; });
    };
    {
        ScopedFileSystem installed(fs);
        b.Check();
    }
    ASSERT_TRUE(allReadAhead);  // every file but the first, and the bad one
    EXPECT_EQ(b.host.fileRows, expected);
    EXPECT_EQ(b.host.sfvRows, (test::SfvRows{b.Counts(kFiles + 2, kFiles, 1, 1)}));
    EXPECT_EQ(b.run.BytesDone.load(), b.run.BytesTotal.load());
    EXPECT_EQ(9u, bytesDoneAtRow[0]);
    EXPECT_EQ(18u, bytesDoneAtRow[1]) << "a file read ahead counts when the check takes it";
    EXPECT_EQ(27u, bytesDoneAtRow[2]);
    const std::set<std::string> byChecker = fs.CheckerOpened();
    for (const std::string& path : fs.HelperOpened()) EXPECT_EQ(0u, byChecker.count(path)) << path;
    EXPECT_EQ(1u, byChecker.count(b.dir / Name(0)));
    EXPECT_EQ(1u, test::FolderNames(b.dir.path()).size() - kFiles - 1) << "bad.bin renamed";
    EXPECT_TRUE(FileExists(b.dir / "bad.bin_BAD_OR_INCOMPLETE"));
}

// Entries of a digest list are read ahead too, each by its own kind: the helpers' digests decide
// the rows, and the check opens none of those files itself.
TEST(EntryPrefetchTest, DigestEntriesReadAheadAreCheckedWithoutBeingReadAgain) {
    if (ReadAheadThreads() == 0) GTEST_SKIP() << "this build does not read ahead";
    constexpr size_t kFiles = 20;
    CheckBench b;
    b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
    std::string list;
    test::FileRows expected;
    for (size_t i = 0; i < kFiles; ++i) {
        const DigestKind kind = i % 2 == 0 ? DigestKind::Sha256 : DigestKind::Md5;
        b.dir.Write(Name(i), Name(i));
        // Every fifth lists the digest of other bytes.
        list += HexDigestOf(kind, i % 5 == 4 ? "other" : Name(i)) + "  " + Name(i) + "\n";
        expected.push_back(i % 5 == 4 ? b.Row(Name(i), kStatusBad, "9", test::kBadColour)
                                      : b.Row(Name(i), kStatusGood, "9", test::kGoodColour));
    }
    expected.push_back(CheckBench::Separator());
    b.dir.Write("SHA256SUMS", list);
    HelperOpens fs(/*gated=*/false);
    bool allReadAhead = false;
    b.host.onFileRow = [&](const FileRow&) {
        if (b.host.fileRows.size() == 1)
            allReadAhead = Eventually([&] { return fs.HelperOpened().size() == kFiles - 1; });
    };
    {
        ScopedFileSystem installed(fs);
        VerifySfvFile({EntryChoice::All, (b.dir / "SHA256SUMS")}, b.ctx);
    }
    ASSERT_TRUE(allReadAhead);
    EXPECT_EQ(b.host.fileRows, expected);
    EXPECT_EQ(b.run.BytesDone.load(), b.run.BytesTotal.load());
    const std::set<std::string> byChecker = fs.CheckerOpened();
    for (const std::string& path : fs.HelperOpened()) EXPECT_EQ(0u, byChecker.count(path)) << path;
}

// With every helper inside an open, a flag comes: the helpers finish the file in hand and begin
// no other while paused (they go on once the pause ends) nor after a halt, stop or skip.
TEST(EntryPrefetchTest, NothingIsReadAheadWhilePausedOrAfterAHaltStopOrSkip) {
    if (ReadAheadThreads() == 0) GTEST_SKIP() << "this build does not read ahead";
    for (const Flag flag : {Flag::Pause, Flag::Halt, Flag::Stop, Flag::Skip}) {
        SCOPED_TRACE(static_cast<int>(flag));
        CheckBench b;
        b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
        std::vector<std::string> lines;
        for (size_t i = 0; i < 60; ++i) lines.push_back(b.GoodEntry(Name(i), Name(i)));
        b.WriteSfv(lines);
        const size_t helpers = static_cast<size_t>(ReadAheadThreads());
        HelperOpens fs(/*gated=*/true);
        bool allHeld = false;
        size_t opensAtFlag = 0;
        std::atomic<size_t> opensWhilePaused{0};
        std::thread resumer;
        b.host.onFileRow = [&](const FileRow&) {
            if (b.host.fileRows.size() != 1) return;
            allHeld = Eventually([&] { return fs.Held() == helpers; });
            opensAtFlag = fs.HelperOpenCount();
            RaiseFlag(b.run, flag, resumer, [&] { opensWhilePaused = fs.HelperOpenCount() - opensAtFlag; });
            fs.Release();
        };
        {
            ScopedFileSystem installed(fs);
            b.Check();
        }
        if (resumer.joinable()) resumer.join();
        ASSERT_TRUE(allHeld);
        EXPECT_EQ(helpers, opensAtFlag);
        if (flag == Flag::Pause) {
            EXPECT_EQ(0u, opensWhilePaused.load());
            EXPECT_GT(fs.HelperOpenCount(), helpers) << "reading ahead went on after the pause";
            EXPECT_EQ(b.host.sfvRows, (test::SfvRows{b.Counts(60, 60, 0, 0)}));
        } else {
            EXPECT_EQ(helpers, fs.HelperOpenCount());
        }
    }
}

// While paused no thread reads: not the check in its long first file (read on two threads), nor
// the helpers in the middle of the files after it (of one block or of several). Once the pause is
// set only the reads already under way come, one a thread at most, and the check then ends as
// without the pause.
TEST(EntryPrefetchTest, NothingIsReadWhilePausedByTheCheckOrAnyHelper) {
    if (ReadAheadThreads() == 0) GTEST_SKIP() << "this build does not read ahead";
    constexpr size_t kFiles = 40;
    CheckBench b;
    b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
    std::vector<std::string> lines = {b.GoodEntry("long.bin", test::RandomBytes(400 * 65535, 3))};
    for (size_t i = 0; i < kFiles; ++i) {
        const size_t size = i % 2 == 0 ? 1000 : 2000 * 1024;  // one block, or eight of a helper's
        lines.push_back(b.GoodEntry(Name(i), test::RandomBytes(size, static_cast<uint32_t>(100 + i))));
    }
    b.WriteSfv(lines);
    FaultyFileSystem fs;
    std::atomic<int> reads{0};
    std::atomic<int> readsPastFirstBlock{0};
    fs.BeforeRead(b.dir.path(), [&](uint64_t) {
        ++reads;
        return false;
    });
    fs.BeforeRead("\\f1", [&](uint64_t offset) {  // the helpers' files, read slowly
        if (offset > 0) ++readsPastFirstBlock;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    });
    bool helpersMidFile = false;
    int readsAtPause = 0;
    std::atomic<int> readsDuringPause{-1};
    std::thread resumer;
    fs.AfterRead("long.bin", [&](int n) {
        if (n != 40) return;
        helpersMidFile = Eventually([&] { return readsPastFirstBlock > 0; });
        b.run.SetPause(true);
        readsAtPause = reads;
        resumer = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            readsDuringPause = reads - readsAtPause;
            b.run.SetPause(false);
        });
    });
    {
        ScopedFileSystem installed(fs);
        b.Check();
    }
    ASSERT_TRUE(resumer.joinable()) << "the pause was never set";
    resumer.join();
    ASSERT_TRUE(helpersMidFile);
    bool readOnTwoThreads = false;
    for (const FaultyFileSystem::Call& call : fs.CallsOn("long.bin"))
        readOnTwoThreads |= call.op == FsOp::ReadAt;
    EXPECT_TRUE(readOnTwoThreads) << "the long file is read ahead within the check";
    const int threads = ReadAheadThreads() + 2;  // the helpers, the check and its second reader
    EXPECT_GE(readsDuringPause.load(), 0);
    EXPECT_LE(readsDuringPause.load(), threads);
    EXPECT_EQ(b.host.sfvRows, (test::SfvRows{b.Counts(kFiles + 1, kFiles + 1, 0, 0)}));
}

// A file the check renames is gone for a later entry that names it again, though a helper read it
// for that entry before the rename: the check reads it itself and finds it missing.
TEST(EntryPrefetchTest, AFileTheCheckRenamedIsMissingForALaterEntryThatNamesIt) {
    if (ReadAheadThreads() == 0) GTEST_SKIP() << "this build does not read ahead";
    CheckBench b;
    b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
    b.options.RenameBadRars1 = true;
    const std::string bad = b.BadEntry("bad.bin", "bad");
    b.WriteSfv({b.GoodEntry("first.bin", "1"), bad, bad});
    HelperOpens fs(/*gated=*/false);
    bool readTwiceAhead = false;
    b.host.onFileRow = [&](const FileRow&) {
        if (b.host.fileRows.size() == 1)
            readTwiceAhead = Eventually([&] { return fs.HelperOpensOf(b.dir / "bad.bin") == 2; });
    };
    {
        ScopedFileSystem installed(fs);
        b.Check();
    }
    ASSERT_TRUE(readTwiceAhead);
    EXPECT_EQ(b.host.fileRows, (test::FileRows{b.Row("first.bin", kStatusGood, "1", test::kGoodColour),
                                               b.Row("bad.bin", kStatusBad, "3", test::kBadColour),
                                               b.Row("bad.bin", kStatusMissing, "", test::kMissingColour),
                                               CheckBench::Separator()}));
}

}  // namespace
}  // namespace tarnel
