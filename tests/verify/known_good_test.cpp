#include "verify/known_good.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "verify/check_bench.h"
#include "verify/entry_text.h"
#include "verify/faulty_file_system.h"
#include "verify/recording_host.h"
#include "verify/test_files.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FaultyFileSystem;
using test::FolderNames;
using test::FsOp;
using test::Names;
using test::SfvRows;

const char* const kReadingText = "读取进程文件错误！！";
const char* const kWritingText = "写入进程文件错误！！";

// The error row of the store: the message in the path column, a single space for good.
void ExpectErrorRow(const SfvRow& row, const std::string& verb, const std::string& what,
                    const std::string& systemText = "") {
    const std::string head = "Error " + verb + " \xB4" + what + "\xB4 !! (";
    EXPECT_EQ(row.path.substr(0, head.size()), head) << row.path;
    if (systemText.empty()) {
        EXPECT_GT(row.path.size(), head.size() + 1) << "no system text: " << row.path;
        EXPECT_EQ(row.path.back(), ')') << row.path;
    } else {
        EXPECT_EQ(row.path, head + systemText + ")");
    }
    EXPECT_EQ(row.total, "");
    EXPECT_EQ(row.good, " ");
    EXPECT_EQ(row.bad, "");
    EXPECT_EQ(row.missing, "");
}

TEST(KnownGoodFileNameTest, FolderNameUnderscoreFileNameInLowerCase) {
    struct Case {
        std::string sfvPath, name;
    };
    const Case cases[] = {
        {"C:\\Downloads\\Movie\\CD1.SFV", "movie_cd1.sfv"},
        {"Z:\\test.sfv", "_test.sfv"},
#ifndef _WIN32
        {"Z:\\TV\\Show: Pilot.sfv", "tv_show: pilot.sfv"},  // a colon is part of a POSIX name
#endif
        {"\\\\server\\share\\x.sfv", "share_x.sfv"},
        {"E:\\Rel\\Some.Movie\\Some.Movie.SFV", "some.movie_some.movie.sfv"},
        {"e:\\rel\\some.movie\\some.movie.sfv", "some.movie_some.movie.sfv"},
        {"Z:\\a\\B\x80\\X\xFF.sfv", "b\x80_x\xFF.sfv"},  // single bytes above 0x7F stay as they are
        {"x.sfv", "x.sfv"},
    };
    for (const Case& c : cases) EXPECT_EQ(KnownGoodFileName(c.sfvPath), c.name) << c.sfvPath;
}

TEST(KnownGoodKeysTest, SplitsAtEveryLineEndAndIgnoresAsciiCase) {
    KnownGoodKeys keys;
    keys.LoadText("<$01$>a.bin\r\n<$02$>B.bin\n<$03$>c.bin\r<$04$>d.bin\r\n\r\n\n<$05$>e.bin");
    EXPECT_EQ(keys.Keys(),
              (Names{"<$01$>a.bin", "<$02$>B.bin", "<$03$>c.bin", "<$04$>d.bin", "<$05$>e.bin"}));
    EXPECT_TRUE(keys.Contains("<$02$>b.BIN"));
    EXPECT_TRUE(keys.Contains("<$01$>A.bin"));
    EXPECT_FALSE(keys.Contains("<$02$>b.bi"));
    EXPECT_FALSE(keys.Contains("<$06$>a.bin"));
    EXPECT_FALSE(keys.Contains(""));
    // An equal key is not added twice; the first spelling stays.
    keys.Add("<$01$>A.BIN");
    keys.Add("<$06$>f.bin");
    EXPECT_EQ(keys.Keys(), (Names{"<$01$>a.bin", "<$02$>B.bin", "<$03$>c.bin", "<$04$>d.bin", "<$05$>e.bin",
                                  "<$06$>f.bin"}));
}

// In a double-byte code page the trail byte of a character can be an ASCII letter: 0x81 0x41 and
// 0x81 0x61 are two different characters, so the names are different files.
TEST(KnownGoodKeysTest, TrailBytesOfDoubleByteCharactersAreNotCaseFolded) {
    FaultyFileSystem fs;
    fs.leadBytes = [](uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; };
    ScopedFileSystem installed(fs);
    KnownGoodKeys keys;
    keys.Add("<$01$>\x81\x41.bin");
    EXPECT_TRUE(keys.Contains("<$01$>\x81\x41.BIN"));
    EXPECT_FALSE(keys.Contains("<$01$>\x81\x61.bin"));
}

class KnownGoodStoreTest : public ::testing::Test {
protected:
    static constexpr const char* kSfv = "C:\\Downloads\\Movie\\CD1.SFV";
    std::string Record() const { return program / "Progress\\movie_cd1.sfv"; }

    test::TempDir program;
    test::RecordingHost host;
    KnownGoodStore store{program.path(), host};
};

TEST_F(KnownGoodStoreTest, SaveLoadReplaceAndDelete) {
    EXPECT_EQ(store.RecordPath(kSfv), Record());
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    store.SaveKnownGood(kSfv, {"<$01$>a.bin", "<$02$>b.bin"});
    EXPECT_EQ(test::ReadAll(Record()), "<$01$>a.bin\r\n<$02$>b.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n<$02$>b.bin\r\n");
    store.SaveKnownGood(kSfv, {"<$03$>c.bin"});
    EXPECT_EQ(test::ReadAll(Record()), "<$03$>c.bin\r\n");
    EXPECT_EQ(FolderNames(program / "Progress\\"), Names{"movie_cd1.sfv"});  // no temporary file left
    store.DeleteKnownGood(kSfv);
    EXPECT_FALSE(test::Exists(Record()));
    store.DeleteKnownGood(kSfv);
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    EXPECT_TRUE(host.sfvRows.empty());
}

TEST_F(KnownGoodStoreTest, EachChunkIsTakenUpToItsFirstNul) {
    std::string first = std::string("<$01$>a.bin\r\n") + '\0' + "garbage";
    first.resize(64000, 'g');
    program.Write("Progress\\movie_cd1.sfv", first + "<$02$>b.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n<$02$>b.bin\r\n");
}

TEST_F(KnownGoodStoreTest, RecordThatCannotBeReadGivesTheReadingRow) {
    const std::string text = test::RandomBytes(100000, 3);
    std::string expectedFirstChunk = text.substr(0, 64000);
    expectedFirstChunk = expectedFirstChunk.substr(0, expectedFirstChunk.find('\0'));
    program.Write("Progress\\movie_cd1.sfv", text);
    struct Case {
        FsOp op;
        int n;
        std::string read;
    };
    const Case cases[] = {{FsOp::Open, 0, ""}, {FsOp::Read, 2, expectedFirstChunk}};
    for (const Case& c : cases) {
        host = test::RecordingHost();
        FaultyFileSystem fs;
        fs.Fail(c.op, "movie_cd1.sfv", c.n);
        ScopedFileSystem installed(fs);
        EXPECT_EQ(store.LoadKnownGood(kSfv), c.read);
        ASSERT_EQ(host.sfvRows.size(), 1u);
        ExpectErrorRow(host.sfvRows[0], "Reading", kReadingText, "injected fault");
    }
}

TEST_F(KnownGoodStoreTest, RecordThatCannotBeWrittenKeepsTheOldOneAndGivesTheWritingRow) {
    program.Write("Progress\\movie_cd1.sfv", "old\r\n");
    for (const FsOp op : {FsOp::Open, FsOp::Write, FsOp::Replace}) {
        SCOPED_TRACE(static_cast<int>(op));
        host = test::RecordingHost();
        FaultyFileSystem fs;
        fs.Fail(op, "Progress\\");
        {
            ScopedFileSystem installed(fs);
            store.SaveKnownGood(kSfv, {"<$01$>new.bin"});
        }
        ASSERT_EQ(host.sfvRows.size(), 1u);
        ExpectErrorRow(host.sfvRows[0], "Writing", kWritingText, "injected fault");
        EXPECT_EQ(test::ReadAll(Record()), "old\r\n");
        EXPECT_EQ(FolderNames(program / "Progress\\"), Names{"movie_cd1.sfv"});
    }
}

TEST_F(KnownGoodStoreTest, StoreFolderThatCannotBeMadeGivesTheWritingRow) {
    program.Write("Progress", "a file where the folder should be");
    store.SaveKnownGood(kSfv, {"<$01$>a.bin"});
    ASSERT_EQ(host.sfvRows.size(), 1u);
    ExpectErrorRow(host.sfvRows[0], "Writing", kWritingText);
    EXPECT_EQ(test::ReadAll(program / "Progress"), "a file where the folder should be");
}

// The store as the verifier uses it.
class KnownGoodCheckTest : public ::testing::Test, public CheckBench {
protected:
    static constexpr uint64_t kTimeA = 0x01D9000000000010ull;
    static constexpr uint64_t kTimeB = 0x01D9000000000020ull;

    KnownGoodCheckTest() { ctx.skipKnownGood = true; }

    // a.bin and b.bin good, bad.bin bad; 6,000 bytes in all.
    void WriteSetWithOneBadFile() {
        WriteSfv({GoodEntry("a.bin", std::string(1000, 'a')), GoodEntry("b.bin", std::string(2000, 'b')),
                  BadEntry("bad.bin", std::string(3000, 'x'))});
        test::SetLastWriteTime(dir / "a.bin", kTimeA);
        test::SetLastWriteTime(dir / "b.bin", kTimeB);
    }
    // Checks again with a fresh host, counting which listed files are opened for reading.
    std::vector<std::string> CheckAgain() {
        host = test::RecordingHost();
        FaultyFileSystem fs;
        ScopedFileSystem installed(fs);
        Check();
        return fs.ReadOpens(".bin");
    }
};

TEST_F(KnownGoodCheckTest, SecondCheckReadsOnlyTheFileThatWasNotGood) {
    WriteSetWithOneBadFile();
    Check();
    const std::string record = "<$01D9000000000010$>a.bin\r\n<$01D9000000000020$>b.bin\r\n";
    EXPECT_EQ(test::ReadAll(RecordPath()), record);

    EXPECT_EQ(CheckAgain(), Names{dir / "bad.bin"});
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusBad, ""}));
    EXPECT_EQ(host.fileRows[0].size, "1.000");
    EXPECT_EQ(run.BytesTotal, 6000u);
    EXPECT_EQ(run.BytesDone, 6000u);
    EXPECT_EQ(test::ReadAll(RecordPath()), record);
}

TEST_F(KnownGoodCheckTest, FileWithANewLastWriteTimeIsReadAgain) {
    WriteSetWithOneBadFile();
    Check();
    test::SetLastWriteTime(dir / "a.bin", kTimeA + 10000000);
    EXPECT_EQ(CheckAgain(), (Names{dir / "a.bin", dir / "bad.bin"}));
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusBad, ""}));
    // The old key stays until the record is deleted.
    EXPECT_EQ(test::ReadAll(RecordPath()),
              "<$01D9000000000010$>a.bin\r\n<$01D9000000000020$>b.bin\r\n<$01D9000000989690$>a.bin\r\n");
}

TEST_F(KnownGoodCheckTest, CheckWithEveryEntryGoodDeletesTheRecord) {
    WriteSetWithOneBadFile();
    Check();
    ASSERT_TRUE(test::Exists(RecordPath()));
    dir.Write("bad.bin", "repaired");
    WriteSfv({test::EntryLine("a.bin", std::string(1000, 'a')),
              test::EntryLine("b.bin", std::string(2000, 'b')), test::EntryLine("bad.bin", "repaired")});
    EXPECT_EQ(CheckAgain(), Names{dir / "bad.bin"});
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(3, 3, 0, 0)});
    EXPECT_EQ(FolderNames(StoreFolder()), Names{});
}

TEST_F(KnownGoodCheckTest, OptionOffLeavesTheStoreAlone) {
    ctx.skipKnownGood = false;
    WriteSetWithOneBadFile();
    const std::string record = "<$01D9000000000010$>a.bin\r\n";
    program.Write("Progress\\" + KnownGoodFileName(SfvPath()), record);
    FaultyFileSystem fs;
    {
        ScopedFileSystem installed(fs);
        Check();
    }
    EXPECT_EQ(fs.ReadOpens(".bin"), (Names{dir / "a.bin", dir / "b.bin", dir / "bad.bin"}));
    EXPECT_TRUE(fs.CallsOn(program.path()).empty());
    EXPECT_EQ(test::ReadAll(RecordPath()), record);
}

TEST_F(KnownGoodCheckTest, RecordOfGarbageMatchesNothing) {
    WriteSfv({GoodEntry("a.bin", "a"), GoodEntry("b.bin", "b")});
    program.Write("Progress\\" + KnownGoodFileName(SfvPath()),
                  test::RandomBytes(5000, 8) + "\r\n<$$>a.bin\r\n" + FileTimeKey(dir / "b.bin") + "\r\n");
    EXPECT_EQ(CheckAgain(), (Names{dir / "a.bin", dir / "b.bin"}));
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(2, 2, 0, 0)});
}

TEST_F(KnownGoodCheckTest, RecordThatCannotBeWrittenLeavesTheResultsAlone) {
    WriteSetWithOneBadFile();
    program.Write("Progress", "a file where the folder should be");
    Check();
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusBad, ""}));
    ASSERT_EQ(host.sfvRows.size(), 2u);
    EXPECT_EQ(host.sfvRows[0], Counts(3, 2, 1, 0));
    ExpectErrorRow(host.sfvRows[1], "Writing", kWritingText);
}

TEST_F(KnownGoodCheckTest, RecordThatCannotBeReadIsReportedAndTheCheckGoesOn) {
    WriteSetWithOneBadFile();
    Check();
    host = test::RecordingHost();
    FaultyFileSystem fs;
    fs.Fail(FsOp::Open, KnownGoodFileName(SfvPath()), 1);
    {
        ScopedFileSystem installed(fs);
        Check();
    }
    EXPECT_EQ(fs.ReadOpens(".bin"), (Names{dir / "a.bin", dir / "b.bin", dir / "bad.bin"}));
    EXPECT_EQ(host.calls.front(), "sfv");  // before the entries are handled
    ASSERT_EQ(host.sfvRows.size(), 2u);
    ExpectErrorRow(host.sfvRows[0], "Reading", kReadingText, "injected fault");
    EXPECT_EQ(host.sfvRows[1], Counts(3, 2, 1, 0));
}

TEST_F(KnownGoodCheckTest, LargeRecordLoadsAndMatchesIgnoringCase) {
    WriteSfv({GoodEntry("a.bin", "a"), MissingEntry("gone.bin")});
    test::SetLastWriteTime(dir / "a.bin", kTimeA);
    std::string record;
    record.reserve(4000000);
    char key[64];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(key, sizeof key, "<$01D90000%08X$>file%06d.bin\r\n", static_cast<unsigned>(i), i);
        record += key;
    }
    record += "<$01D9000000000010$>A.BIN\r\n";
    program.Write("Progress\\" + KnownGoodFileName(SfvPath()), record);
    EXPECT_EQ(CheckAgain(), Names{});
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusMissing, ""}));
    // Saved again as it was loaded: nothing new was found good.
    EXPECT_EQ(test::ReadAll(RecordPath()), record);
}

TEST_F(KnownGoodCheckTest, KnownGoodFileOfMoreThanFourGiBCountsItsWholeSize) {
    constexpr uint64_t kSize = 5ull << 30;
    test::MakeLargeFile(dir / "huge.bin", kSize);
    test::SetLastWriteTime(dir / "huge.bin", kTimeA);
    WriteSfv({"huge.bin 12345678", MissingEntry("gone.bin")});
    program.Write("Progress\\" + KnownGoodFileName(SfvPath()), "<$01D9000000000010$>huge.bin\r\n");
    EXPECT_EQ(CheckAgain(), Names{});
    ASSERT_EQ(host.fileRows.size(), 3u);
    EXPECT_EQ(host.fileRows[0], Row("huge.bin", kStatusGood, "5.368.709.120", test::kGoodColour));
    EXPECT_EQ(run.BytesTotal, kSize);
    EXPECT_EQ(run.BytesDone, kSize);
}

}  // namespace
}  // namespace tarnel
