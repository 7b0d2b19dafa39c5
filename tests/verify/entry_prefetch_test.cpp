// Reading ahead of the verifier: it asks only for the files the check will read, stays within
// its bounds, and stops at a halt, stop or skip. The rows are what the verifier's own tests
// expect without it.
#include "verify/entry_prefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "verify/check_bench.h"
#include "verify/faulty_file_system.h"
#include "verify/test_files.h"

namespace tarnel {
namespace {

// The Windows build does not read ahead.
#if !defined(_WIN32)

using test::CheckBench;
using test::FaultyFileSystem;
using test::FsOp;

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

std::string Name(size_t i) { return "f" + std::to_string(1000 + i) + ".bin"; }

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

}  // namespace
}  // namespace tarnel
