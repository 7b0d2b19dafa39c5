// The console program's folder checks, picking modes and run control, on real files: the real
// binary runs with a pipe or a terminal of its own as standard input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleResult;
using test::NativeOf;
using test::Occurrences;
using test::TempDir;
using Lines = std::vector<std::string>;

const char* const kPrompt = "Pick by number";

// The S (count) rows of tab-separated output without their caption: path, total, good, bad,
// missing. On a terminal a row may follow a cleared progress line on the same line.
Lines CountRows(const Lines& out) {
    Lines rows;
    for (std::string line : out) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (size_t at = line.find("S\t"); at != std::string::npos; at = line.find("S\t", at + 2)) {
            if (at != 0 && line[at - 1] != 'K') continue;  // line start, or after a cleared progress line
            const size_t second = line.find('\t', at + 2);
            rows.push_back(line.substr(second + 1));
            break;
        }
    }
    return rows;
}

// A copy of the program in a folder of its own (its settings file is the test's) and a set.
class ConsoleFolderTest : public ::testing::Test {
protected:
    void Settings(const std::string& text) { program_.Settings(text); }

    // An SFV file at `name` in the set listing good files beside it; returns its native path.
    std::string Sfv(const std::string& name, const Lines& files) {
        const std::string folder = name.substr(0, name.rfind('\\') + 1);
        std::string text;
        for (const std::string& file : files) {
            set_.Write(folder + file, file);
            text += file + " " + Hex8(Crc32Of(file.data(), file.size())) + "\r\n";
        }
        set_.Write(name, text);
        return NativeOf(set_ / name);
    }
    std::string SetFolder() const { return NativeOf(set_.path()); }

    // `tarnel --tsv args` on pipes; see ConsoleProgram::RunOnPipes. With `interruptAtPrompt` it
    // gets SIGINT once the picker's prompt shows.
    ConsoleResult RunWithPipes(const Lines& args, const std::string& input, bool interruptAtPrompt = false) {
        return program_.RunOnPipes(Tsv(args), input, interruptAtPrompt ? kPrompt : "");
    }
    // `tarnel --tsv args` on a terminal of its own, typing answers[i] once the i-th picker prompt
    // shows.
    ConsoleResult RunOnTerminal(const Lines& args, const Lines& answers, termios* after) {
        return program_.RunOnTerminal(Tsv(args), kPrompt, answers, after);
    }

    static Lines Tsv(const Lines& args) {
        Lines withTsv{"--tsv"};
        withTsv.insert(withTsv.end(), args.begin(), args.end());
        return withTsv;
    }

    test::ConsoleProgram program_;
    TempDir set_;
};

TEST_F(ConsoleFolderTest, FolderIsCheckedBreadthFirstWithOnlySfvFilesAsJobs) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    const std::string b = Sfv("b.SFV", {"b.bin"});
    Sfv("c..sfv", {"c.bin"});
    Sfv("d.sfv.txt", {"d.bin"});
    const std::string x = Sfv("one\\x.sfv", {"x.bin"});
    const std::string y = Sfv("one\\deep\\y.sfv", {"y.bin"});
    const std::string z = Sfv("two\\z.sfv", {"z.bin"});

    const ConsoleResult run = RunWithPipes({"-TestFolder", SetFolder()}, "");
    const Lines rows = CountRows(run.out);
    ASSERT_EQ(5u, rows.size()) << testing::PrintToString(run.out);
    // a and b in either order, then x and z in either order, then y.
    EXPECT_EQ((Lines{a + "\t1\t1\t0\t0", b + "\t1\t1\t0\t0"}), [&] {
        Lines top(rows.begin(), rows.begin() + 2);
        std::sort(top.begin(), top.end());
        return top;
    }());
    EXPECT_EQ((Lines{x + "\t1\t1\t0\t0", z + "\t1\t1\t0\t0"}), [&] {
        Lines mid(rows.begin() + 2, rows.begin() + 4);
        std::sort(mid.begin(), mid.end());
        return mid;
    }());
    EXPECT_EQ(y + "\t1\t1\t0\t0", rows[4]);
    EXPECT_EQ(0, run.status);
}

TEST_F(ConsoleFolderTest, SettingsTurnSubfoldersOff) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    Sfv("one\\x.sfv", {"x.bin"});
    Settings("[System]\r\nTestSubFolders=0\r\nThreadPriority=0\r\nShowETASpeed=1\r\nUseSound=1\r\n");
    const ConsoleResult run = RunWithPipes({"-TestFolder", SetFolder() + "."}, "");
    EXPECT_EQ(Lines{a + "\t1\t1\t0\t0"}, CountRows(run.out));
    EXPECT_EQ(0, run.status);
}

TEST_F(ConsoleFolderTest, PickingKeepsTheChosenEntries) {
    const std::string sfv = Sfv("set.sfv", {"1.bin", "2.bin", "3.bin"});
    struct Case {
        const char* input;
        std::string counts;
        int status;
    };
    const Case cases[] = {
        {"1,3\n", "\t2\t2\t0\t0", 0},    {"\n", "\t3\t3\t0\t0", 0},
        {"q\n", "\t0\t0\t0\t0", 1},      {"", "\t0\t0\t0\t0", 1},  // end of input cancels
        {"9\n2-3\n", "\t2\t2\t0\t0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ConsoleResult run = RunWithPipes({"-TestFileS", sfv}, c.input);
        EXPECT_EQ(Lines{sfv + c.counts}, CountRows(run.out));
        EXPECT_NE(std::string::npos, run.err.find("1  1.bin\n2  2.bin\n3  3.bin\n")) << run.err;
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.status == 1, run.err.find(": no entries checked\n") != std::string::npos) << run.err;
    }
}

TEST_F(ConsoleFolderTest, FolderPickingAsksForEveryFile) {
    const std::string a = Sfv("a.sfv", {"a1.bin", "a2.bin"});
    const std::string b = Sfv("sub\\b.sfv", {"b.bin"});
    const ConsoleResult run = RunWithPipes({"-TestFolderS", SetFolder()}, "2\nq\n");
    EXPECT_EQ((Lines{a + "\t1\t1\t0\t0", b + "\t0\t0\t0\t0"}), CountRows(run.out));
    EXPECT_EQ(2u, Occurrences(run.err, kPrompt));
}

// A set deeper than PATH_MAX is found and checked, and a folder the scan leaves out (here one
// whose name holds a backslash, which no path can carry) is named on standard error beside its
// row.
TEST_F(ConsoleFolderTest, DeepSetsAreCheckedAndLeftOutFoldersAreNamedOnStandardError) {
    std::string deep;
    for (int level = 0; level < 24; ++level) deep += std::string(200, static_cast<char>('a' + level)) + "\\";
    const std::string sfv = Sfv(deep + "deep.sfv", {"d.bin"});
    ASSERT_GT(sfv.size(), 4096u);
    set_.MakeFolder("top");
    ASSERT_EQ(::mkdir((SetFolder() + "top/back\\slash").c_str(), 0755), 0);
    const ConsoleResult run = RunWithPipes({"-TestFolder", SetFolder()}, "");
    EXPECT_EQ(CountRows(run.out), Lines{sfv + "\t1\t1\t0\t0"});
    EXPECT_NE(run.err.find("tarnel: " + SetFolder() + "top/back\\slash: not searched: name that cannot be written in a path\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(0, run.status);
}

TEST_F(ConsoleFolderTest, FolderWithoutSfvFilesSaysSo) {
    const ConsoleResult run = RunWithPipes({"-TestFolder", SetFolder() + "nothing here"}, "");
    EXPECT_TRUE(CountRows(run.out).empty());
    EXPECT_NE(std::string::npos, run.err.find("no SFV files found")) << run.err;
    EXPECT_EQ(1, run.status);
}

TEST_F(ConsoleFolderTest, InterruptAtThePickerCancelsItAndStopsTheRun) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    Sfv("sub\\b.sfv", {"b.bin"});
    const ConsoleResult run = RunWithPipes({"-TestFolderS", SetFolder()}, "", true);
    EXPECT_EQ(Lines{a + "\t0\t0\t0\t0"}, CountRows(run.out));
    EXPECT_EQ(1u, Occurrences(run.err, kPrompt));
    EXPECT_EQ(1, run.status);
}

TEST_F(ConsoleFolderTest, KeysOnATerminalStopOrSkipAndTheTerminalIsRestored) {
    const std::string a = Sfv("a.sfv", {"a1.bin", "a2.bin"});
    const std::string b = Sfv("sub\\b.sfv", {"b.bin"});
    struct Case {
        const char* what;
        Lines answers;
        Lines counts;
    };
    // Keys typed with the answer wait in the terminal and are read as the run goes on, before the
    // picked file's first entry.
    const Case cases[] = {
        {"Escape stops the run", {"1\n\x1b"}, {a + "\t1\t0\t0\t0"}},
        {"Ctrl-C at the picker cancels it and stops the run", {"\x03"}, {a + "\t0\t0\t0\t0"}},
        {"s skips the file only", {"\ns", "\n"}, {a + "\t2\t0\t0\t0", b + "\t1\t1\t0\t0"}},
        {"arrows do nothing", {"\n\x1b[A", "\n"}, {a + "\t2\t2\t0\t0", b + "\t1\t1\t0\t0"}},
        {"Escape while paused resumes and stops", {"\n \x1b"}, {a + "\t2\t0\t0\t0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        termios after{};
        const ConsoleResult run = RunOnTerminal({"-TestFolderS", SetFolder()}, c.answers, &after);
        EXPECT_EQ(c.counts, CountRows(run.out)) << testing::PrintToString(run.out);
        EXPECT_NE(0u, after.c_lflag & ICANON);
        EXPECT_NE(0u, after.c_lflag & ECHO);
        EXPECT_NE(0u, after.c_lflag & ISIG);
    }
}

}  // namespace
}  // namespace tarnel
