// The console program in the user's language: English by default, and under a Chinese locale the
// texts it has always printed there, byte for byte; the tab-separated rows the same in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::Entry;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

std::string Q(const std::string& enginePath) { return ShellQuote(NativeOf(enginePath)); }

bool ChineseLocaleInstalled() {
    return std::system("locale -a 2>/dev/null | grep -qi '^zh_CN\\.utf-\\?8$'") == 0;
}

class ConsoleLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ChineseLocaleInstalled()) << "the zh_CN.UTF-8 locale is missing (scripts/install-deps.sh makes it)";
        set_.Write("good.bin", "good");
        set_.Write("bad.bin", "damaged");
        set_.Write("mixed.sfv", Entry("good.bin", "good") + "\r\n" + Entry("bad.bin", "original") + "\r\n" +
                                    Entry("gone.bin", "x") + "\r\nno entry\r\n");
        set_.Write("one.sfv", Entry("good.bin", "good") + "\r\n");
        set_.Write("make\\m.bin", "m");
        set_.Write("make\\sub\\s.bin", "s");
        program_.Settings("[Colors]\r\nColorOK=purple\r\n");
    }

    ConsoleResult In(const std::string& locale, const std::string& arguments, const std::string& input = "") const {
        return program_.Run(arguments, input, "env LC_ALL=" + locale);
    }

    ConsoleProgram program_;
    TempDir set_;
};

// What each locale shows of a check, a creation run's questions and a settings error.
struct Texts {
    std::string locale;
    Lines rows;            // the readable rows of mixed.sfv and one.sfv
    std::string errors;    // standard error of that check
    std::string question;  // the creation run's first question
};

TEST_F(ConsoleLanguageTest, EnglishByDefaultAndTheChineseOfBeforeUnderZhCn) {
    const std::string folder = NativeOf(set_.path());
    const std::string mixed = NativeOf(set_ / "mixed.sfv"), one = NativeOf(set_ / "one.sfv");
    const Texts cases[] = {
        {"C.UTF-8",
         {"OK       " + folder + "good.bin  4", "BAD      " + folder + "bad.bin  7", "MISSING  " + folder + "gone.bin",
          "", mixed + ": 3 files, 1 good, 1 bad, 1 missing", "OK       " + folder + "good.bin  4", "",
          one + ": 1 file, 1 good, 0 bad, 0 missing", "total: 2 SFV files, 4 files, 2 good, 1 bad, 1 missing"},
         "tarnel: 'purple' is not a valid integer value\ntarnel: " + mixed + ": 1 line is not an entry\n",
         "Create SFV files for the subfolders too? [y/N] "},
        // The texts the console printed before it spoke English, kept exactly.
        {"zh_CN.UTF-8",
         {" - 好 -  " + folder + "good.bin  4", " -!坏!-  " + folder + "bad.bin  7", "  缺少   " + folder + "gone.bin",
          "", mixed + ": 3 files, 1 good, 1 bad, 1 missing", " - 好 -  " + folder + "good.bin  4", "",
          one + ": 1 files, 1 good, 0 bad, 0 missing", "total: 2 SFV files, 4 files, 2 good, 1 bad, 1 missing"},
         "tarnel: 'purple' 不是有效整数值\ntarnel: " + mixed + ": 1 line is not an entry\n",
         "是否也要为子文件夹创建 Sfv-文件？ [y/N] "},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.locale);
        const ConsoleResult check = In(c.locale, "-c " + Q(set_ / "mixed.sfv") + " " + Q(set_ / "one.sfv"));
        EXPECT_EQ(check.out, c.rows);
        EXPECT_EQ(check.err, c.errors);
        EXPECT_EQ(check.status, 1);

        const ConsoleResult creation = In(c.locale, "--create " + Q(set_ / "make"), "n\n");
        EXPECT_EQ(creation.err.rfind("tarnel: 'purple'", 0), 0u) << creation.err;
        EXPECT_NE(creation.err.find("\n" + c.question + "n\n"), std::string::npos) << creation.err;
        EXPECT_EQ(creation.out, Lines{"Done!"});
    }
    // The language of the environment's own variables, as the C library takes them.
    const ConsoleResult lang = program_.Run("-c " + Q(set_ / "one.sfv"), "", "env -u LC_ALL LANG=zh_CN.UTF-8");
    EXPECT_EQ(lang.out.front(), " - 好 -  " + folder + "good.bin  4");
}

// A stopped check's message row in either language: the engine's text of before under zh_CN
// (the progress line too: "文件 0 / 2" there, "file 0 of 2" in English).
TEST_F(ConsoleLanguageTest, TheStoppedRunsMessageInEachLanguage) {
    const std::string slow = test::RandomBytes(2 * 1024 * 1024, 5);
    set_.Write("slow.bin", slow);
    set_.Write("stop.sfv", Entry("slow.bin", slow) + "\r\n" + Entry("good.bin", "good") + "\r\n");
    struct Case {
        const char* locale;
        std::string progress;
        std::string message;
    };
    for (const Case& c : {Case{"C.UTF-8", "file 0 of 2", "Stopped by the user.. queue cleared.."},
                          Case{"zh_CN.UTF-8", "文件 0 / 2", "用户放弃.. 队列已清除.."}}) {
        SCOPED_TRACE(c.locale);
        // Escape once the progress line shows that slow.bin is being read.
        std::vector<std::string> environment = test::FaultVariables("slow:slow.bin:0");
        environment.push_back(std::string("LC_ALL=") + c.locale);
        environment.push_back("TERM=xterm");
        termios after{};
        const ConsoleResult result =
            program_.RunOnTerminal({"-o", "SkipKnownGoodFiles=0", "-c", NativeOf(set_ / "stop.sfv")}, c.progress, {"\x1b"}, &after, environment);
        EXPECT_EQ(result.status, 1);
        std::string shown;
        for (const std::string& line : result.out) shown += line + "\n";
        EXPECT_NE(shown.find(c.message + "\r\n"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("good.bin"), std::string::npos) << "the stop came before the last entry";
    }
}

// The tab-separated rows are the same whatever the locale: a script reads one format.
TEST_F(ConsoleLanguageTest, TabSeparatedRowsDoNotChangeWithTheLocale) {
    const std::string arguments = "--tsv -c " + Q(set_ / "mixed.sfv") + " " + Q(set_ / "nothing.sfv");
    const ConsoleResult english = In("C.UTF-8", arguments);
    const ConsoleResult chinese = In("zh_CN.UTF-8", arguments);
    EXPECT_EQ(english.out, chinese.out);
    ASSERT_EQ(english.out.size(), 6u);
    EXPECT_EQ(english.out[0], test::FileRowLine(test::kGoodCaption, "good.bin", set_.path(), test::kGoodStatus, "4"));
    EXPECT_EQ(english.out[5], "S\t \t" + NativeOf(set_ / "nothing.sfv") + "\tError\tWhile\tReading\tFile");
    // Standard error speaks the user's language, the system's reasons included.
    EXPECT_NE(english.err.find(NativeOf(set_ / "nothing.sfv") + ": No such file or directory"), std::string::npos)
        << english.err;
    EXPECT_NE(chinese.err.find(NativeOf(set_ / "nothing.sfv") + ": 没有那个文件或目录"), std::string::npos)
        << chinese.err;
}

}  // namespace
}  // namespace tarnel
