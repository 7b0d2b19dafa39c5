// Names that are hard for path code: in a double-byte code page (GBK, code page 936) the trail
// byte of a character can be 0x5C, a backslash, so an SFV file in that code page must be read as
// text before its names are split; names may end in blanks; an entry may name a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/creation_start.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "core/text.h"
#include "create/creation_run.h"
#include "create/recording_ui.h"
#include "create/sfv_text.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/check_bench.h"
#include "verify/faulty_file_system.h"
#include "verify/folder_scan.h"
#include "verify/known_good.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FaultyFileSystem;
using test::FolderNames;
using test::Names;
using test::SfvRows;

// Two characters whose GBK forms end in a backslash (B1 5C) and in the letter A (81 41), in the
// engine's UTF-8.
const std::string kSlashChar = "\xE7\x9B\xB6";
const std::string kLetterChar = "\xE4\xB8\x84";

// The set lives in a folder whose own name ends in the character, and so does the SFV file's
// name; the SFV file is written in the code page of unmarked text (GBK under code page 936, where
// the character's trail byte is 0x5C; the bytes of the names on POSIX). Read and converted at
// that edge, every split of these paths finds the separators the names really have.
class GbkNamesTest : public ::testing::Test, public CheckBench {
protected:
    void SetUp() override {
        if (!CodePageTextFromEngine(kSlashChar + kLetterChar))
            GTEST_SKIP() << "the code page has no GBK characters";
        folder = dir / (kSlashChar + "\\");
        dir.MakeFolder(kSlashChar);
        dir.MakeFolder(kSlashChar + "\\" + kSlashChar + "dir");
        sfv = folder + kSlashChar + ".sfv";
        const auto write = [this](const std::string& name, const std::string& bytes) {
            dir.Write(kSlashChar + "\\" + name, bytes);
            return test::EntryLine(name, bytes);
        };
        const Names lines = {write(kSlashChar, "ends in the trail byte"),
                             write("a" + kSlashChar + ".bin", "inside"),
                             write(kSlashChar + "dir\\x" + kSlashChar, "in a sub-folder"),
                             write(kLetterChar + ".bin", "trail byte A")};
        dir.Write(kSlashChar + "\\bad" + kSlashChar, "damaged");
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        text += "bad" + kSlashChar + " " + test::WrongChecksumOf("damaged") + "\r\n";
        text += "gone" + kSlashChar + " 1A2B3C4D\r\n";
        dir.Write(kSlashChar + "\\" + kSlashChar + ".sfv", *CodePageTextFromEngine(text));
    }

    FileRow GbkRow(const std::string& name, const std::string& status, const std::string& size,
                   uint32_t colour) const {
        return {name, folder, status, size, colour};
    }

    std::string folder;
    std::string sfv;
};

TEST_F(GbkNamesTest, TrailBytesAreNoSeparatorsForTheVerifierAndTheStore) {
    ctx.runOptions.skipKnownGood = true;
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    VerifySfvFile({EntryChoice::All, sfv}, ctx);
    EXPECT_EQ(
        host.fileRows,
        (test::FileRows{GbkRow(kSlashChar, kStatusGood, "22", test::kGoodColour),
                        GbkRow("a" + kSlashChar + ".bin", kStatusGood, "6", test::kGoodColour),
                        GbkRow(kSlashChar + "dir\\x" + kSlashChar, kStatusGood, "15", test::kGoodColour),
                        GbkRow(kLetterChar + ".bin", kStatusGood, "12", test::kGoodColour),
                        GbkRow("bad" + kSlashChar, kStatusBad, "7", test::kBadColour),
                        GbkRow("gone" + kSlashChar, kStatusMissing, "", test::kMissingColour), Separator()}));
    EXPECT_EQ(host.sfvRows, (SfvRows{{sfv, "6", "4", "1", "1"}}));
    // The bad file is renamed beside itself and the marker of the missing one made there.
    const Names names = FolderNames(folder);
    EXPECT_NE(std::find(names.begin(), names.end(), "bad" + kSlashChar + "_BAD_OR_INCOMPLETE"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "gone" + kSlashChar + "_MISSING"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "bad" + kSlashChar), names.end());

    // The record is named after the folder and the SFV file, both whole characters.
    EXPECT_EQ(KnownGoodFileName(sfv), kSlashChar + "_" + kSlashChar + ".sfv");
    EXPECT_EQ(FolderNames(StoreFolder()), Names{kSlashChar + "_" + kSlashChar + ".sfv"});
    // A second check reads nothing that is known good.
    host = test::RecordingHost();
    FaultyFileSystem fs;
    {
        ScopedFileSystem installed(fs);
        VerifySfvFile({EntryChoice::All, sfv}, ctx);
    }
    // Only the SFV file is opened: once for the in-use test and once to be read.
    EXPECT_EQ(fs.ReadOpens(folder), (Names{sfv, sfv})) << "a known-good file was read again";
    EXPECT_EQ(host.sfvRows, (SfvRows{{sfv, "6", "4", "0", "2"}}));
}

TEST_F(GbkNamesTest, ACreatedSfvFileIsNamedAfterTheWholeFolderNameAndReadsBack) {
    ASSERT_TRUE(Fs().DeleteFile(sfv, nullptr));
    test::RecordingUi ui;
    ui.answers = {false};  // not the sub-folder
    CreationRun run(ui, MakeCreationStart({"-CreateSFVFile", folder}, program / "Dovel.dat", true));
    ASSERT_EQ(run.FormActivate(), CreationOutcome::Done);
    EXPECT_EQ(ui.written, Names{sfv});
    EntryList read;
    RunState state;
    ASSERT_EQ(ReadSfvFile(sfv, read, state), SfvReadResult::Read);
    std::vector<std::string> entries = test::LinesOf(read);
    // The files with an extension (a name without one is left out by type), whole characters.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Names{test::EntryLine("a" + kSlashChar + ".bin", "inside"),
                              test::EntryLine(kLetterChar + ".bin", "trail byte A")}));
    host = test::RecordingHost();
    VerifySfvFile({EntryChoice::All, sfv}, ctx);
    EXPECT_EQ(host.sfvRows, (SfvRows{{sfv, "2", "2", "0", "0"}}));
}

#ifndef _WIN32
// Windows drops blanks at the end of a name; POSIX keeps them, and so must every step: the entry,
// the checksum, the record's key, the rename and the marker.
TEST(BlankNamesTest, NamesEndingInBlanksAreTheirOwnFiles) {
    CheckBench bench;
    bench.ctx.runOptions.skipKnownGood = true;
    bench.options.RenameBadRars1 = true;
    bench.dir.Write("name", "without the blank");
    bench.WriteSfv({bench.GoodEntry("name ", "with one blank"), bench.BadEntry("bad  ", "two blanks"),
                    CheckBench::MissingEntry("gone ")});
    bench.Check();
    EXPECT_EQ(bench.host.Statuses(), (Names{kStatusGood, kStatusBad, kStatusMissing, ""}));
    EXPECT_EQ(FolderNames(bench.dir.path()), (Names{"bad  _BAD_OR_INCOMPLETE", "name", "name ", "set.sfv"}));
    EXPECT_EQ(test::ReadAll(bench.dir / "name"), "without the blank");
    bench.host = test::RecordingHost();
    FaultyFileSystem fs;
    {
        ScopedFileSystem installed(fs);
        bench.Check();
    }
    EXPECT_EQ(fs.ReadOpens(bench.dir / "name "), Names{}) << "the known-good key lost its blank";
    EXPECT_EQ(bench.host.Statuses(), (Names{kStatusGood, kStatusMissing, kStatusMissing, ""}));
}
#endif

// Names that only look like the parent folder or a separator: elements of dots and blanks
// (Windows drops the dots and blanks at an element's end when it makes a path full), and overlong
// UTF-8 forms of '.', '/', '\', ':' and NUL, which are no characters at all. Listed in a marked
// UTF-8 SFV file in a set at a classic path and in one beyond 260 characters (written in the
// \\?\ form on Windows), none of them reaches the file outside that it would name, listed with its
// true checksum, nor the file inside that a name cut at the NUL would name: every entry is
// missing, nothing outside the set is made or changed, and only empty markers appear inside it.
TEST(LookAlikeNamesTest, DotsBlanksAndOverlongFormsNeverLeaveTheFolder) {
    std::string deep;
    for (char letter = 'a'; letter < 'g'; ++letter) deep += std::string(48, letter) + "\\";
    for (const std::string& above : {std::string(), deep}) {
        SCOPED_TRACE(above.empty() ? "a classic path" : "beyond 260 characters");
        CheckBench bench;
        bench.options.RenameBadRars1 = true;
        bench.options.MakeDummyofBadRars1 = true;
        const std::string parent = bench.dir / above;
        const std::string set = parent + "set\\";
        bench.dir.Write(above + "outside.bin", "outside");
        bench.dir.Write(above + "set\\cut.bin", "cut");
        bench.dir.MakeFolder(above + "set\\sub");
        const std::string dot = "\xC0\xAE", slash = "\xC0\xAF", backslash = "\xC1\x9C", colon = "\xC0\xBA";
        const Names outsideNames = {
            "...\\outside.bin",
            ".. \\outside.bin",
            ". .\\outside.bin",
            "... \\outside.bin",
            "sub\\...\\...\\outside.bin",
            dot + dot + "\\outside.bin",
            dot + dot + slash + "outside.bin",
            ".." + backslash + "outside.bin",
            "\xE0\x80\xAE\xE0\x80\xAE\\outside.bin",
            parent.substr(0, 1) + colon + parent.substr(2) + "outside.bin",
        };
        std::string text = "\xEF\xBB\xBF";
        for (const std::string& name : outsideNames) text += test::EntryLine(name, "outside") + "\r\n";
        text += test::EntryLine("cut.bin\xC0\x80.txt", "cut") + "\r\n";
        bench.dir.Write(above + "set\\set.sfv", text);

        VerifySfvFile({EntryChoice::All, set + "set.sfv"}, bench.ctx);
        Names missing(outsideNames.size() + 1, kStatusMissing);
        missing.push_back("");
        EXPECT_EQ(bench.host.Statuses(), missing);
        EXPECT_EQ(FolderNames(parent), (Names{"outside.bin", "set"}));
        EXPECT_EQ(test::ReadAll(parent + "outside.bin"), "outside");
        EXPECT_EQ(FolderNames(set + "sub\\"), Names{});
        for (const std::string& name : FolderNames(set)) {
            if (name == "cut.bin" || name == "set.sfv" || name == "sub") continue;
            EXPECT_EQ(name.substr(name.size() - 8), "_MISSING") << name;
            EXPECT_EQ(test::ReadAll(set + name), "") << name;
        }
        EXPECT_EQ(test::ReadAll(set + "cut.bin"), "cut");
    }
}

// An entry that names a folder is missing, whatever the options: the folder is never opened,
// renamed or sized, and only the marker beside it is made.
TEST(FolderEntryTest, AnEntryNamingAFolderIsMissingAndTheFolderIsLeftAlone) {
    CheckBench bench;
    bench.options.RenameBadRars1 = true;
    bench.options.MakeDummyofBadRars1 = true;
    bench.dir.Write("sub\\inner.bin", "inner");
    bench.WriteSfv({"sub 00000000", bench.GoodEntry("sub\\inner.bin", "inner")});
    bench.Check();
    EXPECT_EQ(bench.host.fileRows,
              (test::FileRows{bench.Row("sub", kStatusMissing, "", test::kMissingColour),
                              bench.Row("sub\\inner.bin", kStatusGood, "5", test::kGoodColour),
                              CheckBench::Separator()}));
    EXPECT_EQ(FolderNames(bench.dir.path()), (Names{"set.sfv", "sub", "sub_MISSING"}));
    EXPECT_EQ(FolderNames(bench.dir / "sub\\"), Names{"inner.bin"});
    EXPECT_EQ(bench.run.BytesTotal, 5u);
}

// A set whose folder path is longer than the classic 260-character limit of Windows paths: the
// check with its rename and marker, the known-good record and a creation run all work there.
TEST(DeepPathTest, ASetBeyond260CharactersIsCheckedRecordedAndCreated) {
    CheckBench bench;
    bench.ctx.runOptions.skipKnownGood = true;
    bench.options.RenameBadRars1 = true;
    bench.options.MakeDummyofBadRars1 = true;
    std::string deep;
    for (char letter = 'a'; letter < 'g'; ++letter) deep += std::string(48, letter) + "\\";
    const std::string folder = bench.dir / deep;
    ASSERT_GT(folder.size(), 300u);
    const std::string sfv = folder + "list.sfv";
    const std::string good = test::EntryLine("good.bin", "good bytes");
    bench.dir.Write(deep + "good.bin", "good bytes");
    bench.dir.Write(deep + "bad.bin", "bad bytes");
    bench.dir.Write(deep + "list.sfv",
                    good + "\r\nbad.bin " + test::WrongChecksumOf("bad bytes") + "\r\ngone.bin 1A2B3C4D\r\n");
    VerifySfvFile({EntryChoice::All, sfv}, bench.ctx);
    EXPECT_EQ(bench.host.sfvRows, (SfvRows{{sfv, "3", "1", "1", "1"}}));
    EXPECT_EQ(FolderNames(folder),
              (Names{"bad.bin_BAD_OR_INCOMPLETE", "gone.bin_MISSING", "good.bin", "list.sfv"}));

    bench.host = test::RecordingHost();
    FaultyFileSystem fs;
    {
        ScopedFileSystem installed(fs);
        VerifySfvFile({EntryChoice::All, sfv}, bench.ctx);
    }
    EXPECT_EQ(fs.ReadOpens(folder + "good.bin"), Names{}) << "the known-good record was not kept";
    EXPECT_EQ(bench.host.sfvRows, (SfvRows{{sfv, "3", "1", "0", "2"}}));

    ASSERT_TRUE(Fs().DeleteFile(sfv, nullptr));
    test::RecordingUi ui;
    ui.answers = {false};  // not the sub-folders
    CreationRun run(ui, MakeCreationStart({"-CreateSFVFile", folder}, bench.program / "Dovel.dat", true));
    ASSERT_EQ(run.FormActivate(), CreationOutcome::Done);
    ASSERT_EQ(ui.written.size(), 1u);
    EntryList entries;
    RunState state;
    ASSERT_EQ(ReadSfvFile(ui.written[0], entries, state), SfvReadResult::Read);
    EXPECT_NE(std::find(entries.begin(), entries.end(), good), entries.end());
}

// A tree deeper than any path the system takes whole (PATH_MAX on POSIX; the classic 260
// characters of a Windows path): a folder scan finds the set at its bottom, the check renames
// and marks there, and a creation run over the whole tree writes that folder's SFV file.
#ifdef _WIN32
constexpr int kTreeLevels = 6;
#else
constexpr int kTreeLevels = 24;
#endif

TEST(DeepTreeTest, ASetAtTheBottomOfATreeDeeperThanAnyPathIsFoundCheckedAndCreated) {
    CheckBench bench;
    bench.options.RenameBadRars1 = true;
    bench.options.MakeDummyofBadRars1 = true;
    std::string deep;
    for (int level = 0; level < kTreeLevels; ++level) deep += std::string(200, static_cast<char>('a' + level)) + "\\";
    bench.dir.Write(deep + "good.bin", "good bytes");
    bench.dir.Write(deep + "bad.bin", "bad bytes");
    bench.dir.Write(deep + "list.sfv", test::EntryLine("good.bin", "good bytes") + "\r\nbad.bin " +
                                           test::WrongChecksumOf("bad bytes") + "\r\ngone.bin 1A2B3C4D\r\n");
    CheckQueue queue;
    RunState run;
    std::vector<LeftOutEntry> leftOut;
    FolderScanCalls calls;
    calls.leftOut = [&leftOut](const LeftOutEntry& entry) { leftOut.push_back(entry); };
    QueueFolderSfvs(bench.dir.path(), EntryChoice::All, queue, run, bench.options, calls);
    const std::string sfv = bench.dir / deep + "list.sfv";
    ASSERT_EQ(queue.Jobs(), (std::vector<CheckJob>{{EntryChoice::All, sfv}}));
    EXPECT_TRUE(leftOut.empty());

    VerifySfvFile(queue.Jobs()[0], bench.ctx);
    EXPECT_EQ(bench.host.sfvRows, (SfvRows{{sfv, "3", "1", "1", "1"}}));
    EXPECT_EQ(FolderNames(bench.dir / deep),
              (Names{"bad.bin_BAD_OR_INCOMPLETE", "gone.bin_MISSING", "good.bin", "list.sfv"}));

    ASSERT_TRUE(Fs().DeleteFile(sfv, nullptr));
    test::RecordingUi ui;
    ui.answers = {true};  // the sub-folders too
    CreationRun creation(ui, MakeCreationStart({"-CreateSFVFile", bench.dir.path()}, bench.program / "Dovel.dat", true));
    ASSERT_EQ(creation.FormActivate(), CreationOutcome::Done);
    EXPECT_TRUE(ui.unreadBox.empty());
    EntryList entries;
    RunState state;
    const auto written = std::find_if(ui.written.begin(), ui.written.end(), [&](const std::string& path) {
        return path.rfind(bench.dir / deep, 0) == 0;
    });
    ASSERT_NE(written, ui.written.end());
    ASSERT_EQ(ReadSfvFile(*written, entries, state), SfvReadResult::Read);
    EXPECT_NE(std::find(entries.begin(), entries.end(), test::EntryLine("good.bin", "good bytes")), entries.end());
}

}  // namespace
}  // namespace tarnel
