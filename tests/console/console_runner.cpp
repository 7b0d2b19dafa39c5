#include "console/console_runner.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "console/native_path.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "platform/file_system.h"

namespace tarnel::test {

// Captions are colours as decimal numbers with red in the lowest byte: 65280 is 0x00FF00 (green),
// 255 is 0x0000FF (red) and 12632256 is 0xC0C0C0 (grey).
const char* const kGoodCaption = "65280";
const char* const kBadCaption = "255";
const char* const kMissingCaption = "12632256";
// The spaces at the ends belong to the status texts: FileRowLine copies them unchanged, so a
// trimmed text would give a different row.
const char* const kGoodStatus = " - 好 -";
const char* const kBadStatus = " -!坏!-";
const char* const kMissingStatus = "  缺少";

// Between single quotes the shell takes everything literally except the single quote itself. That
// one becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'. Empty text gives
// '', which still counts as one argument.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string NativeOf(const std::string& path) { return console::ToNativePath(path); }

namespace {

// A child ended by a signal has no exit code; -1 lies outside the range 0 to 255 of real ones.
int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

// A trial run of `true` decides: it fails when setpriv is absent or cannot switch to that user and
// group. The result has no space at its end, since Command adds one.
std::string AsNobodyPrefix() {
    if (geteuid() != 0) return "";
    if (std::system("command -v setpriv >/dev/null 2>&1 && setpriv --reuid=nobody --regid=nogroup "
                    "--clear-groups true 2>/dev/null") != 0) {
        return "";
    }
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups";
}

// The result must pass through a shell: the double quotes let it expand the ASAN_OPTIONS already
// set, and the new option is added behind them. Without that option AddressSanitizer would refuse
// to start with another library loaded ahead of its runtime.
std::string Faults(const std::string& rules) {
    return "env LD_PRELOAD=" + ShellQuote(TARNEL_FAULT_LIBRARY) + " TARNEL_FAULTS=" + ShellQuote(rules) +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:verify_asan_link_order=0\"";
}

std::vector<std::string> FaultVariables(const std::string& rules) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + TARNEL_FAULT_LIBRARY, "TARNEL_FAULTS=" + rules,
            std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
}

ConsoleProgram::ConsoleProgram() : binary_(NativeOf(folder_ / "bin\\tarnel")) {
    // The program speaks English unless a test asks for another language (LC_ALL on its command).
    setenv("LC_ALL", "C.UTF-8", 1);
    folder_.MakeFolder("bin");
    // The catalogues go beside it, as a portable copy carries them.
    const std::string copy = "cp " + ShellQuote(TARNEL_CONSOLE_BINARY) + " " + ShellQuote(binary_) + " && cp -R " +
                             ShellQuote(TARNEL_LOCALE_FOLDER) + " " + ShellQuote(NativeOf(folder_ / "bin\\locale"));
    EXPECT_EQ(0, std::system(copy.c_str()));
    folder_.Write("bin\\Dovel.dat", "");  // a portable copy: its settings and records beside it
}

// Others may not write the base folder, yet stdout.txt and stderr.txt there are no obstacle: the
// shell opens them before the prefix changes the user.
void ConsoleProgram::OpenToEveryone() const {
    chmod(NativeOf(folder_.path()).c_str(), 0755);
    chmod(NativeOf(Folder()).c_str(), 0777);
}

std::string ConsoleProgram::Command(const std::string& arguments, const std::string& redirections,
                                    const std::string& prefix, const std::string& workingFolder) const {
    // The redirections are opened after this cd, so their paths have to hold from the new folder
    // too. If the cd fails, && keeps the program from starting in the wrong place.
    const std::string enter =
        workingFolder.empty() ? "" : "cd " + ShellQuote(NativeOf(workingFolder)) + " && ";
    // With `exec` the program takes over the shell's process, as it does again behind env or
    // setpriv. The pid from fork is therefore the program's own: signals reach it directly, and
    // the memory figure is not that of a waiting shell.
    return enter + "exec " + prefix + " " + ShellQuote(binary_) + " " + arguments + " " + redirections +
           " >" + ShellQuote(NativeOf(folder_ / "stdout.txt")) + " 2>" +
           ShellQuote(NativeOf(folder_ / "stderr.txt"));
}

// "a\nb" and "a\nb\n" both give two lines, and empty text gives none. Empty lines in between are
// kept, and so is a carriage return before the line feed.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The search goes on behind each match, so overlaps do not count: "aa" stands once in "aaa".
// `part` must not be empty, or the search would never advance.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

void ConsoleProgram::ReadOutput(ConsoleResult& result) const {
    result.out = LinesOf(ReadAll(folder_ / "stdout.txt"));
    result.err = ReadAll(folder_ / "stderr.txt");
}

int ConsoleProgram::Start(const std::string& arguments, const std::string& stdinRedirection,
                          const std::string& prefix) const {
    const std::string command = Command(arguments, stdinRedirection, prefix);
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // _exit skips the exit handlers and the buffered output that the child copied from the
        // test process. 127 is the status a shell uses for a command it cannot find.
        _exit(127);
    }
    return child;
}

// Polls every 10 ms. Both the limit and `seconds` count from this call, not from Start, so a test
// can measure how long a program takes to end after a signal.
ConsoleResult ConsoleProgram::Finish(int pid, double limitSeconds) const {
    ConsoleResult result;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return result;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds) {
            kill(pid, SIGKILL);
            // This wait blocks until the killed child is gone, which leaves no zombie and no
            // writer on the output files. The result keeps status -1 and seconds 0.
            waitpid(pid, &status, 0);
            ReadOutput(result);
            return result;
        }
        usleep(10000);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = ExitStatus(status);
    ReadOutput(result);
    return result;
}

// Input from a file ends after its last byte, so a program that asks for more than `input` holds
// meets the end instead of waiting.
ConsoleResult ConsoleProgram::Run(const std::string& arguments, const std::string& input,
                                  const std::string& prefix) const {
    folder_.Write("stdin.txt", input);
    return RunCommand(Command(arguments, "<" + ShellQuote(NativeOf(folder_ / "stdin.txt")), prefix));
}

ConsoleResult ConsoleProgram::RunIn(const std::string& workingFolder, const std::string& arguments,
                                    const std::string& input) const {
    folder_.Write("stdin.txt", input);
    return RunCommand(
        Command(arguments, "<" + ShellQuote(NativeOf(folder_ / "stdin.txt")), "", workingFolder));
}

ConsoleResult ConsoleProgram::RunCommand(const std::string& command) const {
    ConsoleResult result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return result;
    int status = 0;
    struct rusage usage {};
    // wait4 gives the figures of this one child, where getrusage would mix in earlier children.
    // There is no time limit here, unlike in Finish.
    if (wait4(child, &status, 0, &usage) != child) return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux counts ru_maxrss in kilobytes, so it needs no scaling.
    result.maxRssKb = usage.ru_maxrss;
    result.status = ExitStatus(status);
    ReadOutput(result);
    return result;
}

// The pointers lead into binary_ and into the caller's strings, which must outlive the result.
// execv finds the end of the list by the null pointer.
std::vector<const char*> ConsoleProgram::Argv(const std::vector<std::string>& arguments) const {
    std::vector<const char*> argv{binary_.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return argv;
}

namespace {

// Reads standard output and standard error of a child to their ends into `result`; calls `seen`
// with standard error so far after each read from it.
template <typename Seen>
void ReadBoth(int out, int err, ConsoleResult& result, Seen seen) {
    std::string outText;
    // Both streams are watched at once: reading one to its end first could leave the child blocked
    // on the full pipe of the other.
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&outText, &result.err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN, because the end of a pipe may show as POLLHUP
            // alone; read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char block[4096];
            const ssize_t got = read(fds[i].fd, block, sizeof block);
            if (got > 0) {
                texts[i]->append(block, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips negative descriptors, so -1 marks a stream as ended and also stops
                // the outer loop once both are.
                fds[i].fd = -1;
            }
        }
        seen(result.err);
    }
    result.out = LinesOf(outText);
}

}  // namespace

ConsoleResult ConsoleProgram::RunOnPipes(const std::vector<std::string>& arguments, const std::string& input,
                                         const std::string& interruptWhen) const {
    ConsoleResult result;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
    const std::vector<const char*> argv = Argv(arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A child that kept in[1] would hold its own standard input open and never see its end.
        for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // The parent drops the child's ends for the same reason: with out[1] or err[1] open here,
    // ReadBoth would never reach the end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty()) {
        EXPECT_EQ(static_cast<ssize_t>(input.size()), write(in[1], input.data(), input.size()));
    }
    if (interruptWhen.empty()) close(in[1]);
    bool interrupted = false;
    ReadBoth(out[0], err[0], result, [&](const std::string& errSoFar) {
        // The callback gets all of standard error so far, so a text split over two reads is still
        // found. The flag keeps later calls from sending a second SIGINT.
        if (!interruptWhen.empty() && !interrupted && errSoFar.find(interruptWhen) != std::string::npos) {
            kill(pid, SIGINT);
            interrupted = true;
        }
    });
    int raw = 0;
    waitpid(pid, &raw, 0);
    if (!interruptWhen.empty()) close(in[1]);
    close(out[0]);
    close(err[0]);
    result.status = ExitStatus(raw);
    return result;
}

ConsoleResult ConsoleProgram::RunOnTerminal(const std::vector<std::string>& arguments,
                                            const std::string& prompt,
                                            const std::vector<std::string>& answers, termios* after,
                                            const std::vector<std::string>& environment) const {
    ConsoleResult result;
    const std::vector<const char*> argv = Argv(arguments);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    if (pid < 0) return result;
    std::string shown;
    size_t typed = 0;
    char block[4096];
    while (true) {
        const ssize_t got = read(terminal, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the end, or EIO once the terminal's last user has gone
        shown.append(block, static_cast<size_t>(got));
        if (typed < answers.size() && Occurrences(shown, prompt) > typed) {
            EXPECT_EQ(static_cast<ssize_t>(answers[typed].size()),
                      write(terminal, answers[typed].data(), answers[typed].size()));
            ++typed;
        }
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    tcgetattr(terminal, after);
    close(terminal);
    result.status = ExitStatus(raw);
    result.out = LinesOf(shown);
    return result;
}

ConsoleResult ConsoleProgram::Check(const std::string& sfvPath, const std::string& prefix) const {
    return Run("--tsv -TestFile " + ShellQuote(NativeOf(sfvPath)), "", prefix);
}

ConsoleResult ConsoleProgram::Create(const std::string& folder, const std::string& answers,
                                     const std::string& prefix) const {
    return Run("--tsv -CreateSFVFile " + ShellQuote(NativeOf(folder)), answers, prefix);
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<DirEntry> entries;
    Fs().ListFolder(folder, &entries);
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) {
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
    // A folder listing comes in no fixed order; sorting lets tests compare it with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// `folder` must end in a backslash, since names are appended to it directly. `prefix` is the same
// place relative to the snapshot's root: a.bin in sub gets the key "sub\\a.bin".
void AddToSnapshot(const std::string& folder, const std::string& prefix,
                   std::map<std::string, std::string>& files) {
    std::vector<DirEntry> entries;
    Fs().ListFolder(folder, &entries);
    for (const DirEntry& entry : entries) {
        if (entry.name == "." || entry.name == "..") continue;
        if (entry.attributes & kAttrDirectory) {
            // The backslash at the end tells an empty folder from an empty file of the same name,
            // as both have empty contents.
            files[prefix + entry.name + "\\"] = "";
            AddToSnapshot(folder + entry.name + "\\", prefix + entry.name + "\\", files);
        } else if (entry.attributes & kAttrDevice) {
            files[prefix + entry.name] = "<not a file>";  // never read: a pipe could block
        } else {
            files[prefix + entry.name] = ReadAll(folder + entry.name);
        }
    }
}

}  // namespace

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    AddToSnapshot(folder, "", files);
    return files;
}

// No line end is added, so tests choose between CR LF, LF and none.
std::string Entry(const std::string& name, const std::string& bytes) {
    return name + " " + Hex8(Crc32Of(bytes.data(), bytes.size()));
}

// The caption is a single space as soon as one entry is not good, and empty otherwise, also for 0
// of 0.
std::string CountRow(const std::string& sfvPath, int total, int good, int bad, int missing) {
    return "S\t" + std::string(total == good ? "" : " ") + "\t" + NativeOf(sfvPath) + "\t" +
           std::to_string(total) + "\t" + std::to_string(good) + "\t" + std::to_string(bad) + "\t" +
           std::to_string(missing);
}

// `size` is the text as shown, such as "1.500" for 1500 bytes, and is empty for a missing file.
std::string FileRowLine(const std::string& caption, const std::string& name, const std::string& folder,
                        const std::string& status, const std::string& size) {
    return "F\t" + caption + "\t" + name + "\t" + NativeOf(folder) + "\t" + status + "\t" + size;
}

}  // namespace tarnel::test
