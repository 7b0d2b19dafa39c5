// A creation user interface for tests: it answers from scripts and records every call.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "create/creation_ui.h"

namespace tarnel::test {

class RecordingUi : public CreationUi {
public:
    // Scripts, taken from the front. A question or input box without a scripted answer fails
    // the test and gets No or Cancel.
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> inputs;
    // nullopt: confirm the picker as shown (every line); otherwise the text it returns.
    std::deque<std::optional<std::string>> picks;
    // Runs at every ProcessEvents call; returns the keys typed.
    std::function<std::string()> onProcessEvents;
    bool terminating = false;

    // What the run did, in order: "title:..", "ask:<text>", "input:<initial>", "pick:<folder>",
    // "error:<path>", "created-box", "unread-box", "written:<path>", "status:<text>",
    // "folder-max:<n>", "folder-pos:<n>", "file-max:<n>", "file-pos:<n>".
    std::vector<std::string> log;
    std::vector<Question> questions;
    std::vector<std::string> pickInputs;  // the lines handed to each picker
    std::vector<std::pair<std::string, std::string>> errors;
    std::optional<std::vector<std::string>> createdBox;
    std::string createdBoxNote;
    std::vector<UnreadFile> unreadBox;
    std::vector<std::string> written;
    std::string status;

    void SetTitle(const std::string& title) override;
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
    bool Terminating() override { return terminating; }

    // The log entries that start with `prefix`, without it.
    std::vector<std::string> Logged(const std::string& prefix) const;
};

}  // namespace tarnel::test
