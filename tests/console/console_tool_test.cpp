// The console program as a tool among others: exit statuses when nothing was checked or created,
// help and version, several paths in one call, standard input that has ended or is not open,
// the signals (with a read that never returns), and the folders of installed use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "core/unicode_text.h"
#include "platform/file_system.h"
#include "tarnel_version.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::Entry;
using test::Faults;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

// Quoting keeps a path such as "no entry.sfv" one argument when the shell splits the command line.
std::string Q(const std::string& enginePath) { return ShellQuote(NativeOf(enginePath)); }

// The first character of a tab-separated row tells its kind: F for a file, S for the counts of one
// check, C for a created SFV file. Rows keep the order in which they were printed.
Lines RowsOf(const ConsoleResult& result, char kind) {
    Lines rows;
    for (const std::string& line : result.out) {
        if (!line.empty() && line[0] == kind) rows.push_back(line);
    }
    return rows;
}

// Waits up to five seconds for the file at `path` to hold `text`.
bool ShowsSoon(const std::string& path, const std::string& text) {
    // The file is read afresh on each turn because the program is still writing it. It may not
    // exist at first, since the shell creates it only when the started command gets that far.
    for (int i = 0; i < 500; ++i) {
        if (test::Exists(path) && test::ReadAll(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// waitpid gives 0 while the child runs. If the child has ended, this call collects its status, and
// a later Finish would find no child and return -1; tests therefore use it where the program must
// still be running.
bool Running(int pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Waits up to five seconds for `path` to exist.
bool AppearsSoon(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (test::Exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ConsoleToolTest : public ::testing::Test {
protected:
    ConsoleProgram program_;
    TempDir set_;

    // Eight files that the fault library reads slowly, so that the check reads ahead: their
    // SFV lines.
    std::string WriteSlowFiles() {
        // The names contain "slow", which is the path part that the fault rule of
        // StartCheckEndingInAStall looks for. Each file holds its own name as its contents, so
        // Entry can be given the same string twice.
        std::string lines;
        for (int i = 0; i < 8; ++i) {
            const std::string name = "slow" + std::to_string(i) + ".bin";
            set_.Write(name, name);
            lines += Entry(name, name) + "\r\n";
        }
        return lines;
    }
    // Starts the check of s.sfv, which lists `lines`, then stall.bin, whose read never returns,
    // and z.bin.
    int StartCheckEndingInAStall(const std::string& lines) {
        // The order of the list matters: the slow entries keep the check busy while stall.bin is
        // read ahead, and z.bin leaves an entry behind the stalled one.
        set_.Write("stall.bin", "stall");
        set_.Write("z.bin", "z");
        set_.Write("s.sfv", lines + Entry("stall.bin", "stall") + "\r\n" + Entry("z.bin", "z") + "\r\n");
        // Returns at once with the pid of the running program; the caller sends the signals and
        // has to call Finish.
        return program_.Start("--tsv -TestFile " + Q(set_ / "s.sfv"), "</dev/null",
                              Faults("slow:slow:0;stall:stall.bin:1"));
    }
};

TEST_F(ConsoleToolTest, NothingCheckedOrCreatedIsStatusOneWithOneLine) {
    set_.Write("comments.sfv", "; only a comment\r\n;\r\n");
    set_.Write("no entry.sfv", "not an entry\r\nx.bin 1234567\r\n");
    // UTF-16 without a byte-order mark: every line fails the line test.
    std::string utf16;
    for (const char c : Entry("a.bin", "a") + "\r\n") utf16 += std::string(1, c) + '\0';
    set_.Write("utf16.sfv", utf16);
    set_.MakeFolder("no sfv");
    set_.Write("no sfv\\a.bin", "a");
    set_.MakeFolder("empty");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"-TestFile " + Q(set_ / "comments.sfv"), NativeOf(set_ / "comments.sfv") + ": no entries checked"},
        // Lines that are neither comments nor entries are counted first.
        {"-TestFile " + Q(set_ / "no entry.sfv"), NativeOf(set_ / "no entry.sfv") +
                                                       ": 2 lines are not entries\ntarnel: " +
                                                       NativeOf(set_ / "no entry.sfv") + ": no entries checked"},
        {"-TestFile " + Q(set_ / "utf16.sfv"), NativeOf(set_ / "utf16.sfv") + ": 2 lines are not entries\ntarnel: " +
                                                    NativeOf(set_ / "utf16.sfv") + ": no entries checked"},
        {"-TestFolder " + Q(set_ / "missing"), "no SFV files found in " + NativeOf(set_ / "missing")},
        {"-TestFolder " + Q(set_ / "no sfv"), "no SFV files found in " + NativeOf(set_ / "no sfv")},
        {"-CreateSFVFile " + Q(set_ / "missing"), "no SFV file created for " + NativeOf(set_ / "missing")},
        {"-CreateSFVFile " + Q(set_ / "empty"), "no SFV file created for " + NativeOf(set_ / "empty")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ConsoleResult result = program_.Run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "tarnel: " + c.message + "\n") << result.err;
    }
}

TEST_F(ConsoleToolTest, SfvFileWithoutEntriesFromACreationRunIsStatusOne) {
    // The only file cannot be opened (a link to nothing), so the SFV file lists nothing.
    ASSERT_TRUE(test::MakeSymbolicLink(set_ / "gone.bin", set_ / "nowhere"));
    // The creation run still writes an SFV file and prints its C row, so status 1 has to come from
    // the list being empty.
    const ConsoleResult result = program_.Create(set_.path(), "");
    EXPECT_EQ(result.status, 1);
    const Lines written = RowsOf(result, 'C');
    ASSERT_EQ(written.size(), 1u) << result.err;
    // Dropping "C\t" leaves the path of the written file, so the test need not know what name the
    // program chose.
    EXPECT_NE(result.err.find("tarnel: " + written[0].substr(2) + ": no files listed\n"), std::string::npos)
        << result.err;
}

TEST_F(ConsoleToolTest, HelpAndVersion) {
    for (const std::string option : {"--help", "-h"}) {
        const ConsoleResult help = program_.Run(option);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        ASSERT_FALSE(help.out.empty());
        EXPECT_EQ(help.out[0].rfind("usage: tarnel", 0), 0u);
        const auto statusLine = std::find_if(help.out.begin(), help.out.end(), [](const std::string& line) {
            return line.find("exit status") == 0;
        });
        EXPECT_NE(statusLine, help.out.end()) << "the statuses are documented";
        // The options of the ecosystem first, then the forms the Windows program shares.
        std::string text;
        for (const std::string& line : help.out) text += line + "\n";
        const size_t shared = text.find("The forms the Windows program shares");
        ASSERT_NE(shared, std::string::npos) << text;
        for (const char* option : {"  -c, --check ", "  -r, --recursive ", "      --create ", "      --pick ",
                                   "  -q, --quiet ", "      --status ", "  -o, --set KEY=VALUE ",
                                   "      --color[=WHEN] ", "      --json "}) {
            EXPECT_LT(text.find(option), shared) << option;
        }
        EXPECT_GT(text.find("\n  -TestFile PATH... "), shared);
    }
    const ConsoleResult version = program_.Run("--version");
    EXPECT_EQ(version.status, 0);
    ASSERT_FALSE(version.out.empty());
    EXPECT_EQ(version.out[0], std::string("tarnel ") + TARNEL_VERSION);
    EXPECT_EQ(version.out[1], "portable use");

    for (const std::string wrong : {"--help -TestFile x.sfv", "--version x.sfv", "--tsv --version"}) {
        SCOPED_TRACE(wrong);
        const ConsoleResult usage = program_.Run(wrong);
        EXPECT_EQ(usage.status, 2);
        EXPECT_TRUE(usage.out.empty());
        EXPECT_NE(usage.err.find("usage: tarnel"), std::string::npos);
    }
}

// Each path of one call is handled on its own and gets its own row, in the order given, while the
// single exit status has to speak for all of them.
TEST_F(ConsoleToolTest, SeveralPathsGiveOneCountRowEachAndOneStatus) {
    for (const std::string name : {"a", "b", "c"}) {
        set_.Write(name + "\\" + name + ".bin", name);
        set_.Write(name + "\\" + name + ".sfv", Entry(name + ".bin", name) + "\r\n");
    }
    // a.bin holds "a" but is listed with the checksum of "not a", so this list fails while a\a.sfv
    // stays good for the same file.
    set_.Write("bad.sfv", Entry("a\\a.bin", "not a") + "\r\n");
    const std::string a = Q(set_ / "a\\a.sfv"), b = Q(set_ / "b\\b.sfv"), bad = Q(set_ / "bad.sfv");

    const ConsoleResult good = program_.Run("--tsv -TestFile " + a + " " + b);
    EXPECT_EQ(RowsOf(good, 'S'), (Lines{"S\t\t" + NativeOf(set_ / "a\\a.sfv") + "\t1\t1\t0\t0",
                                        "S\t\t" + NativeOf(set_ / "b\\b.sfv") + "\t1\t1\t0\t0"}));
    EXPECT_EQ(good.status, 0);

    // The bad list comes first on purpose: the good one after it must not set the status back to
    // 0.
    const ConsoleResult mixed = program_.Run("--tsv -TestFile " + bad + " " + a);
    EXPECT_EQ(RowsOf(mixed, 'S').size(), 2u);
    EXPECT_EQ(mixed.status, 1) << "the status covers every path";

    const ConsoleResult folders = program_.Run("--tsv -TestFolder " + Q(set_ / "a") + " " + Q(set_ / "c"));
    EXPECT_EQ(RowsOf(folders, 'S').size(), 2u);
    EXPECT_EQ(folders.status, 0);

    TempDir d1, d2;
    d1.Write("x.bin", "x");
    d2.Write("y.bin", "y");
    const ConsoleResult created = program_.Run("--tsv -CreateSFVFile " + Q(d1.path()) + " " + Q(d2.path()));
    const Lines written = RowsOf(created, 'C');
    ASSERT_EQ(written.size(), 2u) << created.err;
    // Only the start of each row is compared, which ties it to its folder without fixing the name
    // of the SFV file.
    EXPECT_EQ(written[0].rfind("C\t" + NativeOf(d1.path()), 0), 0u);
    EXPECT_EQ(written[1].rfind("C\t" + NativeOf(d2.path()), 0), 0u);
    EXPECT_EQ(created.status, 0);
}

// "<&-" starts the program with standard input closed, so a read fails, while /dev/null is open
// and at its end at once. Both must count as a cancel, and the limit of 20 seconds catches a
// program that keeps asking.
TEST_F(ConsoleToolTest, PicksAndQuestionsWithoutInputEndAsACancel) {
    set_.Write("a.bin", "a");
    set_.Write("a.sfv", Entry("a.bin", "a") + "\r\n");
    for (const std::string input : {"<&-", "</dev/null"}) {
        SCOPED_TRACE(input);
        const ConsoleResult pick =
            program_.Finish(program_.Start("--tsv -TestFileS " + Q(set_ / "a.sfv"), input), 20);
        // A cancelled pick still gives its count row. The caption is empty although nothing was
        // checked, because 0 good of 0 counts as complete; the status of 1 tells the difference.
        EXPECT_EQ(RowsOf(pick, 'S'), Lines{"S\t\t" + NativeOf(set_ / "a.sfv") + "\t0\t0\t0\t0"});
        EXPECT_EQ(pick.status, 1);

        const ConsoleResult create =
            program_.Finish(program_.Start("--tsv -CreateSFVFileS " + Q(set_.path()), input), 20);
        // A cancelled creation gives no C row, as no SFV file was written.
        EXPECT_EQ(RowsOf(create, 'C'), Lines{});
        EXPECT_EQ(create.status, 1);
    }
}

// A check whose picker waits on a pipe that stays open and silent.
class ConsoleSignalTest : public ConsoleToolTest {
protected:
    // The pipe lies in the base folder, outside the set and the program's bin folder. The test
    // holds it open from here to TearDown: without a writer the picker would meet the end of its
    // input, which is a cancel, and the signal would prove nothing.
    void SetUp() override {
        silent_ = NativeOf(program_.Base() / "silent");
        ASSERT_EQ(mkfifo(silent_.c_str(), 0600), 0);
        // Read and write, so neither this open nor the program's blocks.
        writer_ = open(silent_.c_str(), O_RDWR);
        ASSERT_GE(writer_, 0);
    }
    void TearDown() override { close(writer_); }

    std::string silent_;
    int writer_ = -1;
};

TEST_F(ConsoleSignalTest, TermOrHangupStopsACheckAsEscapeDoes) {
    set_.Write("a.bin", "a");
    set_.Write("a.sfv", Entry("a.bin", "a") + "\r\n");
    set_.Write("b.sfv", Entry("a.bin", "a") + "\r\n");
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Without this, ShowsSoon could find the prompt of the run before and the signal would go
        // out before the new picker waits.
        std::remove(NativeOf(program_.Base() / "stderr.txt").c_str());  // the last run's
        const int pid = program_.Start("--tsv -TestFileS " + Q(set_ / "a.sfv") + " " + Q(set_ / "b.sfv"),
                                       "<" + ShellQuote(silent_));
        ASSERT_TRUE(ShowsSoon(program_.Base() / "stderr.txt", "Pick by number")) << "the picker waits";
        kill(pid, signal);
        const ConsoleResult result = program_.Finish(pid, 20);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(RowsOf(result, 'S'), Lines{"S\t\t" + NativeOf(set_ / "a.sfv") + "\t0\t0\t0\t0"})
            << "the stop ends the command before the second path";
    }
}

// The first signal asks for a stop, which has to wait for the current read, and the second ends
// the program without that read. The stall rule makes the read of slow.bin hang, so without a
// second signal the run would not end.
TEST_F(ConsoleToolTest, SecondSignalHaltsEvenWhenAReadNeverReturns) {
    set_.Write("a.bin", "a");
    set_.Write("slow.bin", "slow");
    set_.Write("s.sfv", Entry("a.bin", "a") + "\r\n" + Entry("slow.bin", "slow") + "\r\n");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const int pid =
            program_.Start("--tsv -TestFile " + Q(set_ / "s.sfv"), "</dev/null", Faults("stall:slow.bin:1"));
        // Gives the program time to finish a.bin and get stuck in slow.bin. Running then confirms
        // that it has not ended by itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(Running(pid)) << "the read of slow.bin holds the run";
        kill(pid, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(Running(pid)) << "a stop waits for the read";
        kill(pid, signal);
        // Finish starts its clock here, after the second signal, so `seconds` is the time that the
        // halt took.
        const ConsoleResult result = program_.Finish(pid, 20);
        EXPECT_EQ(result.status, 1);
        EXPECT_LT(result.seconds, 10);
        ASSERT_FALSE(result.out.empty()) << "the rows so far reach the output";
        // These 13 characters are the kind, the good colour and the name, which shows that the row
        // of a.bin was not lost in the halt.
        EXPECT_EQ(result.out[0].substr(0, 13), "F\t65280\ta.bin");
        EXPECT_NE(result.err.find("halted"), std::string::npos) << result.err;
    }
}

// The check of a list is held up by a read that never returns: the rows found before it reach
// the output (a file, which gets the rows in blocks) while the list is still being checked, not
// only at its end.
TEST_F(ConsoleToolTest, RowsReachTheOutputWhileTheirListIsStillChecked) {
    set_.Write("a.bin", "a");
    set_.Write("b.bin", "b");
    set_.Write("stall.bin", "stall");
    set_.Write("s.sfv", Entry("a.bin", "a") + "\r\n" + Entry("b.bin", "b") + "\r\n" + Entry("stall.bin", "stall") + "\r\n");
    const int pid = program_.Start("--tsv -TestFile " + Q(set_ / "s.sfv"), "</dev/null", Faults("stall:stall.bin:1"));
    const std::string out = program_.Base() / "stdout.txt";
    EXPECT_TRUE(ShowsSoon(out, "F\t65280\tb.bin\t")) << test::ReadAll(out);
    EXPECT_TRUE(Running(pid)) << "the read of stall.bin holds the list";
    EXPECT_EQ(test::ReadAll(out).rfind("F\t65280\ta.bin\t", 0), 0u) << "rows in their order";
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);  // the second halts, and the program ends without the read
    EXPECT_EQ(program_.Finish(pid, 20).status, 1);
}

// Waits up to five seconds for the program `pid` to hold a file whose path ends in `tail` open.
bool HoldsOpenSoon(int pid, const std::string& tail) {
    // /proc lists the open descriptors of a process as links to their files. This works with the
    // pid from Start because the program has replaced the shell and env in that process.
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int i = 0; i < 500; ++i) {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            const std::string path = std::filesystem::read_symlink(fd.path(), error).string();
            // The size test comes first because the subtraction would wrap around for a path
            // shorter than `tail`. A link that cannot be read, as when its file has just been
            // closed, gives an empty path and does not match.
            if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The entries come slowly, so the check reads ahead; a helper's read of an entry after the one
// being checked never returns. One signal still ends the check with its count row: the stop does
// not wait for a read the check no longer needs.
TEST_F(ConsoleToolTest, OneSignalStopsACheckWhoseReadAheadNeverReturns) {
    std::string sfv = WriteSlowFiles();
    // Two files of 17 slow reads each, which the check reads itself while the helper is held.
    for (const std::string name : {"slowbig1.bin", "slowbig2.bin"}) {
        // 1 << 20 bytes are 16 blocks of 64 KiB, and one more read finds the end, which makes the
        // 17 reads. These files stand between the short ones and stall.bin, so the check is still
        // busy when the signal comes.
        set_.Write(name, std::string(1 << 20, 'b'));
        sfv += Entry(name, std::string(1 << 20, 'b')) + "\r\n";
    }
    const int pid = StartCheckEndingInAStall(sfv);
    // The slash makes this the whole file name. stall.bin stays open while its read hangs, so it
    // cannot be missed between two looks.
    ASSERT_TRUE(HoldsOpenSoon(pid, "/stall.bin")) << "no helper read stall.bin ahead";
    kill(pid, SIGTERM);
    const ConsoleResult result = program_.Finish(pid, 20);
    EXPECT_EQ(result.status, 1);
    // "halted" is the message of the second signal's way out; its absence shows that the check
    // stopped in the normal way.
    EXPECT_EQ(result.err.find("halted"), std::string::npos) << result.err;
    const Lines counts = RowsOf(result, 'S');
    ASSERT_EQ(counts.size(), 1u) << result.err;
    // The 12 entries are 8 slow, 2 big, stall.bin and z.bin. The comparison ends at the total
    // because the number of good files depends on when the signal arrived.
    EXPECT_EQ(counts[0].rfind("S\t \t" + NativeOf(set_ / "s.sfv") + "\t12\t", 0), 0u) << counts[0];
}

// The check reaches the entry whose file a helper is reading ahead when that read never returns:
// the check waits for it as for a read of its own, a stop waits too, and the second signal's halt
// still ends the program with the rows so far.
TEST_F(ConsoleToolTest, SecondSignalHaltsWhenTheCheckWaitsForAReadAheadThatNeverReturns) {
    // Without the two big files, little is left to do once stall.bin is being read ahead, so the
    // check soon reaches that entry itself.
    const int pid = StartCheckEndingInAStall(WriteSlowFiles());
    ASSERT_TRUE(HoldsOpenSoon(pid, "/stall.bin")) << "no helper read stall.bin ahead";
    // Time for the check to finish the slow files before stall.bin. A signal sent earlier could
    // stop it at one of those, and the run would end without a second one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Running(pid)) << "a stop waits for the read of the entry being checked";
    kill(pid, SIGTERM);
    const ConsoleResult result = program_.Finish(pid, 20);
    EXPECT_EQ(result.status, 1);
    EXPECT_LT(result.seconds, 10);
    EXPECT_NE(result.err.find("halted"), std::string::npos) << result.err;
    const Lines rows = RowsOf(result, 'F');
    // One row for each of slow0.bin to slow7.bin; stall.bin and z.bin have none, as the check
    // never got past the stalled read.
    ASSERT_EQ(rows.size(), 8u) << "the rows so far reach the output";
    EXPECT_EQ(rows[7].substr(0, 18), "F\t65280\tslow7.bin\t");
    // A halt leaves out the count row, unlike the stop in the test before.
    EXPECT_EQ(RowsOf(result, 'S'), Lines{});
}

// The first folder is finished when the second one stalls, so one run shows both what a signal
// must keep and what it must remove.
TEST_F(ConsoleToolTest, SignalInACreationRunDropsThePartialList) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir first, second;
        first.Write("a.bin", "a");
        second.Write("b.bin", "b");
        second.Write("slow.bin", "slow");
        const int pid = program_.Start("--tsv -CreateSFVFile " + Q(first.path()) + " " + Q(second.path()),
                                       "</dev/null", Faults("stall:slow.bin:1"));
        // The list of a folder grows in this temporary file, so its appearance shows that the run
        // has reached the second folder. The short wait after it lets the run get to slow.bin.
        ASSERT_TRUE(AppearsSoon(second / "~tarnel-sfv"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(Running(pid));
        kill(pid, signal);
        // One signal is enough here although the read never returns, whereas a check waits for the
        // second. A run that did not end would be killed by Finish and show -1 instead of 1.
        const ConsoleResult result = program_.Finish(pid, 20);
        EXPECT_EQ(result.status, 1);
        const Lines written = RowsOf(result, 'C');
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].rfind("C\t" + NativeOf(first.path()), 0), 0u);
        // The two names are a.bin and the SFV file made for it.
        EXPECT_EQ(test::FolderNames(first.path()).size(), 2u) << "an earlier folder's SFV file stays";
        EXPECT_EQ(test::FolderNames(second.path()), (Lines{"b.bin", "slow.bin"}))
            << "neither a partial list nor its temporary file";
    }
}

TEST_F(ConsoleToolTest, SignalBetweenBlocksEndsACreationRunAtOnce) {
    TempDir folder;
    folder.Write("a.bin", "a");
    // 40 << 16 is 40 times 65536 bytes, so reading it all takes about 2 seconds.
    folder.Write("slow.bin", std::string(40 << 16, 's'));  // 40 blocks of 50 ms each
    const int pid =
        program_.Start("--tsv -CreateSFVFile " + Q(folder.path()), "</dev/null", Faults("slow:slow.bin:0"));
    ASSERT_TRUE(AppearsSoon(folder / "~tarnel-sfv"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Running(pid));
    kill(pid, SIGTERM);
    const ConsoleResult result = program_.Finish(pid, 20);
    EXPECT_EQ(result.status, 1);
    // About 0.3 seconds have passed before the signal, so some 1.7 seconds of reading are left.
    // Ending in less than 1.5 shows that the rest of the file was not read.
    EXPECT_LT(result.seconds, 1.5) << "the run ends at the next block, without the grace time";
    EXPECT_EQ(result.err, "tarnel: stopped by a signal; no SFV file written for the folder being done\n");
    EXPECT_EQ(test::FolderNames(folder.path()), (Lines{"a.bin", "slow.bin"}));
}

// A creation run's temporary file is held while the run writes it: no other process can take
// it for a leftover. Killed outright, the run leaves it; the next run lists it not (it used to be
// listed as "~tarnel-sfv 00000000"), removes it and completes.
TEST_F(ConsoleToolTest, TemporaryFilesOfAKilledCreationRunAreRemovedAndNeverListed) {
    TempDir folder;
    folder.Write("a.bin", "a");
    folder.Write("slow.bin", std::string(40 << 16, 's'));  // 40 blocks of 50 ms each
    const std::string create = "--tsv -CreateSFVFile " + Q(folder.path());
    const int killed = program_.Start(create, "</dev/null", Faults("slow:slow.bin:0"));
    ASSERT_TRUE(AppearsSoon(folder / "~tarnel-sfv"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    IoError error;
    EXPECT_FALSE(Fs().DeleteUnheldFile(folder / "~tarnel-sfv", &error)) << "held by the running program";
    kill(killed, SIGKILL);
    program_.Finish(killed, 20);
    ASSERT_EQ(test::FolderNames(folder.path()), (Lines{"a.bin", "slow.bin", "~tarnel-sfv"}));

    const ConsoleResult next = program_.Run(create);
    EXPECT_EQ(next.status, 0) << next.err;
    const Lines names = test::FolderNames(folder.path());  // the list is named after the folder
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "a.bin");
    EXPECT_EQ(names[1], "slow.bin");
    const std::string list = test::ReadAll(folder / names[2]);
    EXPECT_NE(list.find("slow.bin"), std::string::npos) << list;
    EXPECT_EQ(list.find("~tarnel"), std::string::npos) << list;
}

TEST_F(ConsoleToolTest, InstalledUseKeepsSettingsAndRecordsInTheXdgFolders) {
    std::remove(NativeOf(program_.Folder() + "Dovel.dat").c_str());
    TempDir home;
    const std::string config = home / "config\\", state = home / "state\\";
    const std::string environment =
        "env XDG_CONFIG_HOME=" + Q(home / "config") + " XDG_STATE_HOME=" + Q(home / "state");
    set_.Write("a.bin", "a");
    // A missing file, so that a record is kept.
    set_.Write("a.sfv", Entry("a.bin", "a") + "\r\n" + Entry("gone.bin", "g") + "\r\n");

    const ConsoleResult version = program_.Run("--version", "", environment);
    EXPECT_EQ(version.out, (Lines{std::string("tarnel ") + TARNEL_VERSION, "installed use",
                                  "settings: " + NativeOf(config) + "tarnel/Dovel.dat",
                                  "records:  " + NativeOf(state) + "tarnel/Progress/"}));
    EXPECT_FALSE(test::Exists(config)) << "--version makes nothing";

    const ConsoleResult first = program_.Run("--tsv -TestFile " + Q(set_ / "a.sfv"), "", environment);
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_TRUE(test::Exists(config + "tarnel\\")) << "made on first use";
    EXPECT_EQ(test::FolderNames(state + "tarnel\\Progress\\").size(), 1u) << "the record is kept there";
    EXPECT_EQ(test::FolderNames(program_.Folder()), (Lines{"locale", "tarnel"})) << "nothing beside the program";

    home.Write("config\\tarnel\\Dovel.dat",
               "[Colors]\r\nColorOK=clYellow\r\n[System]\r\nSkipKnownGoodFiles=0\r\n");
    const ConsoleResult coloured = program_.Run("--tsv -TestFile " + Q(set_ / "a.sfv"), "", environment);
    ASSERT_FALSE(coloured.out.empty());
    EXPECT_EQ(coloured.out[0].substr(0, 8), "F\t65535\t") << "the settings come from the config folder";

    set_.Write("other.dat", "[Colors]\r\nColorOK=clRed\r\n[System]\r\nSkipKnownGoodFiles=0\r\n");
    const ConsoleResult named = program_.Run(
        "--tsv --settings " + Q(set_ / "other.dat") + " -TestFile " + Q(set_ / "a.sfv"), "", environment);
    ASSERT_FALSE(named.out.empty());
    EXPECT_EQ(named.out[0].substr(0, 6), "F\t255\t") << "--settings names another file";
    const ConsoleResult namedVersion =
        program_.Run("--settings " + Q(set_ / "other.dat") + " --version", "", environment);
    EXPECT_EQ(namedVersion.status, 0);
    EXPECT_EQ(namedVersion.out, (Lines{std::string("tarnel ") + TARNEL_VERSION, "installed use",
                                       "settings: " + NativeOf(set_ / "other.dat"),
                                       "records:  " + NativeOf(state) + "tarnel/Progress/"}));
}

// The home folder of installed use is $HOME when it is absolute, else the password database's
// (unset or empty, the files went to the root's /.config; relative, into whatever folder the
// program ran in). Relative XDG folders are ignored as ever. A user with no home at all is told
// so, and nothing runs.
TEST_F(ConsoleToolTest, InstalledUseFindsTheHomeFolderInThePasswordDatabase) {
    std::remove(NativeOf(program_.Folder() + "Dovel.dat").c_str());
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->pw_dir[0], '/');
    const std::string own = user->pw_dir;
    TempDir home;
    const std::string absolute = NativeOf(home.path()) + "h";
    struct Case {
        std::string environment;
        std::string home;
    };
    const Case cases[] = {
        {"-u HOME", own},
        {"HOME=", own},
        {"HOME=relative/home", own},
        {"HOME=" + Q(absolute), absolute},
        {"HOME=" + Q(absolute) + " XDG_CONFIG_HOME=rel/config XDG_STATE_HOME=rel/state", absolute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        const ConsoleResult version =
            program_.Run("--version", "", "env -u XDG_CONFIG_HOME -u XDG_STATE_HOME " + c.environment);
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, (Lines{std::string("tarnel ") + TARNEL_VERSION, "installed use",
                                      "settings: " + c.home + "/.config/tarnel/Dovel.dat",
                                      "records:  " + c.home + "/.local/state/tarnel/Progress/"}));
    }
    EXPECT_TRUE(test::FolderNames(home.path()).empty()) << "--version makes nothing";

    // A user the password database does not know, without HOME.
    constexpr uid_t kUnknownUser = 54321;
    if (test::AsNobodyPrefix().empty() || getpwuid(kUnknownUser) != nullptr) {
        GTEST_SKIP() << "cannot run as a user the password database does not know";
    }
    program_.OpenToEveryone();
    const ConsoleResult homeless = program_.Run(
        "-TestFile " + Q(set_ / "a.sfv"), "",
        "setpriv --reuid=" + std::to_string(kUnknownUser) + " --regid=" + std::to_string(kUnknownUser) +
            " --clear-groups env -u HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME");
    EXPECT_EQ(homeless.status, 2);
    EXPECT_EQ(homeless.err,
              "tarnel: no home folder: HOME is unset, empty or relative, and the password database names none "
              "(set HOME, or XDG_CONFIG_HOME and XDG_STATE_HOME, to an absolute path)\n");
    EXPECT_TRUE(homeless.out.empty());
}

TEST_F(ConsoleToolTest, EveryColourThatCannotBeReadIsReported) {
    set_.Write("a.bin", "a");
    set_.Write("a.sfv", Entry("a.bin", "a") + "\r\n");
    program_.Settings("[Colors]\r\nColorOK=greenish\r\nColorBad=clRed\r\nColorMissing=12x\r\n");
    const ConsoleResult result = program_.Run("--tsv -TestFile " + Q(set_ / "a.sfv"));
    EXPECT_EQ(result.err, "tarnel: 'greenish' is not a valid integer value\ntarnel: '12x' is not a valid integer value\n");
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out[0].substr(0, 8), "F\t65280\t") << "the default colour stays";
}

// People write this setting by hand, so it holds a path in the system's own form, not an engine
// path with backslashes.
TEST_F(ConsoleToolTest, IncludeFileTakesANativePath) {
    set_.Write("notes.nfo", "first note\r\nsecond note\r\n");
    set_.MakeFolder("files");
    set_.Write("files\\a.bin", "a");
    program_.Settings("[Create]\r\nIncludeNFO=1\r\nIncludeFile=" + NativeOf(set_ / "notes.nfo") + "\r\n");
    const ConsoleResult result = program_.Create(set_ / "files\\", "");
    EXPECT_EQ(result.status, 0) << result.err;
    // The SFV file is named after its folder, so "files" gives files.sfv.
    const std::string text = test::ReadAll(set_ / "files\\files.sfv");
    // Each line of the note gets its own "; ", which makes it a comment in the SFV file and keeps
    // it from being taken for an entry.
    EXPECT_NE(text.find("; first note\r\n; second note\r\n"), std::string::npos) << text;
}

// The program's own texts (status words, messages, questions, pickers, error rows, the usage)
// reach both streams as valid UTF-8 on every path a run can take, with names that are UTF-8.
TEST_F(ConsoleToolTest, EveryTextOnBothStreamsIsValidUtf8) {
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
    set_.Write(chinese + "\\" + chinese + ".bin", "good");
    set_.Write(chinese + "\\bad.bin", "bad");
    set_.Write(chinese + "\\sub\\c.bin", "c");
    const std::string sfv = set_ / (chinese + "\\" + chinese + ".sfv");
    // This one list gives all three status words: a good file, one with a wrong checksum and one
    // that does not exist.
    set_.Write(chinese + "\\" + chinese + ".sfv",
               Entry(chinese + ".bin", "good") + "\r\n" + "bad.bin 00000000\r\n" + "gone.bin 12345678\r\n");
    set_.MakeFolder("empty");
    // Two hard cases for a creation run: a name whose line would start like a comment, and a link
    // to nothing that cannot be opened.
    set_.Write("unread\\;semicolon.bin", "x");
    ASSERT_TRUE(test::MakeSymbolicLink(set_ / "unread\\gone.bin", set_ / "nowhere"));
    const std::string folder = Q(set_ / chinese);
    struct Case {
        std::string settings;
        std::string arguments;
        std::string input;
    };
    const std::string colours = "[Colors]\r\nColorOK=greenish\r\n";
    // The inputs steer the pickers and questions: 9 is beyond the three entries of the list, and
    // the empty inputs end at the first question. The calls without --tsv cover the texts meant
    // for people.
    const Case cases[] = {
        {"", "-TestFile " + Q(sfv), ""},
        {"", "--tsv -TestFile " + Q(sfv), ""},
        {colours, "-TestFolder " + folder, ""},
        {"", "-TestFile " + Q(set_ / "missing.sfv"), ""},
        {"", "-TestFolder " + Q(set_ / "missing"), ""},
        {"", "-TestFileS " + Q(sfv), "9\nq\n"},
        {"", "-TestFileS " + Q(sfv), ""},
        {"", "-CreateSFVFile " + folder, "y\nn\n\n"},
        {"", "-CreateSFVFileS " + folder, "y\ny\n\n\n"},
        {"", "-CreateSFVFile " + Q(set_ / "empty"), ""},
        {"", "-CreateSFVFile " + Q(set_ / "missing"), ""},
        {"", "--tsv -CreateSFVFile " + Q(set_ / "unread"), ""},
        {"", "--help", ""},
        {"", "--version", ""},
        {"", "-TestFile", ""},
        {"[System]\r\nSkipKnownGoodFiles=1\r\n", "-TestFile " + Q(sfv), ""},  // with a record error below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The last case is known by its address, which works because `c` is a reference into the
        // array. A plain file named Progress keeps the program from making its record folder. It
        // has to come last, since the file would stay in the way of the cases after it.
        if (&c == &cases[std::size(cases) - 1]) {
            std::filesystem::remove_all(NativeOf(program_.Folder() + "Progress"));
            program_.WriteFile("Progress", "a file where the folder should be");
        }
        // Written for every case, also when empty, so that the settings of one case do not reach
        // the next.
        program_.Settings(c.settings);
        const ConsoleResult result = program_.Run(c.arguments, c.input);
        std::string out;
        // LinesOf has removed the line feeds; putting them back changes nothing about the validity
        // and keeps the text readable in a failure.
        for (const std::string& line : result.out) out += line + "\n";
        EXPECT_TRUE(IsValidUtf8(out)) << out;
        EXPECT_TRUE(IsValidUtf8(result.err)) << result.err;
        // Without this, a case that printed nothing would pass, as empty text is valid UTF-8.
        EXPECT_FALSE(out.empty() && result.err.empty()) << "nothing was shown";
    }
    // A stopped check's rows.
    const ConsoleResult stopped = program_.RunOnPipes({"-TestFileS", NativeOf(sfv)}, "", "Pick by number");
    // This run got SIGINT while its picker waited. Its standard input was still open then, so the
    // texts are those of a stop by signal and not of an ended input.
    std::string out;
    for (const std::string& line : stopped.out) out += line + "\n";
    EXPECT_TRUE(IsValidUtf8(out)) << out;
    EXPECT_TRUE(IsValidUtf8(stopped.err)) << stopped.err;
}

}  // namespace
}  // namespace tarnel
