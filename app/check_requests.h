// How the main window's check requests reach the check session: each one either starts a run
// or, while a worker exists, goes into the check queue (a folder is scanned into jobs first).
// Window thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/start_role.h"
#include "verify/check_session.h"

namespace tarnel {

// The extension of a path from the last dot of its last element, dot included ("" when none).
std::string PathExtension(std::string_view path);

enum class DropKind { SfvFile, Folder, Ignored };
// A dropped path: an SFV file when its extension is ".sfv" in any letter case (a folder so
// named too), else a folder when it is one, else nothing to check.
DropKind ClassifyDroppedPath(const std::string& path);

// Lets the window process its pending events; run once per folder of a scan on the window
// thread.
using PumpEvents = std::function<void()>;

class CheckRequests {
public:
    CheckRequests(CheckSession& session, PumpEvents pumpEvents)
        : session_(session), pumpEvents_(std::move(pumpEvents)) {}

    // An SFV file chosen in the open dialog: while a worker runs, the job is the prefix and
    // the path as chosen.
    void ChosenSfvFile(const std::string& path, EntryChoice choice);

    // One dropped path (every entry, never picked). Returns what it was taken for.
    DropKind DroppedPath(const std::string& path);

    // A request forwarded by a second start, or given on the main window's own command line:
    // while a worker runs, a file's job carries its folder in long form and its name as the
    // folder lists it, and a folder is scanned here before this returns.
    void CheckRequestOf(const CheckRequest& request, const std::string& path);

    // Checks an SFV file again, every entry; nothing while a worker runs or for an empty path.
    void CheckAgain(const std::string& path);

private:
    void QueueOrStartFile(const std::string& path, EntryChoice choice);
    void QueueOrStartFolder(const std::string& path, EntryChoice choice);

    CheckSession& session_;
    PumpEvents pumpEvents_;
};

}  // namespace tarnel
