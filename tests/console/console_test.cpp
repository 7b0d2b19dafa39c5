// Runs the console program on real sets in temporary folders and reads its tab-separated rows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/native_path.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "test_support/temp_dir.h"
#include "verify/known_good.h"

namespace tarnel {
namespace {

using console::ToNativePath;
using test::TempDir;

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A copy of the program in a folder of its own, so its settings file and store are the test's.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_.MakeFolder("bin");
        const std::string copy =
            "cp " + Quote(TARNEL_CONSOLE_BINARY) + " " + Quote(Native(program_ / "bin\\tarnel"));
        ASSERT_EQ(0, std::system(copy.c_str()));
        program_.Write("bin\\Dovel.dat", "");  // a portable copy: its settings and records beside it
    }

    static std::string Native(const std::string& path) { return ToNativePath(path); }

    void Settings(const std::string& text) { program_.Write("bin\\Dovel.dat", text); }
    std::string StorePath(const std::string& name) { return program_ / ("bin\\Progress\\" + name); }

    RunResult Run(const std::string& arguments) {
        const std::string errFile = Native(program_ / "stderr.txt");
        const std::string command = Quote(Native(program_ / "bin\\tarnel")) + " " + arguments + " 2>" +
                                    Quote(errFile) + " </dev/null";
        RunResult result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return result;
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c == '\n') {
                result.lines.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        const int raw = pclose(pipe);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.err = test::ReadAll(program_ / "stderr.txt");
        return result;
    }

    RunResult Check(const std::string& sfvPath) { return Run("--tsv -TestFile " + Quote(Native(sfvPath))); }

    static std::string Entry(const std::string& name, const std::string& contents) {
        return name + " " + Hex8(Crc32Of(contents.data(), contents.size()));
    }

    TempDir program_;
    TempDir set_;
};

const std::string kGood = "65280";
const std::string kBad = "255";
const std::string kMissing = "12632256";

std::string FileLine(const std::string& caption, const std::string& name, const std::string& folder,
                     const std::string& status, const std::string& size) {
    return "F\t" + caption + "\t" + name + "\t" + folder + "\t" + status + "\t" + size;
}

TEST_F(ConsoleTest, MixedSetGivesOneRowPerEntryAndTheCounts) {
    const std::string good(1500, 'g'), spaced = "spaced", inner = "inner", bad = "bad";
    set_.Write("good.bin", good);
    set_.Write("my file .bin", spaced);
    set_.Write("sub\\inner.bin", inner);
    set_.Write("bad.bin", "damaged");
    std::string lowerCase = Entry("sub\\inner.bin", inner);
    lowerCase =
        lowerCase.substr(0, lowerCase.size() - 8) + AsciiLower(lowerCase.substr(lowerCase.size() - 8));
    set_.Write("set.sfv",
               "; comment line\r\n" + Entry("good.bin", good) + "\r\n" + Entry("my file .bin", spaced) +
                   "\n" + lowerCase + "\r\n\r\n" + Entry("bad.bin", bad) +
                   "\r\nnot an entry\r\nx.bin 1234567\r\nx.bin 1234567G\r\n" + "gone.bin 00000000");

    const RunResult result = Check(set_ / "set.sfv");
    const std::string folder = Native(set_.path());
    const std::vector<std::string> expected = {
        FileLine(kGood, "good.bin", folder, " - 好 -", "1.500"),
        FileLine(kGood, "my file .bin", folder, " - 好 -", "6"),
        FileLine(kGood, "sub\\inner.bin", folder, " - 好 -", "5"),
        FileLine(kBad, "bad.bin", folder, " -!坏!-", "7"),
        FileLine(kMissing, "gone.bin", folder, "  缺少", ""),
        FileLine(kGood, "", "", "", ""),
        "S\t \t" + Native(set_ / "set.sfv") + "\t5\t3\t1\t1",
    };
    EXPECT_EQ(expected, result.lines);
    EXPECT_EQ(1, result.status);
}

TEST_F(ConsoleTest, CompleteSetExitsWithZero) {
    set_.Write("a.bin", "alpha");
    set_.Write("a.sfv", Entry("a.bin", "alpha") + "\r\n");
    const RunResult result = Check(set_ / "a.sfv");
    ASSERT_EQ(3u, result.lines.size());
    EXPECT_EQ("S\t\t" + Native(set_ / "a.sfv") + "\t1\t1\t0\t0", result.lines[2]);
    EXPECT_EQ(0, result.status);
}

TEST_F(ConsoleTest, MissingSfvFileGivesTheReadingErrorRow) {
    const RunResult result = Check(set_ / "nothing.sfv");
    ASSERT_EQ(1u, result.lines.size());
    EXPECT_EQ("S\t \t" + Native(set_ / "nothing.sfv") + "\tError\tWhile\tReading\tFile", result.lines[0]);
    EXPECT_EQ(1, result.status);
}

TEST_F(ConsoleTest, UsageErrorsNameTheAcceptedOptions) {
    for (const std::string arguments :
         {"", "-TestFile", "-Bogus x", "--tsv", "--settings", "--tsv -TestFile ''"}) {
        const RunResult result = Run(arguments);
        EXPECT_EQ(2, result.status) << arguments;
        EXPECT_NE(std::string::npos, result.err.find("-TestFile")) << arguments;
        EXPECT_TRUE(result.lines.empty()) << arguments;
    }
}

TEST_F(ConsoleTest, SettingsRenameBadFilesAndLeaveMarkers) {
    set_.Write("bad.bin", "damaged");
    set_.Write("s.sfv", Entry("bad.bin", "original") + "\r\n" + Entry("gone.bin", "x") + "\r\n");
    Settings("[System]\r\nRenameRAR=1\r\nMakeDummyRAR=1\r\n[Colors]\r\nColorBad=clYellow\r\n");

    const RunResult first = Check(set_ / "s.sfv");
    ASSERT_GE(first.lines.size(), 2u);
    EXPECT_EQ(FileLine("65535", "bad.bin", Native(set_.path()), " -!坏!-", "7"), first.lines[0]);
    EXPECT_FALSE(test::Exists(set_ / "bad.bin"));
    EXPECT_EQ("damaged", test::ReadAll(set_ / "bad.bin_BAD_OR_INCOMPLETE"));
    EXPECT_EQ("", test::ReadAll(set_ / "gone.bin_MISSING"));

    // The renamed file is missing now; putting the lost file back removes its marker.
    set_.Write("gone.bin", "x");
    const RunResult second = Check(set_ / "s.sfv");
    ASSERT_GE(second.lines.size(), 2u);
    EXPECT_EQ(FileLine(kMissing, "bad.bin", Native(set_.path()), "  缺少", ""), second.lines[0]);
    EXPECT_EQ(FileLine(kGood, "gone.bin", Native(set_.path()), " - 好 -", "1"), second.lines[1]);
    EXPECT_FALSE(test::Exists(set_ / "gone.bin_MISSING"));
    EXPECT_EQ("damaged", test::ReadAll(set_ / "bad.bin_BAD_OR_INCOMPLETE"));
}

TEST_F(ConsoleTest, KnownGoodRecordLivesBesideTheProgramUntilTheSetIsComplete) {
    set_.Write("a.bin", "alpha");
    set_.Write("b.bin", "broken");
    set_.Write("Set.SFV", Entry("a.bin", "alpha") + "\r\n" + Entry("b.bin", "beta") + "\r\n");
    const std::string record = StorePath(KnownGoodFileName(set_ / "Set.SFV"));

    EXPECT_EQ(1, Check(set_ / "Set.SFV").status);
    const std::string keys = test::ReadAll(record);
    EXPECT_NE(std::string::npos, keys.find("$>a.bin\r\n"));
    EXPECT_EQ(std::string::npos, keys.find("b.bin"));

    set_.Write("b.bin", "beta");
    EXPECT_EQ(0, Check(set_ / "Set.SFV").status);
    EXPECT_FALSE(test::Exists(record));

    Settings("[System]\r\nSkipKnownGoodFiles=0\r\n");
    set_.Write("b.bin", "broken");
    EXPECT_EQ(1, Check(set_ / "Set.SFV").status);
    EXPECT_FALSE(test::Exists(record));
}

}  // namespace
}  // namespace tarnel
