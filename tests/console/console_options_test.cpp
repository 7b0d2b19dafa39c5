// The console program's options as Unix tools take them: anywhere on the line, bundled, ended by
// "--", the shared -TestFile forms beside them, the quiet and status modes, settings for one run,
// the usage errors, and when the rows are coloured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_runner.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::CountRow;
using test::Entry;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

std::string Q(const std::string& enginePath) { return ShellQuote(NativeOf(enginePath)); }

std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class ConsoleOptionsTest : public ::testing::Test {
protected:
    // good.bin good, bad.bin damaged, gone.bin missing in mixed.sfv; a.bin in the complete a.sfv;
    // sub/b.sfv one folder down.
    void WriteSets() const {
        set_.Write("good.bin", "good");
        set_.Write("bad.bin", "damaged");
        set_.Write("mixed.sfv", Entry("good.bin", "good") + "\r\n" + Entry("bad.bin", "original") + "\r\n" +
                                    Entry("gone.bin", "x") + "\r\nno entry\r\n");
        set_.Write("a.bin", "alpha");
        set_.Write("a.sfv", Entry("a.bin", "alpha") + "\r\n");
        set_.Write("sub\\b.bin", "beta");
        set_.Write("sub\\b.sfv", Entry("b.bin", "beta") + "\r\n");
    }

    ConsoleProgram program_;
    TempDir set_;
};

TEST_F(ConsoleOptionsTest, OptionsComeAnywhereAndTheSharedFormsStay) {
    WriteSets();
    const std::string a = Q(set_ / "a.sfv");
    const ConsoleResult reference = program_.Run("--tsv -TestFile " + a);
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_EQ(reference.out.back(), CountRow(set_ / "a.sfv", 1, 1, 0, 0));
    for (const std::string& arguments :
         {"-c --tsv " + a, a + " -c --tsv", "--tsv " + a + " --check", "-TestFile " + a + " --tsv",
          "--tsv -TestFile " + a + " -c"}) {
        SCOPED_TRACE(arguments);
        const ConsoleResult result = program_.Run(arguments);
        EXPECT_EQ(result.out, reference.out);
        EXPECT_EQ(result.status, 0) << result.err;
    }
    // The order of the paths is kept, also where the environment asks getopt not to permute.
    const ConsoleResult ordered =
        program_.Run(Q(set_ / "sub\\b.sfv") + " --tsv -c " + a, "", "env POSIXLY_CORRECT=1");
    ASSERT_EQ(ordered.status, 0) << ordered.err;
    const Lines counts = {ordered.out[2], ordered.out[5]};
    EXPECT_EQ(counts, (Lines{CountRow(set_ / "sub\\b.sfv", 1, 1, 0, 0), CountRow(set_ / "a.sfv", 1, 1, 0, 0)}));

    const std::string folder = Q(set_.path());
    const ConsoleResult folders = program_.Run("--tsv -TestFolder " + folder);
    for (const std::string& arguments : {"-r --tsv " + folder, folder + " --recursive --tsv"}) {
        SCOPED_TRACE(arguments);
        const ConsoleResult result = program_.Run(arguments);
        EXPECT_EQ(result.out, folders.out);
        EXPECT_EQ(result.status, folders.status);
    }
}

TEST_F(ConsoleOptionsTest, DoubleDashEndsTheOptions) {
    set_.Write("x.bin", "x");
    set_.Write("-x.sfv", Entry("x.bin", "x") + "\r\n");
    set_.Write("--tsv", Entry("x.bin", "x") + "\r\n");
    const ConsoleResult result = program_.RunIn(set_.path(), "-c --tsv -- -x.sfv --tsv", "");
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(result.out.size(), 6u) << Joined(result.out);
    EXPECT_EQ(result.out[2], CountRow(set_ / "-x.sfv", 1, 1, 0, 0));
    EXPECT_EQ(result.out[5], CountRow(set_ / "--tsv", 1, 1, 0, 0));
}

// "-" is an SFV list on standard input, its names looked up in the current folder; it keeps no
// record (its path names no file), and a file named "-" is reached as "./-".
TEST_F(ConsoleOptionsTest, DashReadsTheListFromStandardInput) {
    WriteSets();
    program_.Settings("[System]\r\nSkipKnownGoodFiles=1\r\n");
    const std::string list = test::ReadAll(set_ / "mixed.sfv");
    const ConsoleResult piped = program_.RunIn(set_.path(), "--tsv -c - a.sfv", list);
    ASSERT_EQ(piped.out.size(), 8u) << Joined(piped.out) << piped.err;
    EXPECT_EQ(piped.out[0].rfind("F\t65280\tgood.bin\t" + NativeOf(set_.path()) + "\t", 0), 0u) << piped.out[0];
    EXPECT_EQ(piped.out[4], CountRow(set_ / "-", 3, 1, 1, 1));
    EXPECT_EQ(piped.out[7], CountRow(set_ / "a.sfv", 1, 1, 0, 0));
    EXPECT_EQ(piped.status, 1);
    EXPECT_TRUE(test::FolderNames(program_.Folder() + "Progress").empty()) << "the list keeps no record";
    program_.Run("--tsv -c " + Q(set_ / "mixed.sfv"));
    EXPECT_EQ(test::FolderNames(program_.Folder() + "Progress").size(), 1u) << "the file keeps its record";

    set_.Write("-", Entry("a.bin", "alpha") + "\r\n");
    const ConsoleResult named = program_.RunIn(set_.path(), "--tsv -c ./-", list);
    EXPECT_EQ(named.out.back(), CountRow(set_ / "-", 1, 1, 0, 0));
    EXPECT_EQ(named.status, 0) << named.err;

    const ConsoleResult picked = program_.RunIn(set_.path(), "--tsv -c --pick -", list);
    EXPECT_EQ(picked.status, 2);
    EXPECT_NE(picked.err.find("tarnel: a list read from standard input cannot be picked from"), std::string::npos)
        << picked.err;
}

TEST_F(ConsoleOptionsTest, PickChoosesAsTheSharedPickingFormsDo) {
    WriteSets();
    const std::string mixed = Q(set_ / "mixed.sfv");
    const ConsoleResult reference = program_.Run("--tsv -TestFileS " + mixed, "2\n");
    ASSERT_EQ(reference.out.back(), CountRow(set_ / "mixed.sfv", 1, 0, 1, 0));
    const ConsoleResult picked = program_.Run("--tsv --pick -c " + mixed, "2\n");
    EXPECT_EQ(picked.out, reference.out);
    EXPECT_EQ(picked.status, reference.status);
}

TEST_F(ConsoleOptionsTest, QuietShowsWhatIsWrongAndStatusShowsNothing) {
    WriteSets();
    const std::string both = Q(set_ / "mixed.sfv") + " " + Q(set_ / "a.sfv");
    const ConsoleResult quiet = program_.Run("-q --tsv -c " + both);
    ASSERT_EQ(quiet.out.size(), 3u) << Joined(quiet.out);
    EXPECT_EQ(quiet.out[0].substr(0, 11), "F\t255\tbad.b");
    EXPECT_EQ(quiet.out[1].substr(0, 16), "F\t12632256\tgone.");
    EXPECT_EQ(quiet.out[2], CountRow(set_ / "mixed.sfv", 3, 1, 1, 1));
    EXPECT_EQ(quiet.status, 1);

    const ConsoleResult readable = program_.Run("--quiet -c " + Q(set_ / "a.sfv"));
    EXPECT_TRUE(readable.out.empty()) << Joined(readable.out);
    EXPECT_EQ(readable.status, 0);

    struct Case {
        std::string arguments;
        int status;
    };
    for (const Case& c : {Case{"--status -c " + both, 1}, Case{"--status --tsv -c " + Q(set_ / "a.sfv"), 0},
                          Case{"--status -r " + Q(set_.path()), 1}}) {
        SCOPED_TRACE(c.arguments);
        const ConsoleResult result = program_.Run(c.arguments);
        EXPECT_TRUE(result.out.empty()) << Joined(result.out);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, "") << "no warnings either";
    }
    // Errors still say why.
    const ConsoleResult error = program_.Run("--status -c " + Q(set_ / "nothing.sfv"));
    EXPECT_TRUE(error.out.empty());
    EXPECT_EQ(error.err, "tarnel: " + NativeOf(set_ / "nothing.sfv") + ": No such file or directory\n");
    EXPECT_EQ(error.status, 1);

    TempDir made;
    made.Write("f.bin", "f");
    const ConsoleResult created = program_.Run("--status --tsv --create " + Q(made.path()), "");
    EXPECT_TRUE(created.out.empty()) << Joined(created.out);
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(test::FolderNames(made.path()).size(), 2u) << "the SFV file was written";
}

// After several SFV files one total line; none after one, none in --tsv, none when quiet and
// everything was complete.
TEST_F(ConsoleOptionsTest, SeveralSfvFilesEndInOneTotalLine) {
    WriteSets();
    const std::string mixed = Q(set_ / "mixed.sfv"), a = Q(set_ / "a.sfv"), nothing = Q(set_ / "nothing.sfv");
    struct Case {
        std::string arguments;
        std::string last;  // empty: no total line
    };
    const Case cases[] = {
        {"-c " + mixed + " " + a, "total: 2 SFV files, 4 files, 2 good, 1 bad, 1 missing"},
        {"-c " + a + " " + a + " " + nothing, "total: 2 SFV files, 2 files, 2 good, 0 bad, 0 missing, 1 not read"},
        {"-q -c " + mixed + " " + a, "total: 2 SFV files, 4 files, 2 good, 1 bad, 1 missing"},
        {"-r " + Q(set_.path()), "total: 3 SFV files, 5 files, 3 good, 1 bad, 1 missing"},
        {"-c " + a, ""},
        {"-q -c " + a + " " + a, ""},
        {"--tsv -c " + mixed + " " + a, ""},
        {"--status -c " + mixed + " " + a, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ConsoleResult result = program_.Run(c.arguments);
        const std::string all = Joined(result.out);
        EXPECT_EQ(test::Occurrences(all, "total: "), c.last.empty() ? 0u : 1u) << all;
        if (!c.last.empty()) {
            ASSERT_FALSE(result.out.empty());
            EXPECT_EQ(result.out.back(), c.last);
        }
    }
}

TEST_F(ConsoleOptionsTest, SetHoldsForOneRunAndLeavesTheSettingsFile) {
    WriteSets();
    const std::string settings = "[System]\r\nRenameRAR=0\r\nTestSubFolders=1\r\n";
    program_.Settings(settings);
    const ConsoleResult renamed = program_.Run("--tsv -c " + Q(set_ / "mixed.sfv") + " -o renamerar=1");
    EXPECT_EQ(renamed.status, 1);
    EXPECT_FALSE(test::Exists(set_ / "bad.bin"));
    EXPECT_TRUE(test::Exists(set_ / "bad.bin_BAD_OR_INCOMPLETE"));
    EXPECT_EQ(test::ReadAll(program_.Folder() + "Dovel.dat"), settings);

    set_.Write("bad.bin", "damaged");
    const ConsoleResult kept = program_.Run("--tsv -c " + Q(set_ / "mixed.sfv"));
    EXPECT_TRUE(test::Exists(set_ / "bad.bin")) << "the setting held for one run only";

    // Sub-folders are left out for this run, and the folder's own SFV files still checked.
    const ConsoleResult top = program_.Run("--tsv --set TestSubFolders=0 -r " + Q(set_.path()));
    EXPECT_EQ(Joined(top.out).find("b.sfv"), std::string::npos) << Joined(top.out);
    EXPECT_NE(Joined(top.out).find(CountRow(set_ / "a.sfv", 1, 1, 0, 0)), std::string::npos);
}

TEST_F(ConsoleOptionsTest, UsageErrorsSayWhatIsWrongAndDoNothing) {
    WriteSets();
    program_.Settings("[System]\r\nRenameRAR=1\r\n");
    const std::string mixed = Q(set_ / "mixed.sfv");
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"-c -r " + mixed, "only one of -c, -r and --create"},
        {"-TestFolder -c " + mixed, "only one of -c, -r and --create"},
        {"-testfile " + mixed, "unknown option '-testfile' (did you mean '-TestFile'?)"},
        {"--bogus -c " + mixed, "unknown option '--bogus'"},
        {"-cz " + mixed, "unknown option '-z'"},
        {"--color=pink -c " + mixed, "--color takes auto, always, never or settings, not 'pink'"},
        {"-o Nokey=1 -c " + mixed, "'Nokey' is no settings key"},
        {"-o RenameRAR=yes -c " + mixed, "'yes' is no value of RenameRAR"},
        {"-o ColorOK=greenish -c " + mixed, "'greenish' is no value of ColorOK"},
        {"-o =1 -c " + mixed, "--set takes KEY=VALUE, not '=1'"},
        {"-c " + mixed + " --set", "option '--set' needs a value"},
        {"-c", "expected a path"},
        {mixed, "expected -c, -r or --create"},
        {"-c ''", "a path is empty"},
        {"--version -c " + mixed, "--version takes only --settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ConsoleResult result = program_.Run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.empty()) << Joined(result.out);
        EXPECT_NE(result.err.find("tarnel: " + c.says), std::string::npos) << result.err;
        EXPECT_TRUE(test::Exists(set_ / "bad.bin")) << "nothing was checked";
    }
}

// On a terminal, progress on standard error: the files and bytes done of their totals, the speed
// and the time left; it is cleared before the next row, and off a terminal nothing is shown.
TEST_F(ConsoleOptionsTest, ProgressOnATerminalShowsFilesBytesSpeedAndTimeLeft) {
    const std::string slow = test::RandomBytes(2 * 1024 * 1024, 3);
    set_.Write("a.bin", "alpha");
    set_.Write("slow.bin", slow);
    set_.Write("p.sfv", Entry("a.bin", "alpha") + "\r\n" + Entry("slow.bin", slow) + "\r\n");
    const std::vector<std::string> environment = test::FaultVariables("slow:slow.bin:0");
    std::vector<std::string> withTerm = environment;
    withTerm.push_back("TERM=xterm");
    termios after{};
    const ConsoleResult shown =
        program_.RunOnTerminal({"-c", NativeOf(set_ / "p.sfv")}, "", {}, &after, withTerm);
    const std::string text = Joined(shown.out);
    const size_t progress = text.find("file 1 of 2, ");
    ASSERT_NE(progress, std::string::npos) << text;
    const size_t end = text.find('\r', progress);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(progress, end - progress);
    EXPECT_NE(line.find(" of 2.0 MiB, "), std::string::npos) << line;
    EXPECT_NE(line.find("/s, "), std::string::npos) << line;
    EXPECT_NE(line.find(" left"), std::string::npos) << line;
    EXPECT_EQ(text.compare(end, 4, "\r\033[K"), 0) << "cleared before the next row";
    EXPECT_NE(text.find("OK       " + NativeOf(set_ / "slow.bin")), std::string::npos) << text;

    std::string prefix = "env";
    for (const std::string& variable : environment) prefix += " " + ShellQuote(variable);
    const ConsoleResult piped = program_.Run("-c " + Q(set_ / "p.sfv"), "", prefix);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.status, 0);
}

// Colour on a terminal unless NO_COLOR or TERM=dumb says otherwise, or as --color says; the
// terminal's own green, red and yellow unless the settings' colours are asked for.
TEST_F(ConsoleOptionsTest, RowsAreColouredByTheRules) {
    WriteSets();
    const std::string mixed = NativeOf(set_ / "mixed.sfv");
    const std::string green = "\033[32m", red = "\033[31m", yellow = "\033[33m";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        bool coloured;
    };
    const Case onTerminal[] = {
        {{"-c", mixed}, {"TERM=xterm", "NO_COLOR="}, true},
        {{"-c", mixed}, {"TERM=xterm", "NO_COLOR=1"}, false},
        {{"-c", mixed}, {"TERM=dumb", "NO_COLOR="}, false},
        {{"--color=never", "-c", mixed}, {"TERM=xterm", "NO_COLOR="}, false},
        {{"--color=always", "-c", mixed}, {"TERM=dumb", "NO_COLOR=1"}, true},
        {{"--color", "-c", mixed}, {"TERM=dumb", "NO_COLOR="}, true},
        {{"--tsv", "--color=always", "-c", mixed}, {"TERM=xterm", "NO_COLOR="}, false},
    };
    for (const Case& c : onTerminal) {
        SCOPED_TRACE(Joined(c.arguments) + Joined(c.environment));
        termios after{};
        const ConsoleResult result = program_.RunOnTerminal(c.arguments, "", {}, &after, c.environment);
        const std::string shown = Joined(result.out);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(shown.find("bad.bin"), std::string::npos) << shown;
        if (c.coloured) {
            EXPECT_NE(shown.find(green + "OK "), std::string::npos) << shown;
            EXPECT_NE(shown.find(red + "BAD "), std::string::npos) << shown;
            EXPECT_NE(shown.find(yellow + "MISSING "), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown.find("\033[3"), std::string::npos) << shown;
        }
        EXPECT_EQ(shown.find("\033[38;2;"), std::string::npos) << "no 24-bit colours unless asked for";
    }
    // Off a terminal only when asked for; the settings' own colours only with --color=settings.
    const ConsoleResult piped = program_.Run("-c " + Q(set_ / "mixed.sfv"), "", "TERM=xterm");
    EXPECT_EQ(Joined(piped.out).find("\033["), std::string::npos);
    const ConsoleResult always = program_.Run("--color=always -c " + Q(set_ / "mixed.sfv"));
    EXPECT_NE(Joined(always.out).find(green), std::string::npos);
    program_.Settings("[Colors]\r\nColorOK=$00FF8000\r\n");
    const ConsoleResult own = program_.Run("--color=settings -c " + Q(set_ / "mixed.sfv"));
    EXPECT_NE(Joined(own.out).find("\033[38;2;0;128;255mOK "), std::string::npos) << Joined(own.out);
}

}  // namespace
}  // namespace tarnel
