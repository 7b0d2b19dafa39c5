#include "verify/known_good.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/unicode_text.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "verify/check_bench.h"
#include "verify/entry_text.h"
#include "verify/faulty_file_system.h"
#include "verify/known_good_keys.h"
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
    const std::string head = "Error " + verb + " \xC2\xB4" + what + "\xC2\xB4 !! (";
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

// Two sets whose folder and SFV file names are equal share the first name; the second name is
// made of the full path, compared as the file system compares it.
TEST(KnownGoodFileNameTest, SecondNameAddsAHashOfTheFullPath) {
    const std::string original = "D:\\Movies\\Some.Movie\\some.movie.sfv";
    const std::string copy = "E:\\Backup\\Some.Movie\\some.movie.sfv";
    ASSERT_EQ(KnownGoodFileName(original), KnownGoodFileName(copy));
    const std::string second = SecondKnownGoodFileName(original);
    ASSERT_EQ(second.size(), KnownGoodFileName(original).size() + 9);
    EXPECT_EQ(second.substr(0, second.size() - 8), "some.movie_some.movie.sfv~");
    EXPECT_EQ(second.find_first_not_of("0123456789abcdef", second.size() - 8), std::string::npos) << second;
    EXPECT_NE(SecondKnownGoodFileName(copy), second);
    for (const bool ignoreCase : {true, false}) {
        FaultyFileSystem fs;
        fs.namesIgnoreCase = ignoreCase;
        ScopedFileSystem installed(fs);
        EXPECT_EQ(SecondKnownGoodFileName(AsciiUpper(original)) == SecondKnownGoodFileName(original),
                  ignoreCase);
    }
}

// A name past the file system's limit is cut short and ends in the checksum of the full path, so
// two sets of equal long names get two names; the second name and a temporary file's ending
// still fit. A name of characters beyond ASCII is never cut inside one; on Windows, whose limit
// counts UTF-16 code units, a name that fits there keeps its plain form.
TEST(KnownGoodFileNameTest, NamesPastTheFileSystemsLimitTakeTheChecksumForm) {
    const std::string folder(250, 'f');
    const std::string sfv = std::string(246, 's') + ".sfv";
    const std::string original = "Z:\\a\\" + folder + "\\" + sfv;
    const std::string copy = "Z:\\b\\" + folder + "\\" + sfv;
    for (const std::string& path : {original, copy}) {
        const std::string name = KnownGoodFileName(path);
        SCOPED_TRACE(name);
        EXPECT_TRUE(NameFitsFileSystem(name + ".new-100"));
        EXPECT_TRUE(NameFitsFileSystem(SecondKnownGoodFileName(path) + ".new-100"));
        EXPECT_EQ(name.substr(name.size() - 9), KnownGoodPathChecksum(path));
        EXPECT_EQ(name.substr(0, 100), folder.substr(0, 100));
    }
    EXPECT_NE(KnownGoodFileName(original), KnownGoodFileName(copy));
    EXPECT_NE(KnownGoodFileName(original), SecondKnownGoodFileName(original));
    EXPECT_EQ(KnownGoodFileName("Z:\\" + std::string(100, 'f') + "\\x.sfv"), std::string(100, 'f') + "_x.sfv");

    std::string hangul;
    for (int i = 0; i < 100; ++i) hangul += "\xED\x95\x9C";  // 한: three bytes, one UTF-16 unit
    const std::string wide = "Z:\\" + hangul + "\\" + hangul + ".sfv";
    const std::string name = KnownGoodFileName(wide);
    EXPECT_TRUE(IsValidUtf8(name)) << name;
    EXPECT_TRUE(NameFitsFileSystem(name + "~12345678.new-100"));
#ifdef _WIN32
    EXPECT_EQ(name, hangul + "_" + hangul + ".sfv");
#else
    EXPECT_EQ(name.substr(name.size() - 9), KnownGoodPathChecksum(wide));
#endif
}

TEST(KnownGoodKeyTest, TimeSizeAndExpectedChecksumBeforeTheName) {
    struct Case {
        FileTime time;
        uint64_t size;
        std::string checksum, name, key;
    };
    const Case cases[] = {
        {0x01C3A2B400112233ull, 5, "1A2B3C4D", "movie.r00",
         "<$01C3A2B400112233$0000000000000005$1A2B3C4D$>movie.r00"},
        {0, 0, "00000000", "", "<$0000000000000000$0000000000000000$00000000$>"},
        {0xFFFFFFFF00000001ull, 5ull << 30, "abcdef09", "My File.rar ",
         "<$FFFFFFFF00000001$0000000140000000$ABCDEF09$>My File.rar "},
    };
    for (const Case& c : cases) {
        DirEntry entry;
        entry.lastWrite = c.time;
        entry.size = c.size;
        EXPECT_EQ(KnownGoodKey(entry, c.checksum, c.name), c.key);
    }
}

TEST(KnownGoodKeysTest, SplitsAtEveryLineEndAndKeepsEachKeyOnce) {
    KnownGoodKeys keys;
    keys.LoadText("<$01$>a.bin\r\n<$02$>B.bin\n<$03$>c.bin\r<$04$>d.bin\r\n\r\n\n<$05$>e.bin\r\n<$01$>a.bin");
    EXPECT_EQ(keys.Keys(),
              (Names{"<$01$>a.bin", "<$02$>B.bin", "<$03$>c.bin", "<$04$>d.bin", "<$05$>e.bin"}));
    EXPECT_TRUE(keys.Contains("<$02$>B.bin"));
    EXPECT_FALSE(keys.Contains("<$02$>B.bi"));
    EXPECT_FALSE(keys.Contains("<$06$>a.bin"));
    EXPECT_FALSE(keys.Contains(""));
    // A key that would not read back as itself is not kept.
    keys.Add(std::string("<$06$>f\0.bin", 12));
    keys.Add("<$07$>g\r.bin");
    keys.Add("<$08$>h\n.bin");
    EXPECT_EQ(keys.Keys().size(), 5u);
}

// Keys compare as the file system compares names: 'A.BIN' is the file 'a.bin' on Windows and
// another file on POSIX.
TEST(KnownGoodKeysTest, LetterCaseCountsWhereTheFileSystemTellsItApart) {
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase ? "names ignore case" : "names tell case apart");
        FaultyFileSystem fs;
        fs.namesIgnoreCase = ignoreCase;
        ScopedFileSystem installed(fs);
        KnownGoodKeys keys;
        keys.Add("<$01$>a.bin");
        keys.Add("<$01$>A.BIN");
        EXPECT_EQ(keys.Keys().size(), ignoreCase ? 1u : 2u);
        EXPECT_EQ(keys.Contains("<$01$>A.bin"), ignoreCase);
        EXPECT_TRUE(keys.Contains("<$01$>a.bin"));
    }
}

// Names past ASCII fold only their ASCII letters: the UTF-8 bytes of other characters are never
// taken for letters.
TEST(KnownGoodKeysTest, OnlyAsciiLettersAreCaseFolded) {
    FaultyFileSystem fs;
    fs.namesIgnoreCase = true;
    ScopedFileSystem installed(fs);
    KnownGoodKeys keys;
    keys.Add("<$01$>\xED\x95\x9C.bin");  // 한
    EXPECT_TRUE(keys.Contains("<$01$>\xED\x95\x9C.BIN"));
    EXPECT_FALSE(keys.Contains("<$01$>\xED\x95\x9D.bin"));
}

class KnownGoodStoreTest : public ::testing::Test {
protected:
    static constexpr const char* kSfv = "C:\\Downloads\\Movie\\CD1.SFV";
    static constexpr const char* kOwner = "SFV:C:\\Downloads\\Movie\\CD1.SFV\r\n";
    std::string Record() const { return program / "Progress\\movie_cd1.sfv"; }

    test::TempDir program;
    test::RecordingHost host;
    KnownGoodStore store{program.path(), host};
};

TEST_F(KnownGoodStoreTest, SaveLoadReplaceAndDelete) {
    EXPECT_EQ(store.RecordPath(kSfv), Record());
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    store.SaveKnownGood(kSfv, {"<$01$>a.bin", "<$02$>b.bin"});
    EXPECT_EQ(test::ReadAll(Record()), std::string(kOwner) + "<$01$>a.bin\r\n<$02$>b.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n<$02$>b.bin\r\n");
    store.SaveKnownGood(kSfv, {"<$03$>c.bin"});
    EXPECT_EQ(test::ReadAll(Record()), std::string(kOwner) + "<$03$>c.bin\r\n");
    EXPECT_EQ(FolderNames(program / "Progress\\"), Names{"movie_cd1.sfv"});  // no temporary file left
    store.DeleteKnownGood(kSfv);
    EXPECT_FALSE(test::Exists(Record()));
    store.DeleteKnownGood(kSfv);
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    EXPECT_TRUE(host.sfvRows.empty());
}

// A store whose load found no file under either name removes nothing at the end of an all-good
// check: a record another run wrote meanwhile vouches only for files that run found good, as one
// written just after the check would. Once its load finds a record, or it saved one, it removes
// as before. A folder under the record's name is no record, and no reading error.
TEST_F(KnownGoodStoreTest, DeletionAfterALoadThatFoundNoneLeavesARecordWrittenMeanwhile) {
    KnownGoodStore otherRun{program.path(), host};
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    otherRun.SaveKnownGood(kSfv, {"<$01$>a.bin"});
    store.DeleteKnownGood(kSfv);
    EXPECT_EQ(test::ReadAll(Record()), std::string(kOwner) + "<$01$>a.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n");
    store.DeleteKnownGood(kSfv);
    EXPECT_FALSE(test::Exists(Record()));

    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    store.SaveKnownGood(kSfv, {"<$02$>b.bin"});
    store.DeleteKnownGood(kSfv);
    EXPECT_FALSE(test::Exists(Record()));

    program.MakeFolder("Progress\\movie_cd1.sfv");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    EXPECT_TRUE(host.sfvRows.empty());
}

// The temporary file a killed check left beside the record is removed when the record is next
// written; one a running check holds stays, and the record goes through the next name.
TEST_F(KnownGoodStoreTest, ATemporaryFileLeftByAKilledCheckIsRemovedByTheNextSave) {
    program.Write("Progress\\movie_cd1.sfv.new", "half a record");
    store.SaveKnownGood(kSfv, {"<$01$>a.bin"});
    EXPECT_EQ(FolderNames(program / "Progress\\"), Names{"movie_cd1.sfv"});
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n");

    program.Write("Progress\\movie_cd1.sfv.new", "another check's record");
    IoError error;
    const std::unique_ptr<OpenFile> held = Fs().Open(program / "Progress\\movie_cd1.sfv.new", Access::Read,
                                                     Share::Read, Disposition::OpenExisting, &error);
    ASSERT_TRUE(held) << error.text;
    store.SaveKnownGood(kSfv, {"<$02$>b.bin"});
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$02$>b.bin\r\n");
    EXPECT_EQ(FolderNames(program / "Progress\\"), (Names{"movie_cd1.sfv", "movie_cd1.sfv.new"}));
    EXPECT_TRUE(host.sfvRows.empty());
}

// The owner line holds the path whole, with the bytes that would end a line or a chunk escaped.
TEST_F(KnownGoodStoreTest, OwnerLineHoldsAnyPath) {
    const char oddPath[] = "Z:\\tmp\\a%0D\r\nb\0c\\Movie\\set.sfv";
    const std::string odd(oddPath, sizeof oddPath - 1);
    store.SaveKnownGood(odd, {"<$01$>a.bin"});
    const std::string record = test::ReadAll(store.RecordPath(odd));
    EXPECT_EQ(record, "SFV:Z:\\tmp\\a%250D%0D%0Ab%00c\\Movie\\set.sfv\r\n<$01$>a.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(odd), "<$01$>a.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood("Z:\\tmp\\a\r\\Movie\\set.sfv"), "");
    EXPECT_TRUE(host.sfvRows.empty());
}

// A record vouches only for the SFV file it names: in either name, for a path that equals its
// own as the file system compares paths.
TEST_F(KnownGoodStoreTest, RecordServesOnlyThePathItNames) {
    store.SaveKnownGood(kSfv, {"<$01$>a.bin"});
    const std::string lower = AsciiLower(kSfv);
    for (const bool ignoreCase : {true, false}) {
        FaultyFileSystem fs;
        fs.namesIgnoreCase = ignoreCase;
        ScopedFileSystem installed(fs);
        EXPECT_EQ(store.LoadKnownGood(lower), ignoreCase ? "<$01$>a.bin\r\n" : "") << ignoreCase;
    }
    EXPECT_EQ(store.LoadKnownGood("D:\\Downloads\\Movie\\CD1.SFV"), "");
    EXPECT_EQ(store.LoadKnownGood("C:\\Downloads\\Movie\\CD1.SFV.old"), "");
    EXPECT_TRUE(host.sfvRows.empty());
}

// Two sets with equal folder and SFV names keep a record each, under the two names; deleting
// one's record leaves the other's.
TEST_F(KnownGoodStoreTest, TwoSetsOfOneNameKeepARecordEach) {
    const std::string copy = "D:\\Backup\\Movie\\cd1.sfv";
    const std::string second = store.SecondRecordPath(copy);
    ASSERT_EQ(store.RecordPath(copy), Record());
    store.SaveKnownGood(kSfv, {"<$01$>a.bin"});
    store.SaveKnownGood(copy, {"<$02$>b.bin"});
    EXPECT_EQ(test::ReadAll(Record()), std::string(kOwner) + "<$01$>a.bin\r\n");
    EXPECT_EQ(test::ReadAll(second), "SFV:" + copy + "\r\n<$02$>b.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(copy), "<$02$>b.bin\r\n");

    store.DeleteKnownGood(copy);
    EXPECT_EQ(FolderNames(program / "Progress\\"), Names{"movie_cd1.sfv"});
    store.SaveKnownGood(copy, {"<$03$>c.bin"});
    store.DeleteKnownGood(kSfv);
    EXPECT_EQ(FolderNames(program / "Progress\\"), Names{SecondKnownGoodFileName(copy)});
    // The copy's record stays where it is, though the first name is free now.
    store.SaveKnownGood(copy, {"<$03$>c.bin", "<$04$>d.bin"});
    EXPECT_EQ(FolderNames(program / "Progress\\"), Names{SecondKnownGoodFileName(copy)});
    EXPECT_EQ(store.LoadKnownGood(copy), "<$03$>c.bin\r\n<$04$>d.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    EXPECT_TRUE(host.sfvRows.empty());
}

// A record of the older form (keys only, no owner line) loads as no record and without a row; the
// next save replaces it, and a complete check removes it.
TEST_F(KnownGoodStoreTest, RecordOfTheOlderFormIsNoRecordAndIsReplaced) {
    const std::string older = "<$01D9000000000010$>a.bin\r\n<$01D9000000000020$>b.bin\r\n";
    program.Write("Progress\\movie_cd1.sfv", older);
    EXPECT_EQ(store.LoadKnownGood(kSfv), "");
    store.SaveKnownGood(kSfv, {"<$01$>a.bin"});
    EXPECT_EQ(test::ReadAll(Record()), std::string(kOwner) + "<$01$>a.bin\r\n");
    program.Write("Progress\\movie_cd1.sfv", older);
    store.DeleteKnownGood(kSfv);
    EXPECT_FALSE(test::Exists(Record()));
    EXPECT_TRUE(host.sfvRows.empty());
}

TEST_F(KnownGoodStoreTest, EachChunkIsTakenUpToItsFirstNul) {
    std::string first = std::string(kOwner) + "<$01$>a.bin\r\n" + '\0' + "garbage";
    first.resize(64000, 'g');
    program.Write("Progress\\movie_cd1.sfv", first + "<$02$>b.bin\r\n");
    EXPECT_EQ(store.LoadKnownGood(kSfv), "<$01$>a.bin\r\n<$02$>b.bin\r\n");
}

TEST_F(KnownGoodStoreTest, RecordThatCannotBeReadGivesTheReadingRow) {
    const std::string text = std::string(kOwner) + test::RandomBytes(100000, 3);
    std::string expectedFirstChunk = text.substr(0, 64000);
    expectedFirstChunk = expectedFirstChunk.substr(0, expectedFirstChunk.find('\0')).substr(strlen(kOwner));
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

    KnownGoodCheckTest() { ctx.runOptions.skipKnownGood = true; }

    // a.bin and b.bin good, bad.bin bad; 6,000 bytes in all.
    void WriteSetWithOneBadFile() {
        WriteSfv({GoodEntry("a.bin", std::string(1000, 'a')), GoodEntry("b.bin", std::string(2000, 'b')),
                  BadEntry("bad.bin", std::string(3000, 'x'))});
        test::SetLastWriteTime(dir / "a.bin", kTimeA);
        test::SetLastWriteTime(dir / "b.bin", kTimeB);
    }
    // Checks `sfv` (by default the bench's SFV file) again with a fresh host, counting which
    // listed files are opened for reading.
    std::vector<std::string> CheckAgain(const std::string& sfv = "") {
        host = test::RecordingHost();
        FaultyFileSystem fs;
        ScopedFileSystem installed(fs);
        VerifySfvFile({EntryChoice::All, (sfv.empty() ? SfvPath() : sfv)}, ctx);
        return fs.ReadOpens(".bin");
    }
    // Removes every record, for the next case of a table.
    void ClearStore() const {
        for (const std::string& name : FolderNames(StoreFolder()))
            Fs().DeleteFile(StoreFolder() + name, nullptr);
    }
};

TEST_F(KnownGoodCheckTest, SecondCheckReadsOnlyTheFileThatWasNotGood) {
    WriteSetWithOneBadFile();
    Check();
    // The owner line, then time, size and expected checksum of each good file before its name.
    const std::string record = "SFV:" + SfvPath() + "\r\n<$01D9000000000010$00000000000003E8$" +
                               test::ChecksumOf(std::string(1000, 'a')) +
                               "$>a.bin\r\n<$01D9000000000020$00000000000007D0$" +
                               test::ChecksumOf(std::string(2000, 'b')) + "$>b.bin\r\n";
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
    const std::string a = test::ChecksumOf(std::string(1000, 'a'));
    const std::string b = test::ChecksumOf(std::string(2000, 'b'));
    const Names oldKeys = {KeyOf("a.bin", a), KeyOf("b.bin", b)};
    test::SetLastWriteTime(dir / "a.bin", kTimeA + 10000000);
    EXPECT_EQ(CheckAgain(), (Names{dir / "a.bin", dir / "bad.bin"}));
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusBad, ""}));
    // The old key stays until the record is deleted.
    EXPECT_EQ(test::ReadAll(RecordPath()), RecordText({oldKeys[0], oldKeys[1], KeyOf("a.bin", a)}));
    EXPECT_NE(KeyOf("a.bin", a), oldKeys[0]);
}

// A copy of a set, made with the times kept, in a folder of the same name elsewhere: its check
// reads every file of its own, and each of the two sets keeps a record of its own.
TEST_F(KnownGoodCheckTest, CopyOfASetWithTheTimesKeptIsCheckedOnItsOwn) {
    const test::TempDir copyRoot;
    const std::string original = dir / "Movie\\set.sfv";
    const std::string copy = copyRoot / "Movie\\set.sfv";
    // UTF-8 with its mark, as an SFV file of Hangul names is written.
    const std::string sfvText = "\xEF\xBB\xBF" + test::EntryLine("a.bin", "alpha") + "\r\n" +
                                test::EntryLine("b.bin", "bravo") + "\r\n" + MissingEntry("gone.bin") +
                                "\r\n";
    for (const test::TempDir* root : {static_cast<const test::TempDir*>(&dir), &copyRoot}) {
        root->Write("Movie\\set.sfv", sfvText);
        root->Write("Movie\\a.bin", "alpha");
        root->Write("Movie\\b.bin", root == &dir ? "bravo" : "brav0");  // the copy is damaged
        test::SetLastWriteTime(*root / "Movie\\a.bin", kTimeA);
        test::SetLastWriteTime(*root / "Movie\\b.bin", kTimeB);
    }
    const std::string originalFolder = dir / "Movie\\";
    const std::string copyFolder = copyRoot / "Movie\\";

    EXPECT_EQ(CheckAgain(original), (Names{originalFolder + "a.bin", originalFolder + "b.bin"}));
    EXPECT_EQ(CheckAgain(copy), (Names{copyFolder + "a.bin", copyFolder + "b.bin"}));
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusBad, kStatusMissing, ""}));
    // Each record serves its own set.
    EXPECT_EQ(CheckAgain(original), Names{});
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusMissing, ""}));
    EXPECT_EQ(CheckAgain(copy), Names{copyFolder + "b.bin"});
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusBad, kStatusMissing, ""}));
    // Once the copy is complete its record goes; the original's stays.
    copyRoot.Write("Movie\\b.bin", "bravo");
    copyRoot.Write("Movie\\gone.bin", "found");
    copyRoot.Write("Movie\\set.sfv", test::EntryLine("a.bin", "alpha") + "\r\n" +
                                         test::EntryLine("b.bin", "bravo") + "\r\n" +
                                         test::EntryLine("gone.bin", "found") + "\r\n");
    CheckAgain(copy);
    EXPECT_EQ(host.sfvRows, (SfvRows{{copy, "3", "3", "0", "0"}}));
    EXPECT_EQ(CheckAgain(original), Names{});
    EXPECT_EQ(FolderNames(StoreFolder()).size(), 1u);
}

// A set in a folder of 250 bytes with an SFV file of 250 bytes gets a working record (its name
// too long for the file system, it took "File name too long" on every check before): the
// second check reads only the file that was not good.
TEST_F(KnownGoodCheckTest, SetWithLongFolderAndSfvNamesKeepsAWorkingRecord) {
    const std::string folder = std::string(250, 'f') + "\\";
    const std::string sfv = dir / (folder + std::string(246, 's') + ".sfv");
    dir.Write(folder + "a.bin", "alpha");
    dir.Write(folder + "b.bin", "brav0");
    dir.Write(folder + std::string(246, 's') + ".sfv",
              test::EntryLine("a.bin", "alpha") + "\r\n" + test::EntryLine("b.bin", "bravo") + "\r\n");
    EXPECT_EQ(CheckAgain(sfv).size(), 2u);
    EXPECT_EQ(host.sfvRows, (SfvRows{{sfv, "2", "1", "1", "0"}}));
    EXPECT_EQ(FolderNames(StoreFolder()), Names{KnownGoodFileName(sfv)});
    EXPECT_EQ(CheckAgain(sfv), Names{dir / (folder + "b.bin")});
    EXPECT_EQ(host.sfvRows, (SfvRows{{sfv, "2", "1", "1", "0"}}));
}

// The record vouches for a file only as the entry line expects it: a second line of the same name
// with another checksum, an SFV file that now lists another checksum, or a file of another size
// with the old time is read on every check.
TEST_F(KnownGoodCheckTest, LineThatExpectsAnotherChecksumOrFileOfAnotherSizeIsRead) {
    const std::string b = test::EntryLine("b.bin", std::string(2000, 'b'));
    struct Case {
        const char* what;
        std::function<void()> change;
        Names statuses;
    };
    const Case cases[] = {
        {"the name listed twice, the second time with a wrong checksum",
         [&] {
             WriteSfv({test::EntryLine("a.bin", std::string(1000, 'a')), "a.bin DEADBEEF", b,
                       BadEntry("bad.bin", "x")});
         },
         {kStatusGood, kStatusBad, kStatusGood, kStatusBad, ""}},
        {"the SFV file now lists another checksum",
         [&] {
             WriteSfv({"a.bin DEADBEEF", b, BadEntry("bad.bin", "x")});
         },
         {kStatusBad, kStatusGood, kStatusBad, ""}},
        {"the file has another size and the old time",
         [&] {
             dir.Write("a.bin", std::string(999, 'a'));
             test::SetLastWriteTime(dir / "a.bin", kTimeA);
         },
         {kStatusBad, kStatusGood, kStatusBad, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSetWithOneBadFile();
        Check();
        c.change();
        for (int again = 2; again <= 3; ++again) {
            EXPECT_EQ(CheckAgain(), (Names{dir / "a.bin", dir / "bad.bin"})) << "check " << again;
            EXPECT_EQ(host.Statuses(), c.statuses) << "check " << again;
        }
        ClearStore();
    }
}

#ifndef _WIN32
// On a file system that tells letter case apart, 'a.bin' and 'A.bin' are two files: the key of one
// does not vouch for the other, even with equal time, size and expected checksum.
TEST_F(KnownGoodCheckTest, NamesThatDifferOnlyInCaseAreTwoFilesOnPosix) {
    dir.Write("a.bin", "alpha");
    dir.Write("A.bin", "ALPHA");
    test::SetLastWriteTime(dir / "a.bin", kTimeA);
    test::SetLastWriteTime(dir / "A.bin", kTimeA);
    WriteSfv({test::EntryLine("a.bin", "alpha"), "A.bin " + test::ChecksumOf("alpha")});
    Check();
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusBad, ""}));
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(CheckAgain(), Names{dir / "A.bin"});
        EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusBad, ""}));
    }
}
#endif

// Picking some entries, or cancelling the picker, is no complete check: the record stays and the
// next full check still reads only the file that was bad.
TEST_F(KnownGoodCheckTest, PickOrCancelKeepsTheRecordOfAnIncompleteSet) {
    struct Case {
        const char* what;
        std::string picked;
    };
    const Case cases[] = {
        {"only good files picked", "a.bin"},
        {"the picker cancelled", ""},
        {"only the bad file picked", "bad.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSetWithOneBadFile();
        Check();
        host = test::RecordingHost();
        host.picker = [&](const std::string& lines, PickerItems) {
            std::string kept;
            const size_t at = c.picked.empty() ? std::string::npos : lines.find(c.picked + " ");
            return at == std::string::npos ? std::string()
                                           : lines.substr(at, lines.find("\r\n", at) + 2 - at);
        };
        Check(EntryChoice::Picked);
        EXPECT_TRUE(test::Exists(RecordPath()));
        host.picker = nullptr;
        EXPECT_EQ(CheckAgain(), Names{dir / "bad.bin"});
        EXPECT_EQ(host.sfvRows, SfvRows{Counts(3, 2, 1, 0)});
        ClearStore();
    }
}

// A record of the older form, written before records named their SFV file, loads without a row
// and vouches for nothing: the set is read once in full and the record written in the new form.
TEST_F(KnownGoodCheckTest, RecordOfTheOlderFormCostsOneFullReadAndIsReplaced) {
    WriteSetWithOneBadFile();
    program.Write("Progress\\" + KnownGoodFileName(SfvPath()),
                  "<$01D9000000000010$>a.bin\r\n<$01D9000000000020$>b.bin\r\n");
    EXPECT_EQ(CheckAgain(), (Names{dir / "a.bin", dir / "b.bin", dir / "bad.bin"}));
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(3, 2, 1, 0)});
    EXPECT_EQ(test::ReadAll(RecordPath()),
              RecordText({KeyOf("a.bin", test::ChecksumOf(std::string(1000, 'a'))),
                          KeyOf("b.bin", test::ChecksumOf(std::string(2000, 'b')))}));
    EXPECT_EQ(CheckAgain(), Names{dir / "bad.bin"});
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(3, 2, 1, 0)});
}

// Sets in folders named in Hangul, which a Chinese code page cannot write: the record's text is
// then UTF-8 after its mark, and its owner line must still name its own SFV file, so the second
// check of each set reads only its bad file. Two such sets of one name keep a record each.
TEST_F(KnownGoodCheckTest, RecordOfASetInAFolderNamedInHangulVouchesForItsFiles) {
    const std::string folder = "\xED\x95\x9C\xEA\xB5\xAD";  // 한국
    const test::TempDir copyRoot;
    // UTF-8 with its mark, as an SFV file of Hangul names is written.
    const std::string sfvText = "\xEF\xBB\xBF" + test::EntryLine("a.bin", "alpha") + "\r\n" +
                                test::EntryLine("\xEA\xB0\x80.bin", "gamma") + "\r\n" +
                                "bad.bin 12345678\r\n";
    for (const test::TempDir* root : {static_cast<const test::TempDir*>(&dir), &copyRoot}) {
        const std::string setFolder = *root / (folder + "\\");
        root->Write(folder + "\\set.sfv", sfvText);
        root->Write(folder + "\\a.bin", "alpha");
        root->Write(folder + "\\\xEA\xB0\x80.bin", "gamma");
        root->Write(folder + "\\bad.bin", "not it");
        const std::string sfv = setFolder + "set.sfv";
        EXPECT_EQ(CheckAgain(sfv),
                  (Names{setFolder + "a.bin", setFolder + "\xEA\xB0\x80.bin", setFolder + "bad.bin"}));
        EXPECT_EQ(host.sfvRows, (SfvRows{{sfv, "3", "2", "1", "0"}}));
        EXPECT_EQ(CheckAgain(sfv), Names{setFolder + "bad.bin"})
            << "the record did not vouch for its own set";
        EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusBad, ""}));
    }
    const Names records = FolderNames(StoreFolder());
    ASSERT_EQ(records.size(), 2u);
    for (const std::string& name : records) {
        const std::string head = test::ReadAll(StoreFolder() + name).substr(0, 3);
        EXPECT_EQ(head == "\xEF\xBB\xBF", !CodePageTextFromEngine(folder).has_value()) << name;
    }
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
    ctx.runOptions.skipKnownGood = false;
    WriteSetWithOneBadFile();
    WriteRecord({KeyOf("a.bin", test::ChecksumOf(std::string(1000, 'a')))});
    const std::string record = test::ReadAll(RecordPath());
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
    WriteRecord({test::RandomBytes(5000, 8), "<$$>a.bin", KeyOf("b.bin", test::WrongChecksumOf("b"))});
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

TEST_F(KnownGoodCheckTest, LargeRecordLoadsAndMatches) {
    WriteSfv({GoodEntry("a.bin", "a"), MissingEntry("gone.bin")});
    test::SetLastWriteTime(dir / "a.bin", kTimeA);
    Names keys;
    char key[80];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(key, sizeof key, "<$01D90000%08X$0000000000000001$0000ABCD$>file%06d.bin",
                      static_cast<unsigned>(i), i);
        keys.push_back(key);
    }
    keys.push_back(KeyOf("a.bin", test::ChecksumOf("a")));
    WriteRecord(keys);
    const std::string record = RecordText(keys);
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
    WriteRecord({KeyOf("huge.bin", "12345678")});
    EXPECT_EQ(CheckAgain(), Names{});
    ASSERT_EQ(host.fileRows.size(), 3u);
    EXPECT_EQ(host.fileRows[0], Row("huge.bin", kStatusGood, "5.368.709.120", test::kGoodColour));
    EXPECT_EQ(run.BytesTotal, kSize);
    EXPECT_EQ(run.BytesDone, kSize);
}

}  // namespace
}  // namespace tarnel
