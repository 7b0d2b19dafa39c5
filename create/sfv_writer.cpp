#include "create/sfv_writer.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "create/sfv_text.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/locale_sort.h"

namespace tarnel {

const char* const kUnlistableNameReason = "the name holds a line break, which an SFV file cannot list";

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr size_t kReadBlock = 65536;

void AddLine(std::string& text, const std::string& line) {
    text += line;
    text += kLineEnd;
}

// Settles the name of the SFV file: the chosen name, or nullopt when the user cancelled.
std::optional<std::string> SettleName(const std::string& folder, const std::vector<std::string>& sorted,
                                      SfvWriterContext& context) {
    CreateSettings& settings = context.state.settings;
    std::string name;
    if (!settings.defaultFileName.empty()) {
        settings.defaultFileName = WithSfvExtension(settings.defaultFileName);
        name = settings.defaultFileName;
    } else {
        name = SfvNameFromFiles(sorted, folder);
    }
    if (!FileExists(folder + name)) return name;
    if (context.ui.Ask({"", name + " 已经存在.. 是否覆盖？", false})) return name;
    std::optional<std::string> entered = name;
    do {
        entered = context.ui.InputBox("队列", "输入一个新文件名称..", *entered);
    } while (entered && FileExists(folder + *entered));
    return entered;
}

// The whole text of the included file, nullopt when it cannot be opened (the block is left out).
// A read error after the open is returned in `error`.
std::optional<std::string> ReadIncludedText(const std::string& path, IoError& error, bool& readFailed) {
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) return std::nullopt;
    std::string text;
    std::string block(kReadBlock, '\0');
    for (;;) {
        const std::optional<size_t> got = file->Read(block.data(), block.size(), &error);
        if (!got) {
            readFailed = true;
            return std::nullopt;
        }
        if (*got == 0) break;
        text.append(block.data(), *got);
    }
    return text;
}

// A name holding a line end cannot be carried by an entry line: read back, the line would break
// in two and its second part could list another file. Only POSIX file systems allow such names;
// they are left out and reported with the files that could not be read.
void LeaveOutUnlistableNames(const std::string& folder, std::vector<std::string>& names,
                             CreationState& state) {
    const auto unlistable = [](const std::string& name) {
        return name.find_first_of("\r\n") != std::string::npos;
    };
    for (const std::string& name : names) {
        if (unlistable(name)) state.unreadFiles.push_back({folder + name, kUnlistableNameReason});
    }
    names.erase(std::remove_if(names.begin(), names.end(), unlistable), names.end());
}

// Drops a file that could not be written whole, and its place in the created list.
void Discard(const std::string& path, std::unique_ptr<OpenFile>& file, CreationState& state) {
    IoError ignored;
    file->Close(&ignored);
    Fs().DeleteFile(path, &ignored);
    state.createdFiles.erase(std::remove(state.createdFiles.begin(), state.createdFiles.end(), path),
                             state.createdFiles.end());
}

}  // namespace

WriteOutcome WriteSfvFile(const std::string& folder, std::vector<std::string> names,
                          SfvWriterContext& context) {
    CreationUi& ui = context.ui;
    CreationState& state = context.state;
    LeaveOutUnlistableNames(folder, names, state);
    SortIgnoreCaseByLocale(names);
    if (names.empty()) return WriteOutcome::NothingToWrite;
    ui.SetFileMaximum(static_cast<int>(names.size()));

    const std::optional<std::string> name = SettleName(folder, names, context);
    if (!name) return WriteOutcome::Cancelled;
    const std::string path = folder + *name;

    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Write, Share::Read, Disposition::CreateAlways, &error);
    if (!file) {
        ui.ShowIoError(path, error.text);
        return WriteOutcome::Failed;
    }
    state.createdFiles.push_back(path);

    std::string text;
    AddLine(text, FirstHeadLine(state.banner1, LocalNow()));
    AddLine(text, "; " + state.banner2);
    AddLine(text, ";");

    if (state.settings.includeNfo) {
        IoError nfoError;
        bool readFailed = false;
        const std::optional<std::string> included =
            ReadIncludedText(state.settings.includeFile, nfoError, readFailed);
        if (readFailed) {
            ui.ShowIoError(state.settings.includeFile, nfoError.text);
            Discard(path, file, state);
            return WriteOutcome::Failed;
        }
        if (included) {
            for (const std::string& line : NfoLines(*included)) AddLine(text, "; " + line);
            AddLine(text, ";");
        }
    }

    if (state.settings.includeFileInfo) {
        for (const std::string& entry : names) {
            const std::string info = FileInfoLine(folder + entry);
            if (!info.empty()) AddLine(text, "; " + info);
        }
        AddLine(text, ";");
    }

    int done = 0;
    for (const std::string& entry : names) {
        if (ui.Terminating() || state.abortRequested) break;
        ui.SetStatus(entry);
        const FileCrcResult crc = FileCrc32(folder + entry, false, state.variant, state.run, context.yield);
        switch (crc.outcome) {
            case CrcOutcome::Complete:
                AddLine(text, EntryLine(entry, crc.value));
                break;
            case CrcOutcome::NotOpened:
            case CrcOutcome::ReadError:
                state.unreadFiles.push_back({folder + entry, crc.errorText});
                break;
            case CrcOutcome::Halted:
                break;  // a checksum of part of the file would be false
        }
        ui.SetFilePosition(++done);
        if (context.yield) context.yield();
    }

    if (!file->Write(text.data(), text.size(), &error) || !file->Close(&error)) {
        ui.ShowIoError(path, error.text);
        Discard(path, file, state);
        return WriteOutcome::Failed;
    }
    ui.SfvFileWritten(path);
    return WriteOutcome::Written;
}

}  // namespace tarnel
