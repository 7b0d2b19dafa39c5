// Runs the console program as a separate process for the end-to-end tests of faults, hostile
// inputs and what a run leaves on disk: a copy of the program in a folder of its own (so its
// settings file and known-good store are the test's), its output read back from files, and the
// figures of the run (time and peak memory).
#pragma once

#include <termios.h>

#include <map>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace tarnel::test {

struct ConsoleResult {
    int status = -1;               // exit status; -1 when the program did not exit normally
    std::vector<std::string> out;  // standard output, line by line
    std::string err;               // standard error
    double seconds = 0;
    long maxRssKb = 0;  // peak resident memory of the program
};

// `text` in single quotes for the shell.
std::string ShellQuote(const std::string& text);
// The native form of an engine path.
std::string NativeOf(const std::string& path);

// The prefix that runs a command as the user "nobody", for faults that file permissions make
// (root reads everything); empty when this machine cannot do that.
std::string AsNobodyPrefix();

class ConsoleProgram {
public:
    ConsoleProgram();

    // The folder of the program ("...\bin\"), where its settings file and store live.
    std::string Folder() const { return folder_ / "bin\\"; }
    void Settings(const std::string& text) const { folder_.Write("bin\\Dovel.dat", text); }
    // Writes a file under the program's folder (subfolders are made).
    void WriteFile(const std::string& name, const std::string& bytes) const {
        folder_.Write("bin\\" + name, bytes);
    }
    std::string StorePath(const std::string& recordName) const {
        return Folder() + "Progress\\" + recordName;
    }

    // Runs `program arguments` (the arguments already quoted) with `input` on standard input;
    // `prefix` goes before the program on the command line (variables, setpriv).
    ConsoleResult Run(const std::string& arguments, const std::string& input = "",
                      const std::string& prefix = "") const;
    // Run in `workingFolder` (an engine path) instead of the test's own.
    ConsoleResult RunIn(const std::string& workingFolder, const std::string& arguments,
                        const std::string& input) const;
    // Starts `program arguments` in the background with `stdinRedirection` (shell syntax, e.g.
    // "<&-" or "<" + a FIFO) for standard input; its output goes to files as Run's does.
    int Start(const std::string& arguments, const std::string& stdinRedirection,
              const std::string& prefix = "") const;
    // Waits for a started program at most `limitSeconds`; after that it is killed and the status
    // is -1.
    ConsoleResult Finish(int pid, double limitSeconds) const;

    // Runs the program with `arguments` (no shell) with pipes on its three streams: `input` is
    // written to standard input, which is then closed, unless `interruptWhen` is given: standard
    // input then stays open until the program has ended, and the program gets SIGINT once its
    // standard error shows `interruptWhen`.
    ConsoleResult RunOnPipes(const std::vector<std::string>& arguments, const std::string& input,
                             const std::string& interruptWhen = "") const;
    // Runs the program with `arguments` on a terminal of its own, typing answers[i] once `prompt`
    // has shown i + 1 times; `out` holds everything the terminal showed, and `after` gets the
    // terminal's settings once the program has ended. `environment` ("NAME=VALUE") is set for
    // the program over the test's own.
    ConsoleResult RunOnTerminal(const std::vector<std::string>& arguments, const std::string& prompt,
                                const std::vector<std::string>& answers, termios* after,
                                const std::vector<std::string>& environment = {}) const;

    // "--tsv -TestFile path".
    ConsoleResult Check(const std::string& sfvPath, const std::string& prefix = "") const;
    // "--tsv -CreateSFVFile folder" with the answers on standard input.
    ConsoleResult Create(const std::string& folder, const std::string& answers,
                         const std::string& prefix = "") const;

    // Lets every user read and enter the program's folder and write its bin folder.
    void OpenToEveryone() const;

    // The folder above the program's bin folder, for the tests' own files.
    const TempDir& Base() const { return folder_; }

private:
    std::string Command(const std::string& arguments, const std::string& redirections,
                        const std::string& prefix, const std::string& workingFolder = "") const;
    ConsoleResult RunCommand(const std::string& command) const;
    void ReadOutput(ConsoleResult& result) const;
    std::vector<const char*> Argv(const std::vector<std::string>& arguments) const;

    TempDir folder_;
    std::string binary_;  // the copy's native path
};

// The prefix that runs the program with the preloaded library that injects faults, with its
// rules ("op:path part:n[:errno]", separated by ";").
std::string Faults(const std::string& rules);

// The same as variables ("NAME=VALUE") for RunOnTerminal's environment.
std::vector<std::string> FaultVariables(const std::string& rules);

// The names in a folder, without "." and "..", sorted.
std::vector<std::string> FolderNames(const std::string& folder);
// Every file under `folder` ("sub\\name") with its contents, and every sub-folder ("sub\\")
// with none (folder links are followed): what a test compares before and after a run. A pipe,
// socket or device is never read; its contents show as "<not a file>".
std::map<std::string, std::string> Snapshot(const std::string& folder);

// How often `part` stands in `text`.
size_t Occurrences(const std::string& text, const std::string& part);
// `text` split at each line feed (a last line without one included).
std::vector<std::string> LinesOf(const std::string& text);

// The check's count row: "S", caption, path, total, good, bad, missing.
std::string CountRow(const std::string& sfvPath, int total, int good, int bad, int missing);

// The SFV line that lists `name` with the checksum of `bytes`.
std::string Entry(const std::string& name, const std::string& bytes);
// A file row: "F", colour caption, name, folder, status, size.
std::string FileRowLine(const std::string& caption, const std::string& name, const std::string& folder,
                        const std::string& status, const std::string& size);

extern const char* const kGoodCaption;     // "65280"
extern const char* const kBadCaption;      // "255"
extern const char* const kMissingCaption;  // "12632256"
extern const char* const kGoodStatus;
extern const char* const kBadStatus;
extern const char* const kMissingStatus;

}  // namespace tarnel::test
