// The console program's folder checks, picking modes and run control, on real files: the real
// binary runs with a pipe or a terminal of its own as standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "console/native_path.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using console::ToNativePath;
using test::TempDir;
using Lines = std::vector<std::string>;

const char* const kPrompt = "Pick by number";

struct Finished {
    int status = -1;
    std::string out;  // standard output (and on a terminal, everything the terminal showed)
    std::string err;
};

// The S (count) rows of tab-separated output: path, total, good, bad, missing.
Lines CountRows(const std::string& out) {
    Lines rows;
    size_t at = 0;
    while ((at = out.find("S\t", at)) != std::string::npos) {
        if (at == 0 || out[at - 1] == '\n' ||
            out[at - 1] == 'K') {  // line start, or after a cleared progress line
            size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            std::string row = out.substr(at, end - at);
            if (!row.empty() && row.back() == '\r') row.pop_back();
            // Drop the caption field: S, caption, then the rest.
            const size_t second = row.find('\t', 2);
            rows.push_back(row.substr(second + 1));
            at = end;
        } else {
            at += 2;
        }
    }
    return rows;
}

int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// Reads everything from `fd` until the other side is gone; calls `seen` after each read.
template <typename Seen>
std::string ReadAllFrom(int fd, Seen seen) {
    std::string text;
    char block[4096];
    while (true) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got > 0) {
            text.append(block, static_cast<size_t>(got));
            seen(text);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text;  // end, or EIO once a terminal's last user has gone
        }
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A copy of the program in a folder of its own (its settings file is the test's) and a set.
class ConsoleFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_.MakeFolder("bin");
        binary_ = ToNativePath(program_ / "bin\\tarnel");
        const std::string copy = "cp '" + std::string(TARNEL_CONSOLE_BINARY) + "' '" + binary_ + "'";
        ASSERT_EQ(0, std::system(copy.c_str()));
        program_.Write("bin\\Dovel.dat", "");  // a portable copy: its settings and records beside it
    }

    void Settings(const std::string& text) { program_.Write("bin\\Dovel.dat", text); }

    // An SFV file at `name` in the set listing good files beside it; returns its native path.
    std::string Sfv(const std::string& name, const Lines& files) {
        const std::string folder = name.substr(0, name.rfind('\\') + 1);
        std::string text;
        for (const std::string& file : files) {
            set_.Write(folder + file, file);
            text += file + " " + Hex8(Crc32Of(file.data(), file.size())) + "\r\n";
        }
        set_.Write(name, text);
        return ToNativePath(set_ / name);
    }
    std::string SetFolder() const { return ToNativePath(set_.path()); }

    std::vector<const char*> Argv(const Lines& args) const {
        std::vector<const char*> argv{binary_.c_str(), "--tsv"};
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        return argv;
    }

    // Runs the program with pipes: `input` is written to its standard input, which is then
    // closed, unless `interruptAtPrompt`, when it stays open and the program gets SIGINT once
    // its standard error shows the picker's prompt.
    Finished RunWithPipes(const Lines& args, const std::string& input, bool interruptAtPrompt = false) {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
        const std::vector<const char*> argv = Argv(args);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        if (!input.empty()) {
            EXPECT_EQ(static_cast<ssize_t>(input.size()), write(in[1], input.data(), input.size()));
        }
        if (!interruptAtPrompt) close(in[1]);
        Finished finished;
        bool interrupted = false;
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* texts[2] = {&finished.out, &finished.err};
        while (fds[0].fd >= 0 || fds[1].fd >= 0) {
            if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                char block[4096];
                const ssize_t got = read(fds[i].fd, block, sizeof block);
                if (got > 0) {
                    texts[i]->append(block, static_cast<size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    fds[i].fd = -1;
                }
            }
            if (interruptAtPrompt && !interrupted && finished.err.find(kPrompt) != std::string::npos) {
                kill(pid, SIGINT);
                interrupted = true;
            }
        }
        int raw = 0;
        waitpid(pid, &raw, 0);
        if (interruptAtPrompt) close(in[1]);
        close(out[0]);
        close(err[0]);
        finished.status = ExitStatus(raw);
        return finished;
    }

    // Runs the program on a terminal of its own, typing answers[i] once the i-th picker prompt
    // shows; `after` gets the terminal's settings once the program has ended.
    Finished RunOnTerminal(const Lines& args, const Lines& answers, termios* after) {
        const std::vector<const char*> argv = Argv(args);
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        Finished finished;
        if (pid < 0) return finished;
        size_t typed = 0;
        finished.out = ReadAllFrom(master, [&](const std::string& text) {
            if (typed < answers.size() && Count(text, kPrompt) > typed) {
                EXPECT_EQ(static_cast<ssize_t>(answers[typed].size()),
                          write(master, answers[typed].data(), answers[typed].size()));
                ++typed;
            }
        });
        int raw = 0;
        waitpid(pid, &raw, 0);
        tcgetattr(master, after);
        close(master);
        finished.status = ExitStatus(raw);
        return finished;
    }

    TempDir program_;
    TempDir set_;
    std::string binary_;
};

TEST_F(ConsoleFolderTest, FolderIsCheckedBreadthFirstWithOnlySfvFilesAsJobs) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    const std::string b = Sfv("b.SFV", {"b.bin"});
    Sfv("c..sfv", {"c.bin"});
    Sfv("d.sfv.txt", {"d.bin"});
    const std::string x = Sfv("one\\x.sfv", {"x.bin"});
    const std::string y = Sfv("one\\deep\\y.sfv", {"y.bin"});
    const std::string z = Sfv("two\\z.sfv", {"z.bin"});

    const Finished run = RunWithPipes({"-TestFolder", SetFolder()}, "");
    const Lines rows = CountRows(run.out);
    ASSERT_EQ(5u, rows.size()) << run.out;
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
    const Finished run = RunWithPipes({"-TestFolder", SetFolder() + "."}, "");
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
        const Finished run = RunWithPipes({"-TestFileS", sfv}, c.input);
        EXPECT_EQ(Lines{sfv + c.counts}, CountRows(run.out));
        EXPECT_NE(std::string::npos, run.err.find("1  1.bin\n2  2.bin\n3  3.bin\n")) << run.err;
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.status == 1, run.err.find(": no entries checked\n") != std::string::npos) << run.err;
    }
}

TEST_F(ConsoleFolderTest, FolderPickingAsksForEveryFile) {
    const std::string a = Sfv("a.sfv", {"a1.bin", "a2.bin"});
    const std::string b = Sfv("sub\\b.sfv", {"b.bin"});
    const Finished run = RunWithPipes({"-TestFolderS", SetFolder()}, "2\nq\n");
    EXPECT_EQ((Lines{a + "\t1\t1\t0\t0", b + "\t0\t0\t0\t0"}), CountRows(run.out));
    EXPECT_EQ(2u, Count(run.err, kPrompt));
}

TEST_F(ConsoleFolderTest, FolderWithoutSfvFilesSaysSo) {
    const Finished run = RunWithPipes({"-TestFolder", SetFolder() + "nothing here"}, "");
    EXPECT_TRUE(CountRows(run.out).empty());
    EXPECT_NE(std::string::npos, run.err.find("no SFV files found")) << run.err;
    EXPECT_EQ(1, run.status);
}

TEST_F(ConsoleFolderTest, InterruptAtThePickerCancelsItAndStopsTheRun) {
    const std::string a = Sfv("a.sfv", {"a.bin"});
    Sfv("sub\\b.sfv", {"b.bin"});
    const Finished run = RunWithPipes({"-TestFolderS", SetFolder()}, "", true);
    EXPECT_EQ(Lines{a + "\t0\t0\t0\t0"}, CountRows(run.out));
    EXPECT_EQ(1u, Count(run.err, kPrompt));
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
        const Finished run = RunOnTerminal({"-TestFolderS", SetFolder()}, c.answers, &after);
        EXPECT_EQ(c.counts, CountRows(run.out)) << run.out;
        EXPECT_NE(0u, after.c_lflag & ICANON);
        EXPECT_NE(0u, after.c_lflag & ECHO);
        EXPECT_NE(0u, after.c_lflag & ISIG);
    }
}

}  // namespace
}  // namespace tarnel
