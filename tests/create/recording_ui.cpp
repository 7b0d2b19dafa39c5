#include "recording_ui.h"

#include <gtest/gtest.h>

namespace tarnel::test {

void RecordingUi::SetTitle(const std::string& title) { log.push_back("title:" + title); }

bool RecordingUi::Ask(const Question& question) {
    log.push_back("ask:" + question.text);
    questions.push_back(question);
    if (answers.empty()) {
        // ADD_FAILURE records the failure but does not leave the function, so the return is what
        // keeps front() from being called on an empty deque.
        ADD_FAILURE() << "unexpected question: " << question.text;
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> RecordingUi::InputBox(const std::string& caption, const std::string& prompt,
                                                 const std::string& initial) {
    log.push_back("input:" + initial);
    // Caption and prompt are checked here and not logged, so any test that opens an input box
    // covers them.
    EXPECT_EQ(caption, "队列");
    EXPECT_EQ(prompt, "输入一个新文件名称..");
    if (inputs.empty()) {
        ADD_FAILURE() << "unexpected input box pre-filled with " << initial;
        return std::nullopt;
    }
    std::optional<std::string> input = inputs.front();
    inputs.pop_front();
    return input;
}

std::string RecordingUi::PickEntries(const std::string& folder, const std::string& lines, PickerBounds&) {
    log.push_back("pick:" + folder);
    pickInputs.push_back(lines);
    if (picks.empty()) {
        ADD_FAILURE() << "unexpected picker for " << folder;
        return std::string();
    }
    std::optional<std::string> pick = picks.front();
    picks.pop_front();
    // A scripted empty string is an answer of its own: it picks nothing, while nullopt hands the
    // lines back.
    return pick ? *pick : lines;
}

void RecordingUi::ShowIoError(const std::string& path, const std::string& words) {
    log.push_back("error:" + path);
    errors.emplace_back(path, words);
}

void RecordingUi::ShowCreatedFiles(const std::vector<std::string>& paths, const std::string& stoppedNote) {
    log.push_back("created-box");
    createdBox = paths;
    createdBoxNote = stoppedNote;
}

void RecordingUi::ShowUnreadFiles(const std::vector<UnreadFile>& files) {
    log.push_back("unread-box");
    unreadBox = files;
}

void RecordingUi::SfvFileWritten(const std::string& path) {
    log.push_back("written:" + path);
    written.push_back(path);
}

void RecordingUi::SetStatus(const std::string& text) {
    log.push_back("status:" + text);
    status = text;
}

void RecordingUi::SetFolderMaximum(int maximum) { log.push_back("folder-max:" + std::to_string(maximum)); }
void RecordingUi::SetFolderPosition(int position) { log.push_back("folder-pos:" + std::to_string(position)); }
void RecordingUi::SetFileMaximum(int maximum) { log.push_back("file-max:" + std::to_string(maximum)); }
void RecordingUi::SetFilePosition(int position) { log.push_back("file-pos:" + std::to_string(position)); }

std::string RecordingUi::ProcessEvents() { return onProcessEvents ? onProcessEvents() : std::string(); }

std::vector<std::string> RecordingUi::Logged(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log) {
        // With the prefix "file-", the entry "file-max:2" is returned as "max:2".
        if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry.substr(prefix.size()));
    }
    return found;
}

}  // namespace tarnel::test
