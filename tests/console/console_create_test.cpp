// Runs the console program's creation commands on real folders in temporary folders, with the
// answers piped on standard input, and reads back the SFV files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/sfv.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleResult;
using test::NativeOf;
using test::Occurrences;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

const char* const kSubfolderQuestion = "Create SFV files for the subfolders too?";
const char* const kNewNamePrompt = "Queue: Enter a new file name..";

// The entry line of a file whose contents are its name.
std::string Entry(const std::string& name) { return test::Entry(name, name); }

Lines ReadBack(const std::string& path) {
    EntryList entries;
    RunState run;
    EXPECT_EQ(ReadSfvFile(path, entries, run), SfvReadResult::Read) << path;
    return test::LinesOf(entries);
}

// A copy of the program in a folder of its own, so its settings file is the test's.
class ConsoleCreateTest : public ::testing::Test {
protected:
    void Settings(const std::string& text) { program_.Settings(text); }

    // Files whose contents are their names.
    void Files(const Lines& names) {
        // The contents leave out the folder: "s1\b.zip" holds "b.zip". That matches
        // Entry("b.zip"), as an SFV file names the files beside it without a path.
        for (const std::string& name : names) set_.Write(name, LastElement(name));
    }

    // Runs `tarnel [--tsv] option folder` (a native path) in `workingFolder` with `answers` on
    // standard input.
    ConsoleResult Run(const std::string& option, const std::string& folder, const std::string& answers,
                      bool tsv = true, const std::string& workingFolder = "") {
        // The folder is quoted for the shell, but the option goes in as it is. When the answers
        // run out, the program meets the end of its input.
        const std::string arguments = (tsv ? "--tsv " : "") + option + " " + ShellQuote(folder);
        return workingFolder.empty() ? program_.Run(arguments, answers)
                                     : program_.RunIn(workingFolder, arguments, answers);
    }

    ConsoleResult Create(const std::string& answers, bool tsv = true) {
        return Run("-CreateSFVFile", NativeOf(set_.path()), answers, tsv);
    }

    // The row that --tsv prints for a created file. It works for files under set_ alone; tests
    // with a folder of their own build the row themselves.
    std::string Written(const std::string& name) { return "C\t" + NativeOf(set_ / name); }

    // Google Test builds a new fixture for each test, so tests do not see each other's files or
    // settings. Runs within one test do share them, and a file left by one run can raise the
    // overwrite question in the next.
    test::ConsoleProgram program_;
    TempDir set_;
};

// Three levels with files and one folder, s2, without any. readme.txt is there to be left out by
// the default settings.
class ConsoleSubfolderTest : public ConsoleCreateTest {
protected:
    void SetUp() override {
        ConsoleCreateTest::SetUp();
        Files({"a.rar", "readme.txt", "s1\\b.zip", "s1\\deep\\c.bin"});
        set_.MakeFolder("s2");
    }
};

TEST_F(ConsoleSubfolderTest, YesWritesEveryFolderWithFilesBreadthFirst) {
    const ConsoleResult result = Create("y\n");
    // One answer covers the whole tree. The first two names come from a.rar and b.zip; deep holds
    // no archive, so its SFV file takes the name of the folder. The empty s2 gets none.
    EXPECT_EQ(result.out,
              (Lines{Written("a.sfv"), Written("s1\\b.sfv"), Written("s1\\deep\\deep.sfv"), "Done!"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Occurrences(result.err, kSubfolderQuestion), 1u) << result.err;
    EXPECT_EQ(ReadBack(set_ / "a.sfv"), Lines{Entry("a.rar")});
    EXPECT_EQ(ReadBack(set_ / "s1\\b.sfv"), Lines{Entry("b.zip")});
    EXPECT_EQ(ReadBack(set_ / "s1\\deep\\deep.sfv"), Lines{Entry("c.bin")});
    EXPECT_FALSE(test::Exists(set_ / "s2\\s2.sfv"));
}

TEST_F(ConsoleSubfolderTest, NoWritesTheTopFolderOnlyAndAnyOtherAnswerIsNo) {
    // "yeah" shows that a leading y is not enough, and the last, empty text is the end of input.
    for (const std::string answer : {"n\n", "no\n", "\n", "yeah\n", ""}) {
        SCOPED_TRACE(answer);
        const ConsoleResult result = Create(answer);
        EXPECT_EQ(result.out, (Lines{Written("a.sfv"), "Done!"}));
        EXPECT_FALSE(test::Exists(set_ / "s1\\b.sfv"));
        ASSERT_TRUE(test::Exists(set_ / "a.sfv"));
        // Without this the next round would find a.sfv in place and be asked about overwriting it,
        // so its answer would go to the wrong question.
        IoError error;
        ASSERT_TRUE(Fs().DeleteFile(set_ / "a.sfv", &error)) << error.text;
    }
}

TEST_F(ConsoleCreateTest, YesInAnyLetterCase) {
    // Blanks and a CR around the answer are ignored. Each round has a new folder, so no SFV file
    // from the round before is in the way.
    for (const std::string answer : {"YES\n", " Y \r\n", "yEs"}) {
        SCOPED_TRACE(answer);
        TempDir folder;
        folder.Write("a.rar", "a.rar");
        folder.Write("s\\b.zip", "b.zip");
        const ConsoleResult result = Run("-CreateSFVFile", NativeOf(folder.path()), answer);
        EXPECT_EQ(result.out,
                  (Lines{"C\t" + NativeOf(folder / "a.sfv"), "C\t" + NativeOf(folder / "s\\b.sfv"), "Done!"}))
            << result.err;
    }
}

TEST_F(ConsoleCreateTest, FolderWithoutSubfoldersAsksNothing) {
    Files({"x.r00", "x.r01", "x.rar", "Cover.JPG"});
    const ConsoleResult result = Create("");
    EXPECT_EQ(result.out, (Lines{Written("x.sfv"), "Done!"}));
    // The output could not reveal a question, since the end of input counts as no and would give
    // the same result. Cover.JPG is left out by the default settings.
    EXPECT_EQ(result.err.find(kSubfolderQuestion), std::string::npos) << result.err;
    EXPECT_EQ(ReadBack(set_ / "x.sfv"), (Lines{Entry("x.r00"), Entry("x.r01"), Entry("x.rar")}));
}

TEST_F(ConsoleCreateTest, ClashWithAnExistingFile) {
    struct Case {
        const char* what;
        const char* answers;
        const char* writtenAs;  // nullptr: nothing written
        size_t inputBoxes;
    };
    const Case cases[] = {
        {"overwrite", "y\n", "a.sfv", 0},
        {"new name", "n\nnew.sfv\n", "new.sfv", 1},
        {"a name taken as typed", "n\nfresh list\n", "fresh list", 1},
        {"end of input cancels", "n\n", nullptr, 1},
        {"empty line keeps the taken name, then cancel", "n\n\n", nullptr, 2},
        {"a taken name, then a free one", "n\ntaken.sfv\nnew.sfv\n", "new.sfv", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        folder.Write("a.rar", "a.rar");
        folder.Write("a.sfv", "old list");
        folder.Write("taken.sfv", "taken");
        const ConsoleResult result = Run("-CreateSFVFile", NativeOf(folder.path()), c.answers);
        EXPECT_EQ(Occurrences(result.err, "a.sfv exists already.. overwrite it?"), 1u) << result.err;
        EXPECT_EQ(Occurrences(result.err, kNewNamePrompt), c.inputBoxes) << result.err;
        EXPECT_EQ(test::ReadAll(folder / "taken.sfv"), "taken");
        // Nothing written is not success.
        EXPECT_EQ(result.status, c.writtenAs ? 0 : 1);
        if (c.writtenAs) {
            EXPECT_EQ(result.out, (Lines{"C\t" + NativeOf(folder / c.writtenAs), "Done!"}));
            EXPECT_EQ(ReadBack(folder / c.writtenAs), Lines{Entry("a.rar")});
            if (std::string(c.writtenAs) != "a.sfv") {
                EXPECT_EQ(test::ReadAll(folder / "a.sfv"), "old list");
            }
        } else {
            EXPECT_EQ(result.out, Lines{"Done!"});
            EXPECT_EQ(test::ReadAll(folder / "a.sfv"), "old list");
        }
    }
}

// The setting replaces both ways of naming, by archive and by folder, and ".sfv" is added to a
// name without it. The included-text test below gives the extension itself and does not get it
// twice.
TEST_F(ConsoleSubfolderTest, DefaultFileNameNamesEveryFolder) {
    Settings("[Create]\r\nDefaultFileName=check\r\n");
    const ConsoleResult result = Create("y\n");
    EXPECT_EQ(result.out, (Lines{Written("check.sfv"), Written("s1\\check.sfv"),
                                 Written("s1\\deep\\check.sfv"), "Done!"}));
    EXPECT_EQ(ReadBack(set_ / "s1\\deep\\check.sfv"), Lines{Entry("c.bin")});
    EXPECT_FALSE(test::Exists(set_ / "a.sfv"));
}

TEST_F(ConsoleCreateTest, IncludedTextAndInformationLinesAreCommentsInTheHead) {
    Files({"b.bin", "a.bin"});
    // The bare LF must start a new comment line, and what follows the byte 0x1A must not appear.
    // The hex escape ends before the h, which is not a hex digit; a word starting with a to f
    // would become part of it.
    program_.Base().Write("notes.nfo", "Release notes\r\nline with a bare\nLF\r\n\x1Ahidden");
    Settings("[Create]\r\nIncludeFileInfo=1\r\nIncludeNFO=1\r\nIncludeFile=" + program_.Base() / "notes.nfo" +
             "\r\nDefaultFileName=set.sfv\r\n");
    const ConsoleResult result = Create("");
    ASSERT_EQ(result.out, (Lines{Written("set.sfv"), "Done!"})) << result.err;

    std::string text = test::ReadAll(set_ / "set.sfv");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    Lines lines;
    // Relies on the text ending in CR LF: the last pair takes the position to the end of the text,
    // which stops the loop without adding an empty line.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // Two head lines that are not compared, a separator, four lines for the included text, two for
    // the file information, a separator and two entries: 2 + 1 + 4 + 2 + 1 + 2 = 12.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2], ";");
    EXPECT_EQ(Lines(lines.begin() + 3, lines.begin() + 7),
              (Lines{"; Release notes", "; line with a bare", "; LF", ";"}));
    // The file information is checked at its two ends, and what stands between is left open. The
    // size is right-aligned in ten columns after the semicolon, and is 5 because a.bin holds its
    // own name.
    EXPECT_EQ(lines[7].substr(lines[7].size() - 7), "  a.bin");
    EXPECT_EQ(lines[7].substr(0, 13), ";         5  ");
    EXPECT_EQ(lines[8].substr(lines[8].size() - 7), "  b.bin");
    EXPECT_EQ(lines[9], ";");
    EXPECT_EQ(Lines(lines.begin() + 10, lines.end()), (Lines{Entry("a.bin"), Entry("b.bin")}));
    EXPECT_EQ(ReadBack(set_ / "set.sfv"), (Lines{Entry("a.bin"), Entry("b.bin")}));
}

// With no types excluded, pictures and text files are listed too. README, which has no extension,
// old.sfv and x.sf still stay out.
TEST_F(ConsoleCreateTest, EmptyExclusionSettingCollectsEveryTypeButSfv) {
    Files({"movie.avi", "readme.txt", "Cover.JPG", "README", "old.sfv", "x.sf"});
    Settings("[Create]\r\nExcludeTypes=\r\nDefaultFileName=all\r\n");
    const ConsoleResult result = Create("");
    ASSERT_EQ(result.out, (Lines{Written("all.sfv"), "Done!"})) << result.err;
    EXPECT_EQ(ReadBack(set_ / "all.sfv"),
              (Lines{Entry("Cover.JPG"), Entry("movie.avi"), Entry("readme.txt")}));
}

// The picker offers notes.txt, though the plain command leaves text files out by default, but it
// does not offer old.sfv. The fixed default name keeps the result apart from the naming rules.
class ConsolePickTest : public ConsoleCreateTest {
protected:
    void SetUp() override {
        ConsoleCreateTest::SetUp();
        Files({"a.bin", "b.bin", "c.bin", "notes.txt", "old.sfv"});
        Settings("[Create]\r\nDefaultFileName=picked\r\n");
        // The order of a folder listing is up to the file system, so the expected numbering is
        // taken from the same kind of listing instead of being written down.
        std::vector<DirEntry> entries;
        ASSERT_TRUE(Fs().ListFolder(set_.path(), &entries));
        for (const DirEntry& entry : entries) {
            if (entry.name != "." && entry.name != ".." && entry.name != "old.sfv")
                listed_.push_back(entry.name);
        }
        // The tests index this list, so a wrong count must stop them; a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_EQ(listed_.size(), 4u);
    }

    ConsoleResult Pick(const std::string& answers) {
        return Run("-CreateSFVFileS", NativeOf(set_.path()), answers);
    }

    Lines listed_;  // the picker's items, in listing order
};

TEST_F(ConsolePickTest, ListsTheFilesNumberedAndKeepsTheChosenOnes) {
    const ConsoleResult result = Pick("2,4\n");
    for (size_t i = 0; i < listed_.size(); ++i) {
        EXPECT_NE(result.err.find(std::to_string(i + 1) + "  " + listed_[i] + "\n"), std::string::npos)
            << result.err;
    }
    ASSERT_EQ(result.out, (Lines{Written("picked.sfv"), "Done!"})) << result.err;
    // The picker counts from 1, so 2 and 4 are indexes 1 and 3. The SFV file is sorted by name
    // while the listing may not be, hence the sort.
    Lines expected = {Entry(listed_[1]), Entry(listed_[3])};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ReadBack(set_ / "picked.sfv"), expected);
}

TEST_F(ConsolePickTest, EmptyLineKeepsAllAndQuitOrEndOfInputCancels) {
    // This run comes first so that picked.sfv exists when the cancelled runs follow; they must
    // leave its four entries alone.
    const ConsoleResult all = Pick("\n");
    ASSERT_EQ(all.out, (Lines{Written("picked.sfv"), "Done!"})) << all.err;
    EXPECT_EQ(ReadBack(set_ / "picked.sfv"),
              (Lines{Entry("a.bin"), Entry("b.bin"), Entry("c.bin"), Entry("notes.txt")}));
    for (const std::string answer : {"q\n", ""}) {
        SCOPED_TRACE(answer);
        const ConsoleResult cancelled = Pick(answer);
        EXPECT_EQ(cancelled.out, Lines{"Done!"});
        EXPECT_EQ(cancelled.status, 1) << "nothing created";
        EXPECT_NE(cancelled.err.find("tarnel: no SFV file created for "), std::string::npos) << cancelled.err;
        EXPECT_EQ(ReadBack(set_ / "picked.sfv").size(), 4u) << "the earlier file is left alone";
    }
}

TEST_F(ConsoleCreateTest, PickerIsShownForEveryFolderAndCancelSkipsOnlyThatOne) {
    Files({"a.bin", "sub\\b.bin"});
    set_.MakeFolder("sub\\empty");
    // One answer per folder: the folder without files reads a line and drops it.
    const ConsoleResult result = Run("-CreateSFVFileS", NativeOf(set_.path()), "y\nq\n\nq\n");
    EXPECT_EQ(result.out, (Lines{Written("sub\\sub.sfv"), "Done!"})) << result.err;
    EXPECT_EQ(Occurrences(result.err, "File picker.."), 3u) << result.err;
    EXPECT_EQ(Occurrences(result.err, "(no files"), 1u) << result.err;
}

TEST_F(ConsoleCreateTest, ListFilesCreatedPrintsTheListAfterDone) {
    Files({"a.rar", "s\\b.rar"});
    Settings("[Create]\r\nListFilesCreated=1\r\n");
    const ConsoleResult result = Create("y\n", false);
    // The list gives plain paths without the "C" column, after a heading and an empty line.
    EXPECT_EQ(result.out, (Lines{"Done!", "The Following File(s) Where Created..", "",
                                 NativeOf(set_ / "a.sfv"), NativeOf(set_ / "s\\b.sfv")}));
    // The first run left b.sfv in this folder, so n refuses to overwrite it and the end of input
    // then cancels the new name. The heading is printed even with nothing to list.
    const ConsoleResult none = Run("-CreateSFVFile", NativeOf(set_ / "s\\"), "n\n", false);
    EXPECT_EQ(none.out, (Lines{"Done!", "The Following File(s) Where Created..", ""})) << none.err;
}

TEST_F(ConsoleCreateTest, UnreadableFileIsLeftOutAndNamedAndTheStatusSaysSo) {
    Files({"a.rar", "b.rar"});
    // A link to a missing target is listed but cannot be opened, even by root, whom file
    // permissions would not stop.
    ASSERT_EQ(symlink("nowhere", NativeOf(set_ / "c.rar").c_str()), 0);
    const ConsoleResult result = Create("");
    EXPECT_EQ(result.out, (Lines{Written("a.sfv"), "Done!"}));
    EXPECT_EQ(ReadBack(set_ / "a.sfv"), (Lines{Entry("a.rar"), Entry("b.rar")}));
    EXPECT_NE(result.err.find(NativeOf(set_ / "c.rar") + ": "), std::string::npos) << result.err;
    // The SFV file was written, yet one file left out is enough for a failing status.
    EXPECT_EQ(result.status, 1);
}

TEST_F(ConsoleCreateTest, CurrentFolderIsNamedByItsRealName) {
    Files({"Holiday\\a.avi"});
    const ConsoleResult dot = Run("-CreateSFVFile", ".", "", true, set_ / "Holiday");
    EXPECT_EQ(dot.out, (Lines{Written("Holiday\\Holiday.sfv"), "Done!"})) << dot.err;
    // The first run already made Holiday.sfv, so the y here answers the overwrite question. The
    // dots in the path must not end up in the name.
    const ConsoleResult up = Run("-CreateSFVFile", "../Holiday/./", "y\n", true, set_ / "Holiday");
    EXPECT_EQ(up.out, (Lines{Written("Holiday\\Holiday.sfv"), "Done!"})) << up.err;
    EXPECT_EQ(ReadBack(set_ / "Holiday\\Holiday.sfv"), Lines{Entry("a.avi")});
}

TEST_F(ConsoleCreateTest, WithoutTsvOnlyTheStatusIsPrinted) {
    Files({"a.rar"});
    const ConsoleResult result = Create("", false);
    EXPECT_EQ(result.out, Lines{"Done!"});
    // The output says nothing about the file here, so its creation is checked on disk.
    EXPECT_TRUE(test::Exists(set_ / "a.sfv"));
}

}  // namespace
}  // namespace tarnel

namespace tarnel {
namespace {

// Runs a shell command in `folder` (an engine path): its exit status.
int ShellIn(const std::string& folder, const std::string& command) {
    return std::system(("cd " + ShellQuote(NativeOf(folder)) + " && (" + command + ") >/dev/null 2>&1").c_str());
}

// With "ListType" naming a digest, the creation run writes the list coreutils' own tool checks
// with "-c" (names holding a line feed escaped as it escapes them), and which the console checks
// good; "sfv" and no key keep the SFV file.
TEST_F(ConsoleCreateTest, ListTypeWritesDigestListsThatCoreutilsReadsBack) {
    Files({"a.rar", "b file.bin"});
    ASSERT_EQ(ShellIn(set_.path(), "printf 'x' > \"$(printf 'new\\nline.bin')\""), 0);
    struct Case {
        const char* type;
        const char* tool;
    };
    for (const Case& c : {Case{"md5", "md5sum"}, Case{"sha1", "sha1sum"}, Case{"sha256", "sha256sum"},
                          Case{"SHA512", "sha512sum"}}) {
        SCOPED_TRACE(c.type);
        Settings(std::string("[Create]\r\nDefaultFileName=list\r\nListType=") + c.type + "\r\n");
        const std::string list = "list." + AsciiLower(c.type);
        const ConsoleResult made = Create("");
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, (Lines{Written(list), "Done!"}));
        const std::string text = test::ReadAll(set_ / list);
        EXPECT_EQ(Occurrences(text, "\n"), 3u) << text;
        EXPECT_EQ(text.find(';'), std::string::npos) << "no head lines";
        EXPECT_NE(text.find("\n\\"), std::string::npos) << "the escaped name's line begins with a backslash";
        EXPECT_NE(text.find("  new\\nline.bin\n"), std::string::npos) << text;
        EXPECT_EQ(ShellIn(set_.path(), std::string(c.tool) + " --strict -c " + list), 0) << text;
        const ConsoleResult checked = program_.Check(NativeOf(set_ / list));
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_EQ(checked.out.back(), "S\t\t" + NativeOf(set_ / list) + "\t3\t3\t0\t0");
        // The tool finds a changed file bad in the same list.
        set_.Write("a.rar", "changed");
        EXPECT_NE(ShellIn(set_.path(), std::string(c.tool) + " -c " + list), 0);
        set_.Write("a.rar", "a.rar");
    }
    Settings("[Create]\r\nDefaultFileName=plain\r\nListType=sfv\r\n");
    EXPECT_EQ(Create("").out, (Lines{Written("plain.sfv"), "Done!"}));
    Settings("[Create]\r\nDefaultFileName=odd\r\nListType=crc64\r\n");
    const ConsoleResult odd = Create("");
    EXPECT_EQ(odd.out, (Lines{Written("odd.sfv"), "Done!"}));
    EXPECT_NE(odd.err.find("ListType 'crc64' names no list type"), std::string::npos) << odd.err;
}

}  // namespace
}  // namespace tarnel
