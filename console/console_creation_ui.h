// The console's side of a creation run.
//
// Questions, the new-name input and the file picker print their text on standard error and
// read one line from standard input: "y" or "yes" in any letter case is Yes and anything else
// No; an empty line keeps the pre-filled name, the end of the input cancels it. When nobody can
// answer an Escape question any more (the input has ended), it counts as Yes, so that Ctrl-C
// still stops a run whose answers were piped in.
//
// The status line and the two bars go to standard error while it is a terminal. "Done!", the
// list of created files and, with `tsv`, one "C<TAB>path" line per SFV file written go to
// standard output; errors and the files left out go to standard error. Paths are shown in native
// form. Escape on a terminal (and Ctrl-C there) reaches the run as the Escape key. SIGTERM,
// SIGHUP and Ctrl-C when standard input is not a terminal end the run (Interrupted): the SFV
// file of the folder being done is not written and its temporary file is removed, even when a
// read blocks (SignalRule::EndRun).
//
// The picker of a folder without files reads one line and drops it, so that piped answers keep
// one line per folder.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal_keys.h"
#include "create/creation_ui.h"

namespace tarnel::console {

struct CreationOutput {
    bool tsv = false;
    bool json = false;    // one {"type":"created","path":P} line per SFV file written, and no "Done!"
    bool quiet = false;   // no "Done!" and no list of the files created (the "C" lines stay)
    bool silent = false;  // nothing on standard output
    bool showProgress = false;  // standard error is a terminal
};

class ConsoleCreationUi : public CreationUi {
public:
    ConsoleCreationUi(CreationOutput output, std::FILE* in, std::FILE* out, std::FILE* err);
    ~ConsoleCreationUi() override;

    void SetTitle(const std::string&) override {}
    bool Ask(const Question& question) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::string PickEntries(const std::string& folder, const std::string& lines,
                            PickerBounds& bounds) override;
    void ShowIoError(const std::string& path, const std::string& words) override;
    void ShowCreatedFiles(const std::vector<std::string>& paths, const std::string& stoppedNote) override;
    void ShowUnreadFiles(const std::vector<UnreadFile>& files) override;
    void SfvFileWritten(const std::string& path) override;
    void SetStatus(const std::string& text) override;
    void SetFolderMaximum(int maximum) override;
    void SetFolderPosition(int position) override;
    void SetFileMaximum(int maximum) override;
    void SetFilePosition(int position) override;
    std::string ProcessEvents() override;
    bool Terminating() override { return false; }
    bool Interrupted() override { return interrupted_; }
    void TemporaryFileChanged(const std::string& path) override;

private:
    // One line of input without its line end; nullopt at the end of the input.
    std::optional<std::string> ReadAnswer();
    void ShowProgress();
    void ClearProgress();

    CreationOutput output_;
    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    ConsoleEvents events_;
    std::string status_;
    int folderPosition_ = 0;
    int folderMaximum_ = 1;
    int filePosition_ = 0;
    int fileMaximum_ = 100;
    bool progressShown_ = false;
    bool interrupted_ = false;
};

}  // namespace tarnel::console
