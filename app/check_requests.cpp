#include "app/check_requests.h"

#include "core/text.h"
#include "verify/check_worker.h"
#include "verify/path_routines.h"

namespace tarnel {

std::string PathExtension(std::string_view path) {
    const std::string last = LastElement(path);
    const size_t dot = last.rfind('.');
    // The last dot counts: "a.b.sfv" gives ".sfv", and a name whose one dot comes first is all
    // extension.
    return dot == std::string::npos ? std::string() : last.substr(dot);
}

DropKind ClassifyDroppedPath(const std::string& path) {
    // The name is judged before the file system is asked, so a path ending in ".SFV" is classified
    // without a FolderExists call.
    if (AsciiLower(PathExtension(path)) == ".sfv") return DropKind::SfvFile;
    if (FolderExists(path)) return DropKind::Folder;
    return DropKind::Ignored;
}

void CheckRequests::QueueOrStartFile(const std::string& path, EntryChoice choice) {
    if (session_.CheckRunning) {
        session_.AppendRequest({choice, path});
    } else {
        session_.StartCheckRun(path, CheckTarget::SfvFile, choice);
    }
}

void CheckRequests::QueueOrStartFolder(const std::string& path, EntryChoice choice) {
    if (session_.CheckRunning) {
        // Calling an empty std::function throws, so a callback that does nothing takes the place
        // of one that was not supplied.
        session_.QueueFolderRequest(
            path, choice, pumpEvents_ ? pumpEvents_ : [] {});
    } else {
        session_.StartCheckRun(path, CheckTarget::Folder, choice);
    }
}

void CheckRequests::ChosenSfvFile(const std::string& path, EntryChoice choice) {
    QueueOrStartFile(path, choice);
}

DropKind CheckRequests::DroppedPath(const std::string& path) {
    const DropKind kind = ClassifyDroppedPath(path);
    if (kind == DropKind::SfvFile)
        QueueOrStartFile(path, EntryChoice::All);
    if (kind == DropKind::Folder) QueueOrStartFolder(path, EntryChoice::All);
    return kind;
}

void CheckRequests::CheckRequestOf(const CheckRequest& request, const std::string& path) {
    if (request.target == CheckTarget::Folder) {
        QueueOrStartFolder(path, request.choice);
    } else {
        // The job is built only when it is queued: it costs directory lookups.
        if (session_.CheckRunning) {
            session_.AppendRequest(FileJob(path, request.choice));
        } else {
            session_.StartCheckRun(path, CheckTarget::SfvFile, request.choice);
        }
    }
}

void CheckRequests::CheckAgain(const std::string& path) {
    if (session_.CheckRunning || path.empty()) return;
    session_.StartCheckRun(path, CheckTarget::SfvFile, EntryChoice::All);
}

}  // namespace tarnel
