#include "create/creation_run.h"

#include <utility>

#include "core/text.h"
#include "create/exclusion.h"
#include "create/sfv_text.h"
#include "platform/file_system.h"
#include "verify/folder_walk.h"
#include "verify/path_routines.h"

namespace tarnel {

namespace {
constexpr char kEscape = 27;
}  // namespace

const char* const kDoneStatus = "Done!";
const char* const kUnwritableFolderReason =
    "a folder whose name holds a backslash, which a path cannot carry: not searched";
const char* const kLeadsBackReason =
    "a link to a folder this run searches already, or to one that holds it: not searched";
const char* const kCannotEnterReason = "a folder that cannot be entered: not searched";
const char* const kReplacedFolderReason =
    "a folder replaced, or swapped for a link, since the run found it: no SFV file written";

CreationRun::CreationRun(CreationUi& ui, CreationStart start) : ui_(ui), start_(std::move(start)) {}

CreationOutcome CreationRun::FormActivate() {
    if (activated_) return outcome_;
    // Set before Run, because Run processes interface events: a call that arrives through them
    // gets the outcome so far instead of starting a second run.
    activated_ = true;
    outcome_ = Run();
    return outcome_;
}

CreationOutcome CreationRun::Run() {
    state_.abortRequested = false;
    ui_.SetTitle("Tarnel");
    folderQueue_.clear();
    folderIdentities_.clear();
    state_.createdFiles.clear();
    state_.stoppedNote.clear();
    state_.banner1 = start_.banner1;
    state_.banner2 = start_.banner2;
    state_.variant = start_.isNtPlatform ? CrcVariant::Blocks65535 : CrcVariant::Blocks65536;
    const std::string option = start_.arguments.size() > 0 ? start_.arguments[0] : std::string();
    const std::string folder = start_.arguments.size() > 1 ? start_.arguments[1] : std::string();
    pickByHand_ = option == "-CreateSFVFileS";
    state_.settings = start_.settings;
    includeSubfolders_ = false;

    rootFolder_ = ExpandLongPath(folder);
    if (rootFolder_.find(':') == std::string::npos) return CreationOutcome::EndedAtOnce;
    const size_t last = LastSeparator(rootFolder_);
    if (last == std::string::npos || last + 1 != rootFolder_.size()) rootFolder_ += '\\';
    // The run goes on with the defaults in place of what was refused.
    if (!start_.settingsError.empty()) ui_.ShowIoError(start_.settingsPath, start_.settingsError);

    // The question comes only when there are subfolders to ask about.
    FindFolders(false);
    if (folderQueue_.size() > 1) {
        includeSubfolders_ = ui_.Ask({"", "是否也要为子文件夹创建 Sfv-文件？", false});
    }

    const std::optional<FileIdentity> rootIdentity = folderIdentities_.empty() ? std::nullopt : folderIdentities_[0];
    folderQueue_.clear();
    folderIdentities_.clear();
    if (includeSubfolders_) {
        FindFolders(true);
        ui_.SetFolderMaximum(static_cast<int>(folderQueue_.size()));
    } else {
        folderQueue_.push_back(rootFolder_);
        folderIdentities_.push_back(rootIdentity);
        ui_.SetFolderMaximum(1);
    }

    SfvWriterContext writer{ui_, state_, [this] { Yield(); }};
    for (size_t i = 0; i < folderQueue_.size() && !ui_.Terminating() && !state_.abortRequested; ++i) {
        ui_.SetFolderPosition(static_cast<int>(i + 1));
        // Held once and judged by the held folder's own identity: what is listed, read and
        // written from here on lies in the folder the run found, whatever its path leads to.
        IoError error;
        const std::unique_ptr<HeldFolder> held = Fs().HoldFolder(folderQueue_[i], &error);
        if (folderIdentities_[i] && (!held || held->Identity() != folderIdentities_[i])) {
            state_.unreadFiles.push_back({folderQueue_[i], std::string(), kReplacedFolderReason});
            continue;
        }
        if (!held) continue;  // a folder no longer there, which the walk could not tell: no files
        std::vector<std::string> files = CollectFolderFiles(*held, pickByHand_, state_.settings.excludeList);
        if (pickByHand_) {
            const std::string picked =
                ui_.PickEntries(folderQueue_[i], JoinLines(files), state_.settings.pickerBounds);
            files = PickedNames(picked);  // a cancelled picker leaves this folder without an SFV file
        }
        const WriteOutcome written = WriteSfvFile(*held, std::move(files), writer);
        if (written == WriteOutcome::Failed) {
            ReportUnreadFiles();
            return CreationOutcome::Failed;
        }
    }
    if (ui_.Interrupted()) {
        ReportUnreadFiles();
        return CreationOutcome::Interrupted;
    }

    // Reached also after an abort, a halt or a close request.
    ui_.SetStatus(kDoneStatus);
    if (state_.settings.listFilesCreated) ui_.ShowCreatedFiles(state_.createdFiles, state_.stoppedNote);
    ReportUnreadFiles();
    return CreationOutcome::Done;
}

void CreationRun::FormKeyPress(char key) {
    if (key != kEscape) return;
    // A No leaves the flag false, so the next Escape asks about aborting again; the halt question
    // comes only once the flag is set.
    if (!state_.abortRequested) {
        state_.abortRequested = ui_.Ask({"Confirmation", "Abort?", true});
    } else {
        state_.run.HaltFlag = ui_.Ask({"Confirmation", "!!HALT!! ?", true});
    }
}

void CreationRun::FindFolders(bool recursive) {
    if (recursive) ui_.SetStatus("正在搜索子文件夹..");
    FolderWalk walk(rootFolder_);
    while (const std::optional<std::string> folder = walk.Next()) {
        folderQueue_.push_back(*folder);
        folderIdentities_.push_back(walk.Identity());
        if (recursive) NoteLeftOut(walk.TakeLeftOut());
        std::vector<DirEntry> entries;
        const bool listed = walk.List(&entries);
        for (const DirEntry& entry : entries) {
            const EntryKind kind = ClassifyEntry(listed, entry.attributes, entry.name);
            if (kind == EntryKind::Folder || kind == EntryKind::LinkedFolder) {
                const std::optional<LeftOutEntry> left = walk.AddSubfolder(*folder, entry);
                if (left && recursive) NoteLeftOut({*left});
            }
            ui_.SetStatus("找到 " + std::to_string(folderQueue_.size() + walk.Waiting()) + " 文件夹..");
        }
        Yield();
        if (!recursive) break;
    }
    if (recursive) NoteLeftOut(walk.TakeLeftOut());
    // Without recursion the direct subfolders are counted, not listed (links weighed too).
    if (!recursive) {
        while (const std::optional<std::string> folder = walk.Next()) {
            folderQueue_.push_back(*folder);
            folderIdentities_.push_back(walk.Identity());
        }
    }
}

void CreationRun::NoteLeftOut(const std::vector<LeftOutEntry>& entries) {
    for (const LeftOutEntry& entry : entries) {
        std::string reason;
        switch (entry.reason) {
            case LeftOutReason::UnwritableName:
                reason = kUnwritableFolderReason;
                break;
            case LeftOutReason::LeadsBack:
                reason = kLeadsBackReason;
                break;
            case LeftOutReason::CannotEnter:
                reason = std::string(kCannotEnterReason) + " (" + entry.detail + ")";
                break;
        }
        state_.unreadFiles.push_back({entry.folder, entry.name, reason});
    }
}

void CreationRun::Yield() {
    for (const char key : ui_.ProcessEvents()) FormKeyPress(key);
    // Tested after the keys, so a No to the halt question cannot leave HaltFlag false in an
    // interrupted run.
    if (ui_.Interrupted()) {
        state_.abortRequested = true;
        state_.run.HaltFlag = true;
    }
}

void CreationRun::ReportUnreadFiles() {
    if (!state_.unreadFiles.empty()) ui_.ShowUnreadFiles(state_.unreadFiles);
}

}  // namespace tarnel
