// The console program under faults, end to end: real ones where this machine allows them (a
// full tmpfs, files that the user "nobody" may not read, a file that another process holds
// locked) and, for the faults real files cannot show on demand, a preloaded library that makes
// the n-th open, read, write or rename of a path fail. Whatever fails, the run goes on, reports
// what went wrong and leaves no half-written record or SFV file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "reliability/tiny_disk.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/known_good.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::Entry;
using test::CountRow;
using test::Faults;
using test::FileRowLine;
using test::FolderNames;
using test::NativeOf;
using test::ShellQuote;
using test::Snapshot;
using test::TempDir;
using test::TinyDisk;
using Lines = std::vector<std::string>;

// The store's error row as the console prints it.
std::string StoreErrorRow(const std::string& verb, const std::string& words) {
    const std::string what = verb == "Reading" ? "读取进程文件错误！！" : "写入进程文件错误！！";
    return "S\t \tError " + verb + " \xC2\xB4" + what + "\xC2\xB4 !! (" + words + ")\t\t \t\t";
}

// A set of three files, the middle one large enough for four blocks.
class ConsoleFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        big_ = test::RandomBytes(200000, 7);
        set_.Write("a.bin", "alpha");
        set_.Write("big.bin", big_);
        set_.Write("c.bin", "gamma");
        set_.Write("set.sfv", Entry("a.bin", "alpha") + "\r\n" + Entry("big.bin", big_) + "\r\n" +
                                  Entry("c.bin", "gamma") + "\r\n");
    }

    std::string Sfv() const { return set_ / "set.sfv"; }
    std::string Record() const { return program_.StorePath(KnownGoodFileName(Sfv())); }
    Lines AllGood() const {
        return {FileRowLine(test::kGoodCaption, "a.bin", set_.path(), test::kGoodStatus, "5"),
                FileRowLine(test::kGoodCaption, "big.bin", set_.path(), test::kGoodStatus, "200.000"),
                FileRowLine(test::kGoodCaption, "c.bin", set_.path(), test::kGoodStatus, "5"),
                FileRowLine(test::kGoodCaption, "", "", "", ""), CountRow(Sfv(), 3, 3, 0, 0)};
    }

    ConsoleProgram program_;
    TempDir set_;
    std::string big_;
};

// The file that could not be read says why, in an extra field of its row (and after the readable
// row); it is not proven damaged, so even with renaming on it keeps its name.
TEST_F(ConsoleFaultTest, ReadErrorInTheMiddleOfAListedFileMakesItBadAndTheRunGoesOn) {
    program_.Settings("[System]\r\nRenameRAR=1\r\nSkipKnownGoodFiles=1\r\n");
    const auto before = Snapshot(set_.path());
    const ConsoleResult faulty = program_.Check(Sfv(), Faults("read:big.bin:2"));
    Lines expected = AllGood();
    expected[1] = FileRowLine(test::kBadCaption, "big.bin", set_.path(), test::kBadStatus, "200.000") +
                  "\tCould not be read: Input/output error";
    expected[4] = CountRow(Sfv(), 3, 2, 1, 0);
    EXPECT_EQ(faulty.out, expected) << faulty.err;
    EXPECT_EQ(faulty.status, 1);
    EXPECT_EQ(Snapshot(set_.path()), before);

    const ConsoleResult readable =
        program_.Run("-TestFile " + ShellQuote(NativeOf(Sfv())), "", Faults("read:big.bin:2"));
    ASSERT_GE(readable.out.size(), 3u) << readable.err;
    EXPECT_EQ(readable.out[0], "OK       " + NativeOf(set_ / "a.bin") + "  5");
    EXPECT_EQ(readable.out[1], "BAD      " + NativeOf(set_ / "big.bin") +
                                   "  200.000  (Could not be read: Input/output error)");
    const std::string record = test::ReadAll(Record());
    EXPECT_NE(record.find("$>a.bin\r\n"), std::string::npos);
    EXPECT_NE(record.find("$>c.bin\r\n"), std::string::npos);
    EXPECT_EQ(record.find("big.bin"), std::string::npos);

    // Without the fault the file is good, and the set being complete the record goes.
    const ConsoleResult again = program_.Check(Sfv());
    EXPECT_EQ(again.out, AllGood());
    EXPECT_EQ(again.status, 0);
    EXPECT_FALSE(test::Exists(Record()));
}

TEST_F(ConsoleFaultTest, SfvFileThatFailsWhileReadGivesOnlyTheReadingRow) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += Entry("file" + std::to_string(i) + ".bin", "x") + "\r\n";
    set_.Write("long.sfv", text);  // some 60,000 bytes: two blocks
    const ConsoleResult result = program_.Check(set_ / "long.sfv", Faults("read:long.sfv:2"));
    EXPECT_EQ(result.out, Lines{"S\t \t" + NativeOf(set_ / "long.sfv") + "\tError\tWhile\tReading\tFile"});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(test::Exists(program_.Folder() + "Progress"));
}

// The record cannot be read or written: the store's error row, the results as they would be,
// and a failed save leaves the earlier record whole and no temporary file.
TEST_F(ConsoleFaultTest, RecordThatCannotBeReadOrWrittenGivesTheErrorRowAndTheResultsStand) {
    struct Case {
        const char* rules;
        const char* verb;
        const char* words;
    };
    const Case cases[] = {
        {"open:/Progress/:1", "Reading", "Input/output error"},
        {"read:/Progress/:1", "Reading", "Input/output error"},
        {"open:.sfv.new:1:28", "Writing", "No space left on device"},
        {"write:/Progress/:1:28", "Writing", "No space left on device"},
        {"rename:/Progress/:1:13", "Writing", "Permission denied"},
    };
    set_.Write("big.bin", "damaged");
    const std::string oldRecord = "<$0000000000000001$>old.bin\r\n";
    Lines expected = AllGood();
    expected[1] = FileRowLine(test::kBadCaption, "big.bin", set_.path(), test::kBadStatus, "7");
    expected[4] = CountRow(Sfv(), 3, 2, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        const bool reading = std::string(c.verb) == "Reading";
        program_.WriteFile("Progress\\" + KnownGoodFileName(Sfv()), oldRecord);
        const ConsoleResult result = program_.Check(Sfv(), Faults(c.rules));
        Lines rows = expected;
        rows.insert(reading ? rows.begin() : rows.end(), StoreErrorRow(c.verb, c.words));
        EXPECT_EQ(result.out, rows) << result.err;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(FolderNames(program_.Folder() + "Progress\\"), Lines{KnownGoodFileName(Sfv())})
            << "a temporary file was left behind";
        const std::string record = test::ReadAll(Record());
        if (reading) {
            // Nothing was read, so every file was checked and the good ones are recorded.
            EXPECT_EQ(record.find("old.bin"), std::string::npos);
            EXPECT_NE(record.find("$>a.bin\r\n"), std::string::npos);
            EXPECT_NE(record.find("$>c.bin\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(record, oldRecord) << "a failed save changed the record";
        }
    }
}

// Another process holds the SFV file open: only the in-use row, nothing else happens.
TEST_F(ConsoleFaultTest, SfvFileHeldByAnotherProcessGivesOnlyTheInUseRow) {
    program_.Settings("[System]\r\nMakeDummyRAR=1\r\n");
    set_.Write("big.bin", "damaged");
    const auto before = Snapshot(set_.path());
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == LOCK_EX ? "exclusive" : "shared");
        const int fd = open(NativeOf(Sfv()).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, lock), 0);  // this test's process is the other one
        const ConsoleResult result = program_.Check(Sfv());
        close(fd);
        EXPECT_EQ(result.out, Lines{"S\t \t" + NativeOf(Sfv()) + "\tError\tFile\tWas\tIn Use"});
        EXPECT_EQ(result.err, "tarnel: " + NativeOf(Sfv()) + ": The file is in use by another process or handle\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(Snapshot(set_.path()), before);
        EXPECT_FALSE(test::Exists(program_.Folder() + "Progress"));
    }
    // Once it is free the check runs.
    EXPECT_EQ(program_.Check(Sfv()).out.size(), 5u);
}

// Rows that cannot be written (a full device, a closed standard output) are an error, for checks
// and creation runs alike; with nothing to write, a closed standard output is no fault.
TEST_F(ConsoleFaultTest, OutputThatCannotBeWrittenIsAnError) {
    set_.Write("made\\m.bin", "m");
    const std::string sfv = ShellQuote(NativeOf(Sfv()));
    struct Case {
        std::string arguments;
        std::string redirection;
        int status;
        int error;  // 0: nothing on standard error
    };
    const Case cases[] = {
        {"--tsv -c " + sfv, ">/dev/full", 1, ENOSPC},
        {"-c " + sfv, ">/dev/full", 1, ENOSPC},
        {"-c " + sfv, ">&-", 1, EBADF},
        {"-TestFile " + sfv, ">&-", 1, EBADF},
        {"--status -c " + sfv, ">&-", 0, 0},
        {"--create " + ShellQuote(NativeOf(set_ / "made")), ">/dev/full", 1, ENOSPC},
        {"--help", ">/dev/full", 1, ENOSPC},
        {"--tsv -c " + sfv, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " " + c.redirection);
        const std::string prefix = "sh -c " + ShellQuote("exec \"$@\" " + c.redirection + " </dev/null") + " sh";
        const ConsoleResult result = program_.Run(c.arguments, "", prefix);
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string line = c.error == 0 ? "" : std::string("tarnel: standard output: ") + std::strerror(c.error) + "\n";
        EXPECT_EQ(result.err, line);
    }
    EXPECT_EQ(test::FolderNames(set_ / "made").size(), 2u) << "the SFV file was written";
}

// Faults that file permissions make. Root reads everything, so these run as "nobody".
class ConsolePermissionTest : public ConsoleFaultTest {
protected:
    void SetUp() override {
        ConsoleFaultTest::SetUp();
        nobody_ = test::AsNobodyPrefix();
        if (geteuid() == 0 && nobody_.empty()) {
            GTEST_SKIP() << "running as root without setpriv: permission faults cannot be made";
        }
        program_.OpenToEveryone();
        chmod(NativeOf(set_.path()).c_str(), 0777);
        for (const char* name : {"a.bin", "big.bin", "c.bin", "set.sfv"}) {
            chmod(NativeOf(set_ / name).c_str(), 0666);
        }
        const std::string probe = nobody_ + " test -r " + ShellQuote(NativeOf(Sfv())) + " -a -x " +
                                  ShellQuote(NativeOf(program_.Folder() + "tarnel"));
        if (!nobody_.empty() && std::system(probe.c_str()) != 0) {
            GTEST_SKIP() << "the user nobody cannot reach the temporary folders (TMPDIR): permission faults "
                            "are not tried";
        }
    }
    ConsoleResult CheckAsNobody() const { return program_.Check(Sfv(), nobody_); }
    static void Deny(const std::string& path) { ASSERT_EQ(chmod(NativeOf(path).c_str(), 0), 0); }

    std::string nobody_;
};

TEST_F(ConsolePermissionTest, UnreadableListedFileIsBadAndTheOthersAreChecked) {
    Deny(set_ / "big.bin");
    const ConsoleResult result = CheckAsNobody();
    Lines expected = AllGood();
    expected[1] = FileRowLine(test::kBadCaption, "big.bin", set_.path(), test::kBadStatus, "200.000") +
                  "\tCould not be opened: Permission denied";
    expected[4] = CountRow(Sfv(), 3, 2, 1, 0);
    EXPECT_EQ(result.out, expected) << result.err;
    EXPECT_EQ(test::ReadAll(set_ / "big.bin"), big_);
}

// The row is the one the Windows program gives; standard error says what really happened.
TEST_F(ConsolePermissionTest, UnreadableSfvFileGivesTheInUseRowAndThePermissionError) {
    Deny(Sfv());
    const ConsoleResult result = CheckAsNobody();
    EXPECT_EQ(result.out, Lines{"S\t \t" + NativeOf(Sfv()) + "\tError\tFile\tWas\tIn Use"}) << result.err;
    EXPECT_EQ(result.err, "tarnel: " + NativeOf(Sfv()) + ": " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(ConsolePermissionTest, UnreadableRecordGivesTheReadingRowAndEveryFileIsRead) {
    set_.Write("big.bin", "damaged");
    chmod(NativeOf(set_ / "big.bin").c_str(), 0666);
    program_.WriteFile("Progress\\" + KnownGoodFileName(Sfv()), "<$0000000000000001$>old.bin\r\n");
    chmod(NativeOf(program_.Folder() + "Progress").c_str(), 0777);
    Deny(Record());
    const ConsoleResult result = CheckAsNobody();
    ASSERT_EQ(result.out.size(), 6u) << result.err;
    EXPECT_EQ(result.out[0], StoreErrorRow("Reading", "Permission denied"));
    EXPECT_EQ(result.out[5], CountRow(Sfv(), 3, 2, 1, 0));
    // The new record replaces the unreadable one.
    EXPECT_NE(test::ReadAll(Record()).find("$>a.bin\r\n"), std::string::npos);
}

TEST_F(ConsolePermissionTest, StoreFolderThatCannotBeMadeGivesTheWritingRow) {
    set_.Write("big.bin", "damaged");
    chmod(NativeOf(set_ / "big.bin").c_str(), 0666);
    chmod(NativeOf(program_.Folder()).c_str(), 0555);  // the program's folder is read-only
    const ConsoleResult result = CheckAsNobody();
    ASSERT_EQ(result.out.size(), 6u) << result.err;
    EXPECT_EQ(result.out[4], CountRow(Sfv(), 3, 2, 1, 0));
    EXPECT_EQ(result.out[5], StoreErrorRow("Writing", "Permission denied"));
    EXPECT_FALSE(test::Exists(program_.Folder() + "Progress"));
}

TEST_F(ConsolePermissionTest, UnreadableSettingsFileIsReportedAndTheDefaultsApply) {
    program_.Settings("[System]\r\nSkipKnownGoodFiles=0\r\n");
    Deny(program_.Folder() + "Dovel.dat");
    const ConsoleResult result = CheckAsNobody();
    EXPECT_EQ(result.out, AllGood());
    const std::string expected =
        "tarnel: " + NativeOf(program_.Folder() + "Dovel.dat") + ": Permission denied";
    EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
}

TEST_F(ConsolePermissionTest, SfvFileThatCannotBeCreatedIsAnErrorAndNothingIsWritten) {
    TempDir folder;
    folder.Write("a.rar", "a");
    chmod(NativeOf(folder.path()).c_str(), 0555);  // a folder nobody may write in
    const auto before = Snapshot(folder.path());
    const ConsoleResult result = program_.Create(folder.path(), "", nobody_);
    EXPECT_NE(result.err.find("tarnel: " + NativeOf(folder / "a.sfv") + ": Permission denied"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, Lines{});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Snapshot(folder.path()), before);
}

// A full disk, for real.
TEST(ConsoleFullDiskTest, SfvFileThatDoesNotFitIsRemovedAndTheFilesWrittenBeforeStay) {
    TinyDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << TinyDisk::SkipMessage();
    ConsoleProgram program;
    const std::string set = disk / "set\\";
    ASSERT_TRUE(Fs().CreateFolder(set, nullptr));
    ASSERT_TRUE(Fs().CreateFolder(set + "big", nullptr));
    auto write = [](const std::string& path, const std::string& bytes) {
        std::unique_ptr<OpenFile> file =
            Fs().Open(path, Access::Write, Share::None, Disposition::CreateAlways, nullptr);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write(bytes.data(), bytes.size(), nullptr));
    };
    write(set + "a.rar", "a");
    // 300 empty files with long names: they take no space, but their SFV file takes 70 KB.
    for (int i = 0; i < 300; ++i)
        write(set + "big\\" + std::string(220, 'n') + std::to_string(1000 + i) + ".r00", "");
    const auto before = Snapshot(set);

    const ConsoleResult result = program.Create(set, "y\n");
    EXPECT_EQ(result.out, Lines{"C\t" + NativeOf(set + "a.sfv")}) << result.err;
    EXPECT_NE(result.err.find(NativeOf(set + "big\\big.sfv") + ": No space left on device"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(test::Exists(set + "big\\big.sfv")) << "the incomplete SFV file stays";
    EntryList entries;
    RunState run;
    ASSERT_EQ(ReadSfvFile(set + "a.sfv", entries, run), SfvReadResult::Read);
    EXPECT_EQ(test::LinesOf(entries), Lines{Entry("a.rar", "a")});
    auto after = Snapshot(set);
    after.erase("a.sfv");
    EXPECT_EQ(after, before);
}

TEST(ConsoleFullDiskTest, RecordThatDoesNotFitGivesTheWritingRowAndTheOldRecordStays) {
    TinyDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << TinyDisk::SkipMessage();
    ConsoleProgram program;
    TempDir set;
    set.Write("a.bin", "alpha");
    set.Write("b.bin", "broken");
    set.Write("c.bin", "broken");
    set.Write("set.sfv", Entry("a.bin", "alpha") + "\r\n" + Entry("b.bin", "beta") + "\r\n" +
                             Entry("c.bin", "gamma") + "\r\n");
    // The store lives on the tiny disk.
    ASSERT_EQ(symlink(NativeOf(disk.path()).c_str(), NativeOf(program.Folder() + "Progress").c_str()), 0);
    const std::string record = program.StorePath(KnownGoodFileName(set / "set.sfv"));

    ASSERT_EQ(program.Check(set / "set.sfv").out.size(), 5u);
    const std::string first = test::ReadAll(record);
    ASSERT_NE(first.find("$>a.bin\r\n"), std::string::npos);

    set.Write("b.bin", "beta");
    disk.Fill();
    const ConsoleResult result = program.Check(set / "set.sfv");
    ASSERT_EQ(result.out.size(), 6u) << result.err;
    EXPECT_EQ(result.out[1], FileRowLine(test::kGoodCaption, "b.bin", set.path(), test::kGoodStatus, "4"));
    EXPECT_EQ(result.out[4], CountRow(set / "set.sfv", 3, 2, 1, 0));
    EXPECT_EQ(result.out[5], StoreErrorRow("Writing", "No space left on device"));
    EXPECT_EQ(test::ReadAll(record), first);
    EXPECT_EQ(FolderNames(disk.path()), (Lines{"filler", KnownGoodFileName(set / "set.sfv")}));
}

}  // namespace
}  // namespace tarnel
