#include "console/console_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "console/native_path.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "platform/file_system.h"

namespace tarnel::test {

const char* const kGoodCaption = "65280";
const char* const kBadCaption = "255";
const char* const kMissingCaption = "12632256";
const char* const kGoodStatus = " - 好 -";
const char* const kBadStatus = " -!坏!-";
const char* const kMissingStatus = "  缺少";

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string NativeOf(const std::string& path) { return console::ToNativePath(path); }

std::string AsNobodyPrefix() {
    if (geteuid() != 0) return "";
    if (std::system("command -v setpriv >/dev/null 2>&1 && setpriv --reuid=nobody --regid=nogroup "
                    "--clear-groups true 2>/dev/null") != 0) {
        return "";
    }
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups";
}

std::string Faults(const std::string& rules) {
    return "env LD_PRELOAD=" + ShellQuote(TARNEL_FAULT_LIBRARY) + " TARNEL_FAULTS=" + ShellQuote(rules) +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:verify_asan_link_order=0\"";
}

ConsoleProgram::ConsoleProgram() {
    folder_.MakeFolder("bin");
    const std::string copy =
        "cp " + ShellQuote(TARNEL_CONSOLE_BINARY) + " " + ShellQuote(NativeOf(folder_ / "bin\\tarnel"));
    EXPECT_EQ(0, std::system(copy.c_str()));
    folder_.Write("bin\\Dovel.dat", "");  // a portable copy: its settings and records beside it
}

void ConsoleProgram::OpenToEveryone() const {
    chmod(NativeOf(folder_.path()).c_str(), 0755);
    chmod(NativeOf(Folder()).c_str(), 0777);
}

std::string ConsoleProgram::Command(const std::string& arguments, const std::string& redirections,
                                    const std::string& prefix) const {
    return "exec " + prefix + " " + ShellQuote(NativeOf(Folder() + "tarnel")) + " " + arguments + " " +
           redirections + " >" + ShellQuote(NativeOf(folder_ / "stdout.txt")) + " 2>" +
           ShellQuote(NativeOf(folder_ / "stderr.txt"));
}

void ConsoleProgram::ReadOutput(ConsoleResult& result) const {
    const std::string text = ReadAll(folder_ / "stdout.txt");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        result.out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    result.err = ReadAll(folder_ / "stderr.txt");
}

int ConsoleProgram::Start(const std::string& arguments, const std::string& stdinRedirection,
                          const std::string& prefix) const {
    const std::string command = Command(arguments, stdinRedirection, prefix);
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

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
            waitpid(pid, &status, 0);
            ReadOutput(result);
            return result;
        }
        usleep(10000);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadOutput(result);
    return result;
}

ConsoleResult ConsoleProgram::Run(const std::string& arguments, const std::string& input,
                                  const std::string& prefix) const {
    folder_.Write("stdin.txt", input);
    const std::string command = Command(arguments, "<" + ShellQuote(NativeOf(folder_ / "stdin.txt")), prefix);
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
    if (wait4(child, &status, 0, &usage) != child) return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxRssKb = usage.ru_maxrss;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadOutput(result);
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
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void AddToSnapshot(const std::string& folder, const std::string& prefix,
                   std::map<std::string, std::string>& files) {
    std::vector<DirEntry> entries;
    Fs().ListFolder(folder, &entries);
    for (const DirEntry& entry : entries) {
        if (entry.name == "." || entry.name == "..") continue;
        if (entry.attributes & kAttrDirectory) {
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

std::string Entry(const std::string& name, const std::string& bytes) {
    return name + " " + Hex8(Crc32Of(bytes.data(), bytes.size()));
}

std::string CountRow(const std::string& sfvPath, int total, int good, int bad, int missing) {
    return "S\t" + std::string(total == good ? "" : " ") + "\t" + NativeOf(sfvPath) + "\t" +
           std::to_string(total) + "\t" + std::to_string(good) + "\t" + std::to_string(bad) + "\t" +
           std::to_string(missing);
}

std::string FileRowLine(const std::string& caption, const std::string& name, const std::string& folder,
                        const std::string& status, const std::string& size) {
    return "F\t" + caption + "\t" + name + "\t" + NativeOf(folder) + "\t" + status + "\t" + size;
}

}  // namespace tarnel::test
