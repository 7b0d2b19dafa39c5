// Writing one folder's SFV file into a real temporary folder, with a recording user interface:
// the naming and clash rules, the head blocks, the entries and their checksums, what happens to
// files that cannot be read and to a halted read, and what the folder shows while the file is
// written and after a write or rename that fails.
#include "create/sfv_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/sfv.h"
#include "core/text.h"
#include "create/exclusion.h"
#include "create/sfv_text.h"
#include "platform/date_time.h"
#include "recording_ui.h"
#include "reference_crc32.h"
#include "test_clock.h"
#include "test_support/entry_lines.h"
#include "test_support/forwarding_file_system.h"
#include "test_support/temp_dir.h"
#include "verify/faulty_file_system.h"
#include "verify/folder_scan.h"

namespace tarnel {
namespace {

using Names = std::vector<std::string>;
using Set = std::set<std::string>;
using test::FaultyFileSystem;
using test::FsOp;
using test::RecordingUi;
using test::ReferenceCrc32;
using test::TempDir;

// The blank at the end is needed: the date follows the banner directly in the first head line.
const char* const kBanner1 = "Written by the writer's test on ";
const char* const kBanner2 = "the second banner line";

// The lines of a written file; every line must end in CR LF.
Names LinesOf(const std::string& path) {
    const std::string text = test::ReadAll(path);
    Names lines;
    size_t start = 0;
    // A text that ends in CR LF gives no extra empty line: for "a\r\nb\r\n" the second round sets
    // start to 6, the size of the text, and the loop ends.
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at the end of " << path;
            // The unfinished rest is kept as a line, so the checks that follow still show what was
            // written.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

Names ReadBack(const std::string& path) {
    EntryList entries;
    RunState run;
    EXPECT_EQ(ReadSfvFile(path, entries, run), SfvReadResult::Read) << path;
    return test::LinesOf(entries);
}

// The names of the files and folders in `folder`.
Set FolderNames(const std::string& folder) {
    // The listing is asked of PlatformFileSystem() and not of Fs(), so that a file system
    // installed by a test does not come between the check and the real folder.
    std::vector<DirEntry> entries;
    EXPECT_TRUE(PlatformFileSystem().ListFolder(folder, &entries)) << folder;
    Set names;
    for (const DirEntry& entry : entries) {
        if (entry.name != "." && entry.name != "..") names.insert(entry.name);
    }
    return names;
}

// A test puts files into dir with File, runs Write, and compares the result with Entry, using
// LinesOf or ReadBack. The same ui and state serve every Write of one test, so settings, scripted
// answers, the log and createdFiles carry over from one call to the next; a test that writes twice
// has to allow for that.
class SfvWriterTest : public ::testing::Test {
protected:
    SfvWriterTest() {
        state.banner1 = kBanner1;
        state.banner2 = kBanner2;
    }

    // Writes a file and remembers its contents for the expected entry lines.
    void File(const std::string& name, const std::string& bytes) {
        dir.Write(name, bytes);
        contents_[name] = bytes;
    }

    // The checksum is computed from the remembered bytes, not from the disk. A name that was never
    // passed to File makes at() throw, so a missing file cannot get an expected entry by mistake.
    std::string Entry(const std::string& name) { return EntryLine(name, ReferenceCrc32(contents_.at(name))); }

    // Writes the SFV file of `dir`, noting the seconds between which it was written.
    WriteOutcome Write(Names names) {
        // The lambda looks at onYield at the moment of each yield, so a test may set or replace it
        // at any time before or between writes, and an empty one does nothing.
        SfvWriterContext context{ui, state, [this] {
                                     if (onYield) onYield();
                                 }};
        writtenFrom_ = test::NowSeconds();
        const WriteOutcome outcome = WriteSfvFile(dir.path(), std::move(names), context);
        writtenTo_ = test::NowSeconds();
        return outcome;
    }

    // The first head line for each second of the last Write: the banner, the local date and the
    // local time.
    Names HeadLinesOfTheWrite() const {
        Names candidates;
        // Both ends are included: a write that starts and ends in second 100 gives one candidate,
        // one that runs into second 101 gives two. The head is therefore compared with a list and
        // not with a single text, or the test would fail now and then when the clock ticks over.
        for (std::time_t second = writtenFrom_; second <= writtenTo_; ++second)
            candidates.push_back(std::string("; ") + kBanner1 +
                                 test::ExpectedDateAtTime(test::LocalTm(second)));
        return candidates;
    }

    // The head lines as written with both options off.
    void ExpectPlainHead(const Names& lines) {
        // ASSERT_GE leaves just this helper and not the test that called it. A test that goes on
        // to index the lines therefore asserts their number itself before calling this.
        ASSERT_GE(lines.size(), 3u);
        const Names candidates = HeadLinesOfTheWrite();
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), lines[0]), candidates.end())
            << lines[0] << " is none of " << testing::PrintToString(candidates);
        EXPECT_EQ(lines[1], std::string("; ") + kBanner2);
        EXPECT_EQ(lines[2], ";");
    }

    test::TestTimeZone zone;  // first, so that it lasts until the end of every test
    TempDir dir;
    RecordingUi ui;
    CreationState state;
    std::function<void()> onYield;

private:
    std::map<std::string, std::string> contents_;
    std::time_t writtenFrom_ = 0;
    // With the end before the start, the loop in HeadLinesOfTheWrite gives no candidates until
    // Write has run, so a head checked too early fails.
    std::time_t writtenTo_ = -1;
};

// CBF43926 is the published check value of CRC-32 for these nine digits. It matters most in a
// build without zlib, where the reference is the program's own routine and the other tests alone
// could not show that it is right.
TEST(ReferenceCrcTest, KnownValue) { EXPECT_EQ(ReferenceCrc32("123456789"), 0xCBF43926u); }

// The whole first line (ExpectPlainHead), in a zone off UTC: a date in UTC, another format or the
// time before the date fails.
TEST_F(SfvWriterTest, TheFirstHeadLineIsTheBannerAndTheLocalDateAndTimeOfTheWrite) {
    // 330 minutes are 5 hours 30. With an offset of 0, local time and UTC would give the same
    // text, and the check below could not tell them apart.
    ASSERT_EQ(test::TestTimeZone::OffsetMinutes(), 330) << "the tests' zone is UTC+5:30";
    File("a.rar", "a");
    ASSERT_EQ(Write({"a.rar"}), WriteOutcome::Written);
    ExpectPlainHead(LinesOf(dir / "a.sfv"));
}

TEST_F(SfvWriterTest, BothOptionsOffGivesTheHeadAndTheSortedEntries) {
    File("b.rar", "bb");
    File("a.exe", "aaa");
    // The names are passed out of order on purpose: the file must be named after a.exe, the first
    // one after sorting, and the entries must follow the sorted order too.
    ASSERT_EQ(Write({"b.rar", "a.exe"}), WriteOutcome::Written);

    const Names lines = LinesOf(dir / "a.sfv");
    // Three head lines and two entries.
    ASSERT_EQ(lines.size(), 5u);
    ExpectPlainHead(lines);
    EXPECT_EQ(lines[3], Entry("a.exe"));
    EXPECT_EQ(lines[4], Entry("b.rar"));
    EXPECT_EQ(ReadBack(dir / "a.sfv"), (Names{Entry("a.exe"), Entry("b.rar")}));
    EXPECT_EQ(state.createdFiles, Names{dir / "a.sfv"});
    EXPECT_EQ(ui.written, Names{dir / "a.sfv"});
    EXPECT_EQ(FolderNames(dir.path()), (Set{"a.exe", "a.sfv", "b.rar"})) << "no temporary file is left";
    EXPECT_TRUE(ui.questions.empty());
    // The prefix "file-" matches both the maximum and the positions, so this also checks that the
    // maximum is set before the first position and that the bar moves once for each file.
    EXPECT_EQ(ui.Logged("file-"), (Names{"max:2", "pos:1", "pos:2"}));
    EXPECT_EQ(ui.Logged("status:"), (Names{"a.exe", "b.rar"}));
}

TEST_F(SfvWriterTest, ChecksumsEqualTheReferenceForEverySize) {
    const Names names = {"empty.bin", "one.bin", "block.bin", "blocks.bin", "big.bin"};
    // The sizes lie at the edges of the two block sizes: nothing, one byte, exactly 65535, and
    // 131073, which is 1 byte more than two blocks of 65536 and 3 more than two of 65535. The
    // last, 300001, needs five blocks of either size.
    const size_t sizes[] = {0, 1, 65535, 65536 * 2 + 1, 300001};
    for (size_t i = 0; i < names.size(); ++i)
        File(names[i], test::RandomBytes(sizes[i], static_cast<uint32_t>(i + 1)));
    for (const CrcVariant variant : {CrcVariant::Blocks65535, CrcVariant::Blocks65536}) {
        // Each variant writes under a name of its own. With a shared name the second round would
        // find the first file there and ask a question that has no scripted answer.
        const std::string sfvName = variant == CrcVariant::Blocks65535 ? "halves.sfv" : "wide.sfv";
        SCOPED_TRACE(sfvName);
        state.variant = variant;
        state.settings.defaultFileName = sfvName;
        ASSERT_EQ(Write(names), WriteOutcome::Written);
        EXPECT_EQ(ReadBack(dir / sfvName), (Names{Entry("big.bin"), Entry("block.bin"), Entry("blocks.bin"),
                                                  Entry("empty.bin"), Entry("one.bin")}));
    }
    EXPECT_EQ(Entry("empty.bin"), "empty.bin 00000000") << "an empty file really has the checksum 0";
}

// Sorting ignores case, and the name depends on it: in byte order "Disc.002" would come before
// "disc.001" and the file would be called "Disc.sfv". Likewise "a.mkv" comes before "B.avi".
TEST_F(SfvWriterTest, NamesTheFileByTheFirstSortedNameWithANamingExtension) {
    struct Case {
        Names listed;
        const char* sfvName;
        Names sorted;
    };
    const Case cases[] = {
        {{"b.rar", "a.exe"}, "a.sfv", {"a.exe", "b.rar"}},
        {{"x.rar", "x.r01", "x.r00"}, "x.sfv", {"x.r00", "x.r01", "x.rar"}},
        {{"notes.doc", "cd1.zip"}, "cd1.sfv", {"cd1.zip", "notes.doc"}},
        {{"song.mp3", "List.M3U"}, "List.sfv", {"List.M3U", "song.mp3"}},
        {{"Disc.002", "disc.001"}, "disc.sfv", {"disc.001", "Disc.002"}},
        {{"B.avi", "a.mkv"}, nullptr, {"a.mkv", "B.avi"}},  // the folder's name
    };
    for (const Case& c : cases) {
        TempDir folder;
        folder.MakeFolder("Holiday");
        // The path keeps its backslash at the end, so that path + sfvName below is the full path
        // of the written file.
        const std::string path = folder / "Holiday\\";
        // Each file holds its own name as its contents, which is why the expected checksum below
        // is taken from the name.
        for (const std::string& name : c.listed) folder.Write("Holiday\\" + name, name);
        const std::string sfvName = c.sfvName ? c.sfvName : "Holiday.sfv";
        SCOPED_TRACE(sfvName);
        CreationState fresh;
        RecordingUi freshUi;
        // No yield function is given here, so the writer also has to work with an empty one.
        SfvWriterContext context{freshUi, fresh, {}};
        ASSERT_EQ(WriteSfvFile(path, c.listed, context), WriteOutcome::Written);
        Names expected;
        for (const std::string& name : c.sorted) expected.push_back(EntryLine(name, ReferenceCrc32(name)));
        EXPECT_EQ(ReadBack(path + sfvName), expected);
        EXPECT_EQ(fresh.createdFiles, Names{path + sfvName});
    }
}

TEST_F(SfvWriterTest, DefaultNameGetsItsExtensionOnceAndNamesTheFile) {
    struct Case {
        const char* setting;
        const char* used;
    };
    const Case cases[] = {{"check", "check.sfv"}, {"CHECK.SFV", "CHECK.SFV"}, {"list.txt", "list.txt.sfv"}};
    File("a.rar", "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        state.settings.defaultFileName = c.setting;
        ASSERT_EQ(Write({"a.rar"}), WriteOutcome::Written);
        // The writer puts the completed name back into the settings: "check" has become
        // "check.sfv" after the first folder.
        EXPECT_EQ(state.settings.defaultFileName, c.used) << "kept for the next folders";
        EXPECT_EQ(ReadBack(dir / c.used), Names{Entry("a.rar")});
        // The default name takes the place of the one from the files; without it, a.rar would give
        // a.sfv.
        EXPECT_FALSE(test::Exists(dir / "a.sfv"));
        IoError error;  // Windows names ignore case: check.sfv would clash with CHECK.SFV
        ASSERT_TRUE(Fs().DeleteFile(dir / c.used, &error)) << error.text;
    }
}

// Each run meets an a.sfv that is already there. Yes replaces it. No opens an input box that
// starts with the refused name, and a typed name that is also taken opens the box again, starting
// with that name. Cancel in any box ends the run with nothing written. A typed name is used as it
// is, so "fresh" gets no extension.
TEST_F(SfvWriterTest, ClashWithAnExistingFile) {
    struct Case {
        const char* what;
        std::vector<bool> answers;
        std::vector<std::optional<std::string>> inputs;
        std::optional<std::string> writtenAs;  // nullopt: nothing written
        Names inputInitials;
    };
    const Case cases[] = {
        {"overwrite", {true}, {}, "a.sfv", {}},
        {"a new name", {false}, {"new.sfv"}, "new.sfv", {"a.sfv"}},
        {"a taken name, then one taken as typed",
         {false},
         {"taken.sfv", "fresh"},
         "fresh",
         {"a.sfv", "taken.sfv"}},
        {"cancel", {false}, {std::nullopt}, std::nullopt, {"a.sfv"}},
        {"a taken name, then cancel",
         {false},
         {"taken.sfv", std::nullopt},
         std::nullopt,
         {"a.sfv", "taken.sfv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        folder.Write("a.rar", "archive");
        folder.Write("a.sfv", "old list");
        folder.Write("taken.sfv", "taken list");
        RecordingUi clashUi;
        clashUi.answers.assign(c.answers.begin(), c.answers.end());
        clashUi.inputs.assign(c.inputs.begin(), c.inputs.end());
        CreationState clashState;
        SfvWriterContext context{clashUi, clashState, {}};

        const WriteOutcome outcome = WriteSfvFile(folder.path(), {"a.rar"}, context);

        // One question in all cases: a typed name that is taken leads to another input box, not to
        // a second offer to overwrite. It is an ASSERT because the next lines index the first
        // question.
        ASSERT_EQ(clashUi.questions.size(), 1u);
        EXPECT_EQ(clashUi.questions[0].text, "a.sfv 已经存在.. 是否覆盖？");
        EXPECT_FALSE(clashUi.questions[0].onTop);
        EXPECT_EQ(clashUi.Logged("input:"), c.inputInitials);
        // A leftover answer means that the writer asked less than expected; asking more is caught
        // by RecordingUi, which fails on an empty queue.
        EXPECT_TRUE(clashUi.answers.empty() && clashUi.inputs.empty()) << "every scripted answer used";
        EXPECT_EQ(test::ReadAll(folder / "taken.sfv"), "taken list");
        Set files = {"a.rar", "a.sfv", "taken.sfv"};
        // In the overwrite case the name is a.sfv, which the set already holds, so the expected
        // folder stays the same.
        if (c.writtenAs) files.insert(*c.writtenAs);
        EXPECT_EQ(FolderNames(folder.path()), files) << "no temporary file is left";
        if (c.writtenAs) {
            EXPECT_EQ(outcome, WriteOutcome::Written);
            EXPECT_EQ(ReadBack(folder / *c.writtenAs), Names{EntryLine("a.rar", ReferenceCrc32("archive"))});
            EXPECT_EQ(clashState.createdFiles, Names{folder / *c.writtenAs});
            if (*c.writtenAs != "a.sfv") {
                EXPECT_EQ(test::ReadAll(folder / "a.sfv"), "old list");
            }
        } else {
            EXPECT_EQ(outcome, WriteOutcome::Cancelled);
            EXPECT_TRUE(clashState.createdFiles.empty());
            EXPECT_TRUE(clashUi.written.empty());
            EXPECT_EQ(test::ReadAll(folder / "a.sfv"), "old list");
        }
    }
}

TEST_F(SfvWriterTest, NoNamesWriteAndAskNothingEvenWhenTheNameIsTaken) {
    File("folder-name.sfv", "kept");
    ASSERT_EQ(Write({}), WriteOutcome::NothingToWrite);
    // An empty log rules out titles, status texts and progress as well as questions and errors.
    EXPECT_TRUE(ui.log.empty());
    EXPECT_TRUE(state.createdFiles.empty());
}

// The platform's files, each created (as the directory reports it) at 2000-02-29 12:34:56.789
// UTC, a time no real file here has, and last written a day later: the information lines can
// then be written out in full.
class FixedCreationFileSystem : public test::ForwardingFileSystem {
public:
    static constexpr FileTime kCreated = 125962560000000000ull + 45296789ull * 10000;

    // As stored, in no zone: the same whatever the zone of the test.
    static std::string CreatedText() {
        return test::ExpectedShortDate(2000, 2, 29) + " " + test::ExpectedLongTime(12, 34, 56);
    }

    std::optional<DirEntry> FindEntry(const std::string& path) override {
        return Fixed(Inner().FindEntry(path));
    }
    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) override {
        std::unique_ptr<HeldFolder> held = Inner().HoldFolder(path, error);
        if (!held) return nullptr;
        return std::make_unique<FixedHeldFolder>(std::move(held));
    }

private:
    static std::optional<DirEntry> Fixed(std::optional<DirEntry> entry) {
        if (entry) {
            entry->creation = kCreated;
            entry->lastWrite = kCreated + 864000000000ull;
        }
        return entry;
    }

    class FixedHeldFolder : public test::ForwardingHeldFolder {
    public:
        using ForwardingHeldFolder::ForwardingHeldFolder;
        std::optional<DirEntry> Find(const std::string& name) override {
            return Fixed(ForwardingHeldFolder::Find(name));
        }
    };
};

TEST_F(SfvWriterTest, InformationLinesComeInSortedOrderBetweenSeparators) {
    File("b.bin", std::string(1234, 'b'));
    File("a.bin", "a");
    state.settings.includeFileInfo = true;
    state.settings.defaultFileName = "info";
    FixedCreationFileSystem times;
    {
        // The changed times are in place just for the write; the block ends before the result is
        // read.
        const ScopedFileSystem installed(times);
        // gone.bin is listed but does not exist: it gets neither an information line nor an entry,
        // and the write still succeeds.
        ASSERT_EQ(Write({"b.bin", "gone.bin", "a.bin"}), WriteOutcome::Written);
    }

    const Names lines = LinesOf(dir / "info.sfv");
    // Three head lines, two information lines, the separator and two entries.
    ASSERT_EQ(lines.size(), 8u);
    ExpectPlainHead(lines);
    const std::string created = FixedCreationFileSystem::CreatedText();
    // The comment sign and a blank come first, then the size in nine columns: nine blanks before
    // the 1, six before 1234.
    EXPECT_EQ(lines[3], ";         1  " + created + "  a.bin");
    EXPECT_EQ(lines[4], ";      1234  " + created + "  b.bin");
    EXPECT_EQ(lines[5], ";");
    EXPECT_EQ(lines[6], Entry("a.bin"));
    EXPECT_EQ(lines[7], Entry("b.bin"));
    EXPECT_EQ(ReadBack(dir / "info.sfv"), (Names{Entry("a.bin"), Entry("b.bin")}));
}

TEST_F(SfvWriterTest, InformationBlockOfOnlyMissingFilesIsJustItsSeparator) {
    state.settings.includeFileInfo = true;
    state.settings.defaultFileName = "info";
    // The outcome is Written although the file ends up with no entry at all.
    ASSERT_EQ(Write({"gone.bin"}), WriteOutcome::Written);
    const Names lines = LinesOf(dir / "info.sfv");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], ";");
}

TEST_F(SfvWriterTest, IncludedTextBecomesCommentLinesBeforeTheInformation) {
    File("a.bin", "a");
    // The text mixes the cases that could go wrong. The bare LF splits "sec" from "ond ; x", which
    // would otherwise stand on a line without a comment sign and could be read as an entry. The
    // two CRs enclose an empty line, and what follows Ctrl-Z is dropped.
    dir.Write("notes.nfo", "first line\r\nsec\nond ; x\r\rafter an empty line\x1Anever shown\r\n");
    state.settings.includeNfo = true;
    state.settings.includeFile = dir / "notes.nfo";
    state.settings.includeFileInfo = true;
    state.settings.defaultFileName = "nfo";
    FixedCreationFileSystem times;
    {
        const ScopedFileSystem installed(times);
        ASSERT_EQ(Write({"a.bin"}), WriteOutcome::Written);
    }

    const Names lines = LinesOf(dir / "nfo.sfv");
    // An empty line of the included text becomes a semicolon and a blank, while the separator
    // after each block is a semicolon alone.
    const Names expected = {"; first line",
                            "; sec",
                            "; ond ; x",
                            "; ",
                            "; after an empty line",
                            ";",
                            ";         1  " + FixedCreationFileSystem::CreatedText() + "  a.bin",
                            ";",
                            Entry("a.bin")};
    // The size has to be asserted first, since lines.begin() + 3 below needs at least three lines.
    ASSERT_EQ(lines.size(), 3 + expected.size());
    ExpectPlainHead(lines);
    EXPECT_EQ(Names(lines.begin() + 3, lines.end()), expected);
    EXPECT_EQ(ReadBack(dir / "nfo.sfv"), Names{Entry("a.bin")});
}

// The file is in the code page of unmarked text when every name fits it, byte for byte as before
// (the included text as its bytes); a name the code page cannot write (Hangul under code page 936)
// makes the whole file UTF-8 after its mark, the included text read as text of the code page. On
// POSIX that code page is the bytes: both files are written as they are, without a mark.
TEST_F(SfvWriterTest, TheFileIsInTheCodePageWhenEveryNameFitsElseUtf8WithItsMark) {
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
    const std::string chineseGbk = "\xD6\xD0\xCE\xC4";
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80";  // 한글
    const std::string notesGbk = "\xCB\xB5\xC3\xF7";        // 说明 in GBK
    const std::string notesUtf8 = "\xE8\xAF\xB4\xE6\x98\x8E";
#if defined(_WIN32)
    const bool utf8Engine = true;
#else
    const bool utf8Engine = false;
#endif
    dir.Write("notes.nfo", notesGbk + "\r\n");
    state.settings.includeNfo = true;
    state.settings.includeFile = dir / "notes.nfo";
    struct Case {
        const char* sfvName;
        Names names;
    } cases[] = {
        {"fits.sfv", {chinese + ".rar", "a.r00"}},
        {"beyond.sfv", {hangul + ".rar", chinese + ".r00"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.sfvName);
        for (const std::string& name : c.names) File(name, name);
        state.settings.defaultFileName = c.sfvName;
        ASSERT_EQ(Write(c.names), WriteOutcome::Written);
        const std::string bytes = test::ReadAll(dir / c.sfvName);
        // The mark is expected in one case of the four: on Windows, for the list with the Hangul
        // name.
        const bool marked = utf8Engine && std::string(c.sfvName) == "beyond.sfv";
        EXPECT_EQ(bytes.substr(0, 3) == "\xEF\xBB\xBF", marked);
        const std::string notes = marked ? notesUtf8 : notesGbk;
        // The search takes in the line break before the text and the separator line after it, so
        // the text must be a whole comment line and the last one of its block.
        EXPECT_NE(bytes.find("\r\n; " + notes + "\r\n;\r\n"), std::string::npos) << "the included text";
        // The GBK bytes are expected in the unmarked Windows file alone. With the mark the name is
        // UTF-8, and on POSIX it is written with the UTF-8 bytes it was given.
        const std::string listedChinese = utf8Engine && !marked ? chineseGbk : chinese;
        EXPECT_NE(bytes.find("\r\n" + listedChinese + "."), std::string::npos) << "the Chinese name";
        Names entries;
        for (const std::string& name : c.names) entries.push_back(Entry(name));
        Names readBack = ReadBack(dir / c.sfvName);
        // Both lists are sorted, because this test is about the bytes of the names and not about
        // their order in the file.
        std::sort(readBack.begin(), readBack.end());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(readBack, entries) << "the file reads back as its names";
    }
}

#if defined(_WIN32)
// A Windows name may hold half of a surrogate pair, which no UTF-8 text can carry: it is left out
// and named, and the rest of the folder is listed.
TEST_F(SfvWriterTest, ANameWithALoneSurrogateIsLeftOutAndNamed) {
    File("a.bin", "a");
    // The three bytes stand for U+D83D, the first half of a pair, with no second half after it. No
    // file of this name is put into the folder, yet the reason recorded must be the surrogate and
    // not a missing file.
    const std::string lone = "x\xED\xA0\xBD.bin";
    state.settings.defaultFileName = "lone";
    ASSERT_EQ(Write({"a.bin", lone}), WriteOutcome::Written);
    EXPECT_EQ(ReadBack(dir / "lone.sfv"), Names{Entry("a.bin")});
    ASSERT_EQ(state.unreadFiles.size(), 1u);
    EXPECT_EQ(state.unreadFiles[0].name, lone);
    EXPECT_EQ(state.unreadFiles[0].reason, kLoneSurrogateReason);
}
#endif

TEST_F(SfvWriterTest, IncludedTextThatCannotBeOpenedLeavesItsBlockOut) {
    File("a.bin", "a");
    dir.Write("notes.nfo", "text");
    FaultyFileSystem faulty;
    // The fault is in opening the text, and it costs just the block: neither its lines nor its
    // separator are written, and no error is shown. A fault while reading, in the next test, ends
    // the whole write.
    faulty.FailExactly(FsOp::Open, dir / "notes.nfo", test::AccessDenied());
    // Declared after faulty and so destroyed before it: the installed file system still exists
    // while it is being taken out. The same order is needed wherever the two are used together.
    ScopedFileSystem installed(faulty);
    state.settings.includeNfo = true;
    state.settings.includeFile = dir / "notes.nfo";
    state.settings.defaultFileName = "nfo";
    ASSERT_EQ(Write({"a.bin"}), WriteOutcome::Written);
    const Names lines = LinesOf(dir / "nfo.sfv");
    ASSERT_EQ(lines.size(), 4u);
    ExpectPlainHead(lines);
    EXPECT_EQ(lines[3], Entry("a.bin"));
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(SfvWriterTest, IncludedTextThatFailsWhileReadIsAnErrorAndNoFileStays) {
    File("a.bin", "a");
    dir.Write("notes.nfo", "text");
    FaultyFileSystem faulty;
    // Here the file opens and the read fails, so the writer cannot tell how much of the text is
    // missing. It gives up the SFV file and does not list the folder under an incomplete text.
    faulty.FailExactly(FsOp::Read, dir / "notes.nfo", test::BadSector());
    ScopedFileSystem installed(faulty);
    state.settings.includeNfo = true;
    state.settings.includeFile = dir / "notes.nfo";
    state.settings.defaultFileName = "nfo";
    ASSERT_EQ(Write({"a.bin"}), WriteOutcome::Failed);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].first, dir / "notes.nfo");
    EXPECT_FALSE(ui.errors[0].second.empty());
    EXPECT_EQ(FolderNames(dir.path()), (Set{"a.bin", "notes.nfo"})) << "no SFV or temporary file";
    EXPECT_TRUE(state.createdFiles.empty());
}

// Three kinds of failure are mixed with two good files: an open that is refused, a read that
// fails, and a file that is not there. The write goes on after each, and unreadFiles gets them in
// the order of the list.
TEST_F(SfvWriterTest, UnreadableFilesAreLeftOutAndRecordedNeverListedAsZero) {
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"}) File(name, name);
    FaultyFileSystem faulty;
    faulty.FailExactly(FsOp::Open, dir / "b.bin", test::AccessDenied());
    faulty.FailExactly(FsOp::Read, dir / "c.bin", test::BadSector());
    ScopedFileSystem installed(faulty);
    state.settings.defaultFileName = "set";
    ASSERT_EQ(Write({"a.bin", "b.bin", "c.bin", "d.bin", "gone.bin"}), WriteOutcome::Written);

    EXPECT_EQ(ReadBack(dir / "set.sfv"), (Names{Entry("a.bin"), Entry("d.bin")}));
    ASSERT_EQ(state.unreadFiles.size(), 3u);
    EXPECT_EQ(state.unreadFiles[0].Path(), dir / "b.bin");
    EXPECT_EQ(state.unreadFiles[0].reason, "Access is denied");
    EXPECT_EQ(state.unreadFiles[1].Path(), dir / "c.bin");
    EXPECT_EQ(state.unreadFiles[1].reason, "The drive cannot find the sector requested");
    EXPECT_EQ(state.unreadFiles[2].Path(), dir / "gone.bin");
    // The words for a missing file come from the platform, not from an injected error, so just
    // their presence is checked.
    EXPECT_FALSE(state.unreadFiles[2].reason.empty());
    // The position counts the files dealt with, not the entries written: five names, though two
    // are listed.
    EXPECT_EQ(ui.Logged("file-pos:").back(), "5") << "the bar still reaches its end";
}

TEST_F(SfvWriterTest, AbortFinishesTheCurrentFileThenWritesWhatItHas) {
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"}) File(name, name);
    onYield = [this] {
        if (ui.status == "c.bin") state.abortRequested = true;
    };
    state.settings.defaultFileName = "part";
    ASSERT_EQ(Write({"e.bin", "d.bin", "c.bin", "b.bin", "a.bin"}), WriteOutcome::Written);
    const Names lines = LinesOf(dir / "part.sfv");
    ASSERT_EQ(lines.size(), 7u);
    ExpectPlainHead(lines);
    // The file ends by saying that it lists only part of the folder; readers pass over that line.
    EXPECT_EQ(Names(lines.begin() + 3, lines.end()), (Names{Entry("a.bin"), Entry("b.bin"), Entry("c.bin"),
                                                           "; The run was stopped after 3 of 5 files"}));
    EXPECT_EQ(ReadBack(dir / "part.sfv"), (Names{Entry("a.bin"), Entry("b.bin"), Entry("c.bin")}));
    EXPECT_EQ(state.createdFiles, Names{dir / "part.sfv"});
    EXPECT_EQ(state.stoppedNote, "stopped after 3 of 5 files");
}

TEST_F(SfvWriterTest, AStoppedDigestListEndsWithAHashCommentLine) {
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"}) File(name, name);
    onYield = [this] {
        if (ui.status == "b.bin") state.abortRequested = true;
    };
    state.settings.listKind = DigestKind::Md5;
    state.settings.defaultFileName = "part.md5";
    ASSERT_EQ(Write({"a.bin", "b.bin", "c.bin", "d.bin"}), WriteOutcome::Written);
    // md5sum -c passes over a line that begins with '#', as the list reader does.
    const std::string text = test::ReadAll(dir / "part.md5");
    EXPECT_TRUE(text.ends_with("  b.bin\n# The run was stopped after 2 of 4 files\n")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(state.stoppedNote, "stopped after 2 of 4 files");
}

TEST_F(SfvWriterTest, ARunThatGoesThroughEveryFileWritesNoStopLine) {
    for (const char* name : {"a.bin", "b.bin"}) File(name, name);
    state.stoppedNote = "from an earlier folder";
    // An abort asked for during the last file ends the run after it: the list is whole.
    onYield = [this] {
        if (ui.status == "b.bin") state.abortRequested = true;
    };
    state.settings.defaultFileName = "whole";
    ASSERT_EQ(Write({"a.bin", "b.bin"}), WriteOutcome::Written);
    const Names lines = LinesOf(dir / "whole.sfv");
    EXPECT_EQ(Names(lines.begin() + 3, lines.end()), (Names{Entry("a.bin"), Entry("b.bin")}));
    EXPECT_EQ(state.stoppedNote, "");
}

TEST_F(SfvWriterTest, ClosingTheProgramStopsBeforeTheNextFile) {
    for (const char* name : {"a.bin", "b.bin"}) File(name, name);
    onYield = [this] { ui.terminating = true; };
    state.settings.defaultFileName = "part";
    ASSERT_EQ(Write({"a.bin", "b.bin"}), WriteOutcome::Written);
    EXPECT_EQ(ReadBack(dir / "part.sfv"), Names{Entry("a.bin")});
    EXPECT_EQ(LinesOf(dir / "part.sfv").back(), "; The run was stopped after 1 of 2 files");
}

TEST_F(SfvWriterTest, HaltedFileIsLeftOutNotListedWithAPartialChecksum) {
    File("a.bin", "a");
    File("b.bin", test::RandomBytes(65535 * 3 + 7, 9));
    File("c.bin", "c");
    int yieldsInB = 0;
    onYield = [&] {
        if (ui.status == "b.bin" && ++yieldsInB == 1) {
            state.abortRequested = true;
            state.run.HaltFlag = true;
        }
    };
    state.settings.defaultFileName = "halted";
    ASSERT_EQ(Write({"a.bin", "b.bin", "c.bin"}), WriteOutcome::Written);
    EXPECT_EQ(yieldsInB, 2) << "one yield after the first block, one after the entry: the read stopped";
    EXPECT_EQ(ReadBack(dir / "halted.sfv"), Names{Entry("a.bin")});
    EXPECT_TRUE(state.unreadFiles.empty()) << "a halted file was not unreadable";
    // The halted file counts as not done.
    EXPECT_EQ(LinesOf(dir / "halted.sfv").back(), "; The run was stopped after 1 of 3 files");
}

// What a run killed at any yield would leave: no new SFV file, none under the chosen name, and an
// existing one the user agreed to replace still whole.
TEST_F(SfvWriterTest, UntilTheFileIsCompleteTheFolderShowsNoNewOrChangedSfvFile) {
    struct Case {
        const char* what;
        const char* existing;  // the text of an a.sfv there before, or nullptr
        std::deque<bool> answers;
        std::deque<std::optional<std::string>> inputs;
        const char* target;
    };
    // The third case has a target without an extension, which the check for SFV job names would
    // miss. That is why the yield function also compares each new name with the target itself.
    const Case cases[] = {
        {"a new file", nullptr, {}, {}, "a.sfv"},
        {"replacing the existing file", "old list", {true}, {}, "a.sfv"},
        {"a typed name without the extension", "old list", {false}, {"fresh"}, "fresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        // The file is 196608 bytes long, so that there are yields while its checksum is being
        // computed and not just after the entries.
        folder.Write("a.rar", test::RandomBytes(65536 * 3, 5));
        folder.Write("b.bin", "b");
        if (c.existing) folder.Write("a.sfv", c.existing);
        const Set before = FolderNames(folder.path());
        RecordingUi runUi;
        runUi.answers = c.answers;
        runUi.inputs = c.inputs;
        CreationState runState;
        int yields = 0;
        SfvWriterContext context{runUi, runState, [&] {
                                     ++yields;
                                     // Any name that was not in the folder before the run must
                                     // belong to the unfinished file. It may neither look like an
                                     // SFV file nor equal the target, compared without regard to
                                     // case because Windows takes such names for the same file.
                                     for (const std::string& name : FolderNames(folder.path())) {
                                         if (before.count(name)) continue;
                                         EXPECT_FALSE(IsSfvJobName(name)) << name << " would be checked";
                                         EXPECT_FALSE(SameTextIgnoreCase(name, c.target)) << "already there";
                                     }
                                     if (c.existing) {
                                         EXPECT_EQ(test::ReadAll(folder / "a.sfv"), c.existing);
                                     }
                                 }};

        ASSERT_EQ(WriteSfvFile(folder.path(), {"a.rar", "b.bin"}, context), WriteOutcome::Written);
        // Without this check the test would also pass if the yield function, which holds the main
        // checks, never ran.
        EXPECT_GE(yields, 4) << "after the blocks of a.rar and after each entry";
        Set after = before;
        after.insert(c.target);
        EXPECT_EQ(FolderNames(folder.path()), after) << "no temporary file is left";
        EXPECT_EQ(ReadBack(folder / c.target).size(), 2u);
    }
}

// Whatever name the temporary file gets, a folder or a file held open (another run's temporary
// file) already there under it is passed over: never opened for writing, changed or removed.
TEST_F(SfvWriterTest, ATakenTemporaryNameIsPassedOverAndLeftAlone) {
    File("a.rar", "archive");
    Set taken;
    std::map<std::string, std::string> takenFiles;
    std::vector<std::unique_ptr<OpenFile>> held;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Set seen;
        onYield = [&] {
            for (const std::string& name : FolderNames(dir.path())) {
                if (name != "a.rar" && !taken.count(name)) seen.insert(name);
            }
        };
        ASSERT_EQ(Write({"a.rar"}), WriteOutcome::Written);
        ASSERT_EQ(seen.size(), 1u) << "one temporary file, and not yet the SFV file";
        EXPECT_EQ(ReadBack(dir / "a.sfv"), Names{Entry("a.rar")});
        for (const auto& [name, bytes] : takenFiles) EXPECT_EQ(test::ReadAll(dir / name), bytes) << name;
        Set files = taken;
        files.insert({"a.rar", "a.sfv"});
        EXPECT_EQ(FolderNames(dir.path()), files);

        IoError error;
        ASSERT_TRUE(Fs().DeleteFile(dir / "a.sfv", &error)) << error.text;
        const std::string name = *seen.begin();
        taken.insert(name);
        if (round == 0) {
            dir.MakeFolder(name);
        } else {
            takenFiles[name] = "kept " + name;
            dir.Write(name, takenFiles[name]);
            held.push_back(Fs().Open(dir / name, Access::Read, Share::Read, Disposition::OpenExisting, &error));
            ASSERT_TRUE(held.back()) << error.text;
        }
    }
}

// A hundred and twenty temporary files that killed runs left (no process holds them) are never
// listed, also when the files are picked by hand, and are removed when the next SFV file of the
// folder is written; names that only look like them stay and are listed. (They used to be listed
// as "~tarnel-sfv 00000000", and a hundred of them made the write fail with "File exists".)
TEST_F(SfvWriterTest, TemporaryFilesOfKilledRunsAreNeverListedAndAreRemoved) {
    File("a.rar", "archive");
    File("~tarnel-sfv.bin", "a name like it");
    File("~tarnel-sfv-02", "a name like it");
    File("~tarnel-sfv", "left by a killed run");
    for (int n = 2; n <= 120; ++n) File("~tarnel-sfv-" + std::to_string(n), "left by a killed run");
    for (const bool byHand : {false, true}) {
        SCOPED_TRACE(byHand);
        const std::vector<std::string> names = CollectFolderFiles(dir.path(), byHand, BuildExcludeList(""));
        Set expected = {"a.rar", "~tarnel-sfv.bin"};
        if (byHand) expected.insert("~tarnel-sfv-02");  // a name without extension is an excluded type
        EXPECT_EQ(Set(names.begin(), names.end()), expected);
    }
    ASSERT_EQ(Write({"a.rar", "~tarnel-sfv-02"}), WriteOutcome::Written);
    const Names listed = ReadBack(dir / "a.sfv");  // in the locale's order
    EXPECT_EQ(Set(listed.begin(), listed.end()), (Set{Entry("a.rar"), Entry("~tarnel-sfv-02")}));
    EXPECT_EQ(FolderNames(dir.path()), (Set{"a.rar", "a.sfv", "~tarnel-sfv-02", "~tarnel-sfv.bin"}));
}

// The text cannot be written whole, or the finished file cannot take its name: the error is shown
// for the SFV file, and the folder is as it was, without a temporary file, with an old file that
// the user agreed to replace unchanged, and with a file that took the name meanwhile not replaced.
TEST_F(SfvWriterTest, AFailedWriteOrRenameShowsTheErrorAndLeavesTheFolderAsItWas) {
    enum class Fault { WriteFails, MoveRefused, NameTakenMeanwhile };
    struct Case {
        const char* what;
        Fault fault;
        bool replacing;     // an a.sfv exists and the user agrees to replace it
        const char* words;  // nullptr: the platform's own words
    };
    const Case cases[] = {
        {"a full disk", Fault::WriteFails, false, "There is not enough space on the disk"},
        {"a full disk while replacing", Fault::WriteFails, true, "There is not enough space on the disk"},
        {"a refused rename", Fault::MoveRefused, false, "Access is denied"},
        {"a refused replace", Fault::MoveRefused, true, "Access is denied"},
        {"the name taken while the checksums are computed", Fault::NameTakenMeanwhile, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        folder.Write("a.rar", "archive");
        if (c.replacing) folder.Write("a.sfv", "old list");
        const std::string target = folder / "a.sfv";
        FaultyFileSystem faulty;
        // The fault applies to every path, because the temporary name is not known here.
        if (c.fault == Fault::WriteFails)
            faulty.FailWritesHalfway([](const std::string&) { return true; }, test::DiskFull());
        if (c.fault == Fault::MoveRefused) {
            // Both ways of giving the finished file its name are refused, so the case holds with
            // and without an existing a.sfv.
            faulty.FailExactly(FsOp::Rename, target, test::AccessDenied());
            faulty.FailExactly(FsOp::Replace, target, test::AccessDenied());
        }
        ScopedFileSystem installed(faulty);
        RecordingUi failUi;
        if (c.replacing) failUi.answers = {true};
        CreationState failState;
        // In the last case the yield function creates a.sfv after the writer has found the name
        // free and before the finished file is moved to it. The check for existence makes it do so
        // once. The file must survive, since the user was never asked about it.
        SfvWriterContext context{failUi, failState, [&] {
                                     if (c.fault == Fault::NameTakenMeanwhile && !test::Exists(target))
                                         folder.Write("a.sfv", "someone else's");
                                 }};

        ASSERT_EQ(WriteSfvFile(folder.path(), {"a.rar"}, context), WriteOutcome::Failed);
        ASSERT_EQ(failUi.errors.size(), 1u);
        // The error names the SFV file the user knows, not the temporary one on which the writing
        // failed.
        EXPECT_EQ(failUi.errors[0].first, target);
        if (c.words) {
            EXPECT_EQ(failUi.errors[0].second, c.words);
        } else {
            EXPECT_FALSE(failUi.errors[0].second.empty());
        }
        // An a.sfv is expected afterwards if it was there from the start or appeared during the
        // run; its contents below tell that it was not touched.
        const bool sfvThere = c.replacing || c.fault == Fault::NameTakenMeanwhile;
        const Set left = sfvThere ? Set{"a.rar", "a.sfv"} : Set{"a.rar"};
        EXPECT_EQ(FolderNames(folder.path()), left) << "no temporary file is left";
        if (sfvThere) {
            EXPECT_EQ(test::ReadAll(target), c.replacing ? "old list" : "someone else's");
        }
        EXPECT_TRUE(failState.createdFiles.empty());
        EXPECT_TRUE(failUi.written.empty());
    }
}

TEST_F(SfvWriterTest, ANameThatCannotBeCreatedIsAnError) {
    File("a.rar", "a");
    File("a.sfv", "old");
    ui.answers = {false};
    // 304 characters, more than the 255 that common file systems allow in one name. The answer No
    // leads to the input box, where the name is typed.
    const std::string tooLong = std::string(300, 'n') + ".sfv";
    ui.inputs = {tooLong};
    ASSERT_EQ(Write({"a.rar"}), WriteOutcome::Failed);
    ASSERT_EQ(ui.errors.size(), 1u);
    // The error is shown for the name that was typed, although a.sfv is the one the run began
    // with.
    EXPECT_EQ(ui.errors[0].first, dir / tooLong);
    EXPECT_FALSE(ui.errors[0].second.empty());
    EXPECT_TRUE(state.createdFiles.empty());
    EXPECT_EQ(test::ReadAll(dir / "a.sfv"), "old");
    EXPECT_EQ(FolderNames(dir.path()), (Set{"a.rar", "a.sfv"}));
}

// The SFV file is always written inside the folder it lists: a typed name that is no plain file
// name is asked for again, pre-filled with what was typed; a default name of that kind is not
// used (the settings refuse it; the writer does not trust it either).
TEST_F(SfvWriterTest, NamesThatLeaveTheFolderAreNeverWritten) {
    File("a.rar", "a");
    File("a.sfv", "old");
    ui.answers = {false};
    // Five names that point out of the folder, then a plain one. Each refused name returns as the
    // first text of the next box, so the six boxes start with a.sfv and those five.
    ui.inputs = {"..\\up.sfv", "sub\\x.sfv", "C:x.sfv", "..", "Z:\\x.sfv", "new.sfv"};
    ASSERT_EQ(Write({"a.rar"}), WriteOutcome::Written);
    EXPECT_EQ(ui.Logged("input:"),
              (Names{"a.sfv", "..\\up.sfv", "sub\\x.sfv", "C:x.sfv", "..", "Z:\\x.sfv"}));
    EXPECT_EQ(state.createdFiles, (Names{dir / "new.sfv"}));

    // The state is shared by all the writes of the test, so the path from the first part has to
    // go.
    state.createdFiles.clear();
    // These default names are passed over without an error, and the name from the files is used
    // instead. The last one covers the forward slash, which the typed names above do not.
    for (const char* name : {"..\\up.sfv", "Z:\\x.sfv", "sub/x.sfv"}) {
        state.settings.defaultFileName = name;
        ui.answers = {true};  // the name from the files, a.sfv, is taken: replace it
        ASSERT_EQ(Write({"a.rar"}), WriteOutcome::Written) << name;
    }
    // One path for each write, even when it is the same file three times.
    EXPECT_EQ(state.createdFiles, (Names{dir / "a.sfv", dir / "a.sfv", dir / "a.sfv"}));
    EXPECT_EQ(FolderNames(dir.path()), (Set{"a.rar", "a.sfv", "new.sfv"}));
}

}  // namespace
}  // namespace tarnel
