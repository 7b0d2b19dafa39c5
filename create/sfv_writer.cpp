#include "create/sfv_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/checksum_list.h"
#include "core/file_digest.h"
#include "core/text.h"
#include "create/digest_list_text.h"
#include "create/exclusion.h"
#include "create/sfv_text.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/fresh_file.h"
#include "platform/locale_sort.h"
#include "platform/text_encoding.h"
#include "verify/path_routines.h"

namespace tarnel {

const char* const kUnlistableNameReason = "the name holds a line break, which an SFV file cannot list";
const char* const kCommentNameReason = "the name begins with ';', which an SFV file reads as a comment";
const char* const kBackslashNameReason =
    "the name holds a backslash, which an SFV file reads as a folder separator";
const char* const kLoneSurrogateReason =
    "the name holds half of a UTF-16 surrogate pair, which no Unicode text can carry";

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr size_t kReadBlock = 65536;

void AddLine(std::string& text, const std::string& line) {
    text += line;
    text += kLineEnd;
}

// The settled name of the SFV file, and whether the user agreed to replace a file of that name.
struct SfvName {
    std::string name;
    bool replace = false;
};

// True when `name` names a file (no folder) in `folder`.
bool FileIn(HeldFolder& folder, const std::string& name) {
    const std::optional<DirEntry> entry = folder.Find(name);
    return entry && (entry->attributes & kAttrDirectory) == 0;
}

// Settles the name of the SFV file: the chosen name, or nullopt when the user cancelled.
std::optional<SfvName> SettleName(HeldFolder& folder, const std::vector<std::string>& sorted,
                                  SfvWriterContext& context) {
    CreateSettings& settings = context.state.settings;
    const auto withExtension = [&settings](const std::string& base) {
        return settings.listKind ? WithListExtension(base, *settings.listKind) : WithSfvExtension(base);
    };
    std::string name;
    if (!settings.defaultFileName.empty() && IsPlainFileName(settings.defaultFileName)) {
        settings.defaultFileName = withExtension(settings.defaultFileName);
        name = settings.defaultFileName;
    } else {
        name = withExtension(SfvNameFromFiles(sorted, folder.Path()));
    }
    if (!FileIn(folder, name)) return SfvName{name, false};
    if (context.ui.Ask({"", name + " 已经存在.. 是否覆盖？", false})) return SfvName{name, true};
    std::optional<std::string> entered = name;
    do {
        entered = context.ui.InputBox("队列", "输入一个新文件名称..", *entered);
    } while (entered && (!IsPlainFileName(*entered) || FileIn(folder, *entered)));
    if (!entered) return std::nullopt;
    return SfvName{*entered, false};
}

// The file the text is written to until it is complete and closed; only then does it take the
// SFV file's name. So the SFV file itself is never seen incomplete: a run killed part way leaves
// no list that misses some of the folder's files (such a list would pass a later check that it
// should fail), and an existing file the user agreed to replace stays whole until the new one is
// ready. The file lies beside the SFV file (a rename cannot cross volumes) under a name without
// extension: no folder scan takes it for an SFV file, and a run that chooses files by type leaves
// one that a killed run left behind out of its lists. Every step goes through the held folder the
// SFV file belongs in, by bare names: a folder swapped for a link meanwhile is never written
// through. Unless it was moved, the destructor closes and removes it, whichever way the writer
// returns.
class PendingFile {
public:
    explicit PendingFile(HeldFolder& folder) : folder_(folder) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() {
        if (!file_ || moved_) return;
        IoError ignored;
        file_->Close(&ignored);
        folder_.Delete(name_, identity_, &ignored);
    }

    // Removes the temporary files killed runs left in the folder, then creates the file beside
    // the SFV file `target` under the first free name of its series, never opening a file that
    // exists (nor the target, should it have been typed to be just that). It is held
    // (Share::Read) until it is renamed, so no other run takes it for a leftover. False with the
    // error when it cannot be created.
    bool Create(const std::string& target, IoError& error) {
        RemoveUnheldFreshFiles(folder_, kPendingSfvName);
        FreshFile fresh = CreateFreshFileIn(folder_, kPendingSfvName, Share::Read, &error, target);
        file_ = std::move(fresh.file);
        if (!file_) return false;
        path_ = std::move(fresh.path);
        name_ = path_.substr(folder_.Path().size());
        if (const std::optional<FileStamp> stamp = file_->Stamp(nullptr)) identity_ = stamp->identity;
        return true;
    }

    // Writes `text`, closes the file and gives it the name `target`, replacing a file there only
    // when `replace` is set. False with the error when any step fails.
    bool Finish(const std::string& text, const std::string& target, bool replace, IoError& error) {
        if (!file_->Write(text.data(), text.size(), &error) || !file_->Close(&error)) return false;
        moved_ = replace ? folder_.Replace(name_, target, &error)
                         : folder_.Rename(name_, target, identity_, &error);
        return moved_;
    }

    const std::string& Path() const { return path_; }

private:
    HeldFolder& folder_;
    std::string name_;
    std::string path_;
    std::optional<FileIdentity> identity_;  // of the file created, where the system tells it
    std::unique_ptr<OpenFile> file_;
    bool moved_ = false;
};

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

// Why an entry line for `name` would not read back as that file, or null when it would. A line
// end breaks the line in two (its second part could list another file); a first ";" makes the
// line a comment; a backslash (POSIX names may hold one) reads as a separator, so the entry would
// name another file and list it with this file's checksum.
// A digest list escapes line ends and knows no ';' comments.
const char* UnlistableReason(const std::string& name, bool digestList) {
    if (!digestList && name.find_first_of("\r\n") != std::string::npos) return kUnlistableNameReason;
    if (!digestList && !name.empty() && name[0] == ';') return kCommentNameReason;
    if (!IsWritableName(name)) return kBackslashNameReason;
    if (!UnicodeTextCarries(name)) return kLoneSurrogateReason;
    return nullptr;
}

// Names that an entry line cannot carry are left out and reported with the files that could not
// be read.
void LeaveOutUnlistableNames(const std::string& folder, std::vector<std::string>& names,
                             CreationState& state) {
    const bool digestList = state.settings.listKind.has_value();
    for (const std::string& name : names) {
        if (const char* reason = UnlistableReason(name, digestList))
            state.unreadFiles.push_back({folder, name, reason});
    }
    names.erase(std::remove_if(names.begin(), names.end(),
                               [digestList](const std::string& name) {
                                   return UnlistableReason(name, digestList) != nullptr;
                               }),
                names.end());
}

// A file's line of the list being written, when its checksum could be computed.
struct ListedLine {
    CrcOutcome outcome = CrcOutcome::NotOpened;
    std::string line;
    std::string errorText;
};

// The file is read through the held folder, so a folder swapped for a link meanwhile lends none
// of its files' checksums to this folder's list.
ListedLine LineOfFile(HeldFolder& folder, const std::string& entry, SfvWriterContext& context) {
    CreationState& state = context.state;
    IoError error;
    const std::unique_ptr<OpenFile> file =
        folder.Open(entry, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) return {CrcOutcome::NotOpened, std::string(), error.text};
    if (state.settings.listKind) {
        const FileDigestResult digest =
            FileDigest(*file, *state.settings.listKind, Progress::NotCounted, state.run, context.yield);
        return {digest.outcome, DigestListLine(entry, digest.hex), digest.errorText};
    }
    const FileCrcResult crc = FileCrc32(*file, folder.Path() + entry, Progress::NotCounted, state.variant,
                                        state.run, context.yield);
    return {crc.outcome, EntryLine(entry, crc.value), crc.errorText};
}

// Builds the text of the SFV file `sfvName` of `held` into `pending` and gives it its name.
WriteOutcome WriteSfvText(HeldFolder& held, const std::vector<std::string>& names, const std::string& sfvName,
                          bool replace, PendingFile& pending, SfvWriterContext& context) {
    CreationUi& ui = context.ui;
    CreationState& state = context.state;
    const std::string& folder = held.Path();
    const std::string path = folder + sfvName;
    IoError error;

    // The banner lines, the included file's bytes as read, and the rest (information and entry
    // lines): the file's form is chosen at the end, when all its names are known.
    // A digest list holds its entries alone, each line ending in LF as coreutils writes them.
    const bool digestList = state.settings.listKind.has_value();
    const char* const lineEnd = digestList ? "\n" : kLineEnd;
    std::string head;
    if (!digestList) {
        AddLine(head, FirstHeadLine(state.banner1, LocalNow()));
        AddLine(head, "; " + state.banner2);
        AddLine(head, ";");
    }

    std::optional<std::string> included;
    if (state.settings.includeNfo && !digestList) {
        IoError nfoError;
        bool readFailed = false;
        included = ReadIncludedText(state.settings.includeFile, nfoError, readFailed);
        if (readFailed) {
            ui.ShowIoError(state.settings.includeFile, nfoError.text);
            return WriteOutcome::Failed;
        }
    }

    std::string text;

    if (state.settings.includeFileInfo && !digestList) {
        for (const std::string& entry : names) {
            const std::optional<DirEntry> found = held.Find(entry);
            const std::string info = found ? FormatFileInfoLine(*found) : std::string();
            if (!info.empty()) AddLine(text, "; " + info);
        }
        AddLine(text, ";");
    }

    int done = 0;
    size_t finished = 0;  // files listed or reported unreadable; a halted read is neither
    bool anyEntry = false;
    for (const std::string& entry : names) {
        if (ui.Terminating() || state.abortRequested) break;
        ui.SetStatus(entry);
        const ListedLine crc = LineOfFile(held, entry, context);
        switch (crc.outcome) {
            case CrcOutcome::Complete:
                text += crc.line + lineEnd;
                anyEntry = true;
                ++finished;
                break;
            case CrcOutcome::NotOpened:
            case CrcOutcome::ReadError:
                state.unreadFiles.push_back({folder, entry, crc.errorText});
                ++finished;
                break;
            case CrcOutcome::Halted:
                break;  // a checksum of part of the file would be false
        }
        ui.SetFilePosition(++done);
        if (context.yield) context.yield();
    }

    if (ui.Interrupted()) return WriteOutcome::Interrupted;  // the temporary file goes with `pending`
    // A run stopped part way (an abort, a halt, a close) keeps what it has, and says so in the file
    // with a comment line of its kind.
    const std::string stoppedNote = finished < names.size() ? StoppedRunNote(finished, names.size()) : "";
    if (!stoppedNote.empty()) text += StoppedRunLine(stoppedNote, digestList ? '#' : ';') + lineEnd;
    const std::string bytes = digestList ? text : SfvFileBytes(head, included, text);
    if (!pending.Finish(bytes, sfvName, replace, error)) {
        ui.ShowIoError(path, error.text);
        return WriteOutcome::Failed;
    }
    state.createdFiles.push_back(path);
    state.stoppedNote = stoppedNote;
    if (!anyEntry) state.emptySfvFiles.push_back(path);
    ui.SfvFileWritten(path);
    return WriteOutcome::Written;
}

}  // namespace

WriteOutcome WriteSfvFile(const std::string& folder, std::vector<std::string> names,
                          SfvWriterContext& context) {
    IoError error;
    const std::unique_ptr<HeldFolder> held = Fs().HoldFolder(folder, &error);
    if (!held) {
        context.ui.ShowIoError(folder, error.text);
        return WriteOutcome::Failed;
    }
    return WriteSfvFile(*held, std::move(names), context);
}

WriteOutcome WriteSfvFile(HeldFolder& held, std::vector<std::string> names, SfvWriterContext& context) {
    CreationUi& ui = context.ui;
    CreationState& state = context.state;
    const std::string& folder = held.Path();
    // A digest list leaves out the other digest lists, as an SFV file leaves out SFV files.
    if (state.settings.listKind) {
        std::erase_if(names, [](const std::string& name) { return ListNameOf(name).form == ListForm::Digests; });
    }
    LeaveOutUnlistableNames(folder, names, state);
    SortIgnoreCaseByLocale(names);
    if (names.empty()) return WriteOutcome::NothingToWrite;
    ui.SetFileMaximum(static_cast<int>(names.size()));

    const std::optional<SfvName> name = SettleName(held, names, context);
    if (!name) return WriteOutcome::Cancelled;
    const std::string path = folder + name->name;

    // Created before the checksums are computed, so a name that cannot be written is reported
    // before the work; errors are reported for the SFV file, the name the user knows.
    IoError error;
    PendingFile pending(held);
    if (!pending.Create(name->name, error)) {
        ui.ShowIoError(path, error.text);
        return WriteOutcome::Failed;
    }
    ui.TemporaryFileChanged(pending.Path());
    const WriteOutcome outcome = WriteSfvText(held, names, name->name, name->replace, pending, context);
    ui.TemporaryFileChanged("");
    return outcome;
}

}  // namespace tarnel
