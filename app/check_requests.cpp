#include "app/check_requests.h"

#include "core/text.h"
#include "verify/check_worker.h"
#include "verify/path_routines.h"

namespace tarnel {

std::string PathExtension(std::string_view path) {
    const std::string last = LastElement(path);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(dot);
}

DropKind ClassifyDroppedPath(const std::string& path) {
    if (AsciiLower(PathExtension(path)) == ".sfv") return DropKind::SfvFile;
    if (FolderExists(path)) return DropKind::Folder;
    return DropKind::Ignored;
}

void CheckRequests::QueueOrStartFile(const std::string& job, const std::string& path, bool specific) {
    if (session_.CheckRunning) {
        session_.AppendRequest(job);
    } else {
        session_.StartCheckRun(path, false, specific);
    }
}

void CheckRequests::QueueOrStartFolder(const std::string& path, bool specific) {
    if (session_.CheckRunning) {
        session_.QueueFolderRequest(
            path, specific, pumpEvents_ ? pumpEvents_ : [] {});
    } else {
        session_.StartCheckRun(path, true, specific);
    }
}

void CheckRequests::ChosenSfvFile(const std::string& path, bool specific) {
    QueueOrStartFile((specific ? "SPE$" : "ALL$") + path, path, specific);
}

DropKind CheckRequests::DroppedPath(const std::string& path) {
    const DropKind kind = ClassifyDroppedPath(path);
    if (kind == DropKind::SfvFile) QueueOrStartFile("ALL$" + path, path, false);
    if (kind == DropKind::Folder) QueueOrStartFolder(path, false);
    return kind;
}

void CheckRequests::CheckRequestOf(const CheckRequest& request, const std::string& path) {
    if (request.folder) {
        QueueOrStartFolder(path, request.specific);
    } else {
        // The job is built only when it is queued: it costs directory lookups.
        if (session_.CheckRunning) {
            session_.AppendRequest(FileJob(path, request.specific));
        } else {
            session_.StartCheckRun(path, false, request.specific);
        }
    }
}

void CheckRequests::CheckAgain(const std::string& path) {
    if (session_.CheckRunning || path.empty()) return;
    session_.StartCheckRun(path, false, false);
}

}  // namespace tarnel
