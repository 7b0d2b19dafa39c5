#include "console/console_creation_ui.h"

#include <unistd.h>

#include <chrono>

#include "console/language.h"
#include "console/console_picker.h"
#include "console/json_text.h"
#include "console/native_path.h"
#include "console/output_check.h"
#include "console/safe_text.h"
#include "core/text.h"
#include "create/creation_run.h"

namespace tarnel::console {

namespace {

constexpr char kEscape = 27;

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// The streams are borrowed and stay open afterwards. `events_` works on the descriptor behind
// `in`, so `in` must have one.
ConsoleCreationUi::ConsoleCreationUi(CreationOutput output, std::FILE* in, std::FILE* out, std::FILE* err)
    : output_(output), in_(in), out_(out), err_(err), events_(fileno(in), SignalRule::EndRun) {}

// Wipes a progress line still on screen, so that later output starts on an empty line.
ConsoleCreationUi::~ConsoleCreationUi() { ClearProgress(); }

std::optional<std::string> ConsoleCreationUi::ReadAnswer() {
    std::fflush(err_);
    std::string line;
    bool gotAny = false;
    {
        // The inner block ends the LineInput as soon as the read is over, before the answer is
        // handled.
        ConsoleEvents::LineInput lineInput(events_);
        char block[256];
        // A line longer than the block arrives in pieces: 600 characters and a newline take three
        // reads of 255, 255 and 91 bytes. A last line without a newline still counts as an answer.
        while (std::fgets(block, sizeof block, in_) != nullptr) {
            gotAny = true;
            line += block;
            if (line.back() == '\n') break;
        }
    }
    // `gotAny` tells the end of the input from an empty line, which arrives as "\n". Clearing the
    // stream's flags lets a later question try to read again.
    if (!gotAny) {
        // The end of the input, or a read that Ctrl-C broke off.
        std::clearerr(in_);
        std::fputc('\n', err_);
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Piped answers are echoed, so the transcript on standard error reads like a dialogue.
    if (!isatty(fileno(in_))) std::fprintf(err_, "%s\n", SafeText(line).c_str());
    return line;
}

bool ConsoleCreationUi::Ask(const Question& question) {
    ClearProgress();
    if (question.caption.empty()) {
        std::fprintf(err_, Tr("%s [y/N] "), SafeText(LocalizedText(question.text)).c_str());
    } else {
        std::fprintf(err_, Tr("%s: %s [y/N] "), LocalizedText(question.caption).c_str(),
                     SafeText(LocalizedText(question.text)).c_str());
    }
    const std::optional<std::string> answer = ReadAnswer();
    if (!answer) return question.onTop;
    const std::string word = AsciiLower(TrimBlanks(*answer));
    return word == "y" || word == "yes";
}

std::optional<std::string> ConsoleCreationUi::InputBox(const std::string& caption, const std::string& prompt,
                                                       const std::string& initial) {
    ClearProgress();
    std::fprintf(err_, "%s: %s [%s] ", LocalizedText(caption).c_str(), LocalizedText(prompt).c_str(),
                 SafeText(initial).c_str());
    const std::optional<std::string> answer = ReadAnswer();
    if (!answer) return std::nullopt;
    return answer->empty() ? initial : *answer;
}

std::string ConsoleCreationUi::PickEntries(const std::string& folder, const std::string& lines,
                                           PickerBounds&) {
    ClearProgress();
    std::fprintf(err_, Tr("File picker.. %s\n"), SafeText(ToNativePath(folder)).c_str());
    if (lines.empty()) {
        std::fputs(Tr("  (no files; press Enter) "), err_);
        ReadAnswer();
        return std::string();
    }
    ConsoleEvents::LineInput lineInput(events_);
    const std::string kept = PickLinesOnConsole(lines, PickerItems::WholeLines, in_, err_);
    return kept;
}

void ConsoleCreationUi::ShowIoError(const std::string& path, const std::string& words) {
    ClearProgress();
    std::fprintf(err_, "tarnel: %s: %s\n", SafeText(ToNativePath(path)).c_str(), SafeText(words).c_str());
    std::fflush(err_);
}

void ConsoleCreationUi::ShowCreatedFiles(const std::vector<std::string>& paths, const std::string& stoppedNote) {
    if (output_.quiet || output_.silent || output_.json) return;
    ClearProgress();
    std::fputs(Tr("The Following File(s) Where Created..\n\n"), out_);
    for (size_t i = 0; i < paths.size(); ++i) {
        const bool stopped = i + 1 == paths.size() && !stoppedNote.empty();
        std::fprintf(out_, "%s%s\n", SafeText(ToNativePath(paths[i])).c_str(),
                     stopped ? (" (" + LocalizedText(stoppedNote) + ")").c_str() : "");
    }
    FlushOutput(out_);
}

void ConsoleCreationUi::ShowUnreadFiles(const std::vector<UnreadFile>& files) {
    ClearProgress();
    std::fputs(Tr("tarnel: these files could not be read and are not listed in their SFV files:\n"), err_);
    for (const UnreadFile& file : files) {
        const std::string path = SafeText(ToNativePath(file.folder) + file.name);
        std::fprintf(err_, "  %s: %s\n", path.c_str(), SafeText(file.reason).c_str());
    }
    std::fflush(err_);
}

void ConsoleCreationUi::SfvFileWritten(const std::string& path) {
    if (!(output_.tsv || output_.json) || output_.silent) return;
    ClearProgress();
    if (output_.json) {
        std::fprintf(out_, "{\"type\":\"created\",\"path\":%s}\n", JsonString(ToNativePath(path)).c_str());
        FlushOutput(out_);
        return;
    }
    std::fprintf(out_, "C\t%s\n", SafeText(ToNativePath(path)).c_str());
    FlushOutput(out_);
}

void ConsoleCreationUi::SetStatus(const std::string& text) {
    if (text == kDoneStatus) {
        if (output_.quiet || output_.silent || output_.json) return;
        ClearProgress();
        std::fprintf(out_, "%s\n", Tr(kDoneStatus));
        FlushOutput(out_);
        return;
    }
    status_ = text;
    ShowProgress();
}

void ConsoleCreationUi::SetFolderMaximum(int maximum) {
    folderMaximum_ = maximum;
    ShowProgress();
}

void ConsoleCreationUi::SetFolderPosition(int position) {
    folderPosition_ = position;
    ShowProgress();
}

void ConsoleCreationUi::SetFileMaximum(int maximum) {
    fileMaximum_ = maximum;
    ShowProgress();
}

void ConsoleCreationUi::SetFilePosition(int position) {
    filePosition_ = position;
    ShowProgress();
}

std::string ConsoleCreationUi::ProcessEvents() {
    std::string keys;
    // A wait of zero milliseconds only collects what is already there, so the run is not held up.
    // Each Escape adds one character to the result; Terminate adds none and sets a flag that
    // nothing here resets.
    for (const RunKey key : events_.Wait(std::chrono::milliseconds(0))) {
        if (key == RunKey::Escape) keys.push_back(kEscape);
        if (key == RunKey::Terminate) interrupted_ = true;
    }
    return keys;
}

void ConsoleCreationUi::TemporaryFileChanged(const std::string& path) {
    events_.SetTemporaryFile(path.empty() ? path : ToNativePath(path));
}

void ConsoleCreationUi::ShowProgress() {
    if (!output_.showProgress) return;
    std::fprintf(err_, Tr("\r\033[Kfolder %d/%d  file %d/%d  %s"), folderPosition_, folderMaximum_, filePosition_,
                 fileMaximum_, SafeText(LocalizedText(status_)).c_str());
    std::fflush(err_);
    progressShown_ = true;
}

void ConsoleCreationUi::ClearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", err_);
    progressShown_ = false;
}

}  // namespace tarnel::console
