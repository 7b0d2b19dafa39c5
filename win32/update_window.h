// The update check of the main window ("检查更新"): one check at a time, each on a thread of its
// own (TDovelUpdate) that builds, shows and pumps a small always-on-top window of its own, so the
// main window stays usable meanwhile.
//
// The thread sends the request, waits up to the answer wait (15 s) for the reply, shows the
// answer, and closes its window after the show wait (20 s), or at once when the user clicks
// "关闭" or closes the window, or when the main window asks it to stop. The two address panels
// open their addresses in the web browser when clicked (web addresses only).
//
// The main window owns one UpdateCheck:
//   - Checkforupdate1Click(mainWindow)     the menu item: starts a check unless one runs (a
//                                          build without an update address shows a box saying
//                                          so instead, and sends nothing);
//   - while closing: RequestStop(), then process messages until Running() is false;
//   - its destructor joins the thread (at once once Running() is false).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/update_check.h"

namespace tarnel::win32 {

// The update window's class, and its panels' control ids, so that a test driver can find them.
extern const wchar_t* const kUpdateWindowClass;  // "TDovelUpdateWindow"
constexpr int kStatusPanelId = 101;
constexpr int kClosePanelId = 102;
constexpr int kInfoAddressPanelId = 103;
constexpr int kSiteAddressPanelId = 104;

struct UpdateCheckOptions {
    std::string infoAddress;  // requested, and shown in its panel
    std::string siteAddress;  // shown; a click opens it with the download page's path
    // The main window's caption, read on the update thread when the answer is chosen.
    std::function<std::string()> caption;
    UpdateWaits waits;
    // Opens an address in the web browser; empty: the shell's "open" (ShellExecuteW). Runs on
    // the update thread, and only for addresses that AddressToOpen allows.
    std::function<void(const std::string&)> openAddress;
};

// The caption of `window` (of another thread), read without waiting for ever should that thread
// not answer.
std::string WindowCaption(HWND window);

class TDovelUpdate;

class UpdateCheck {
public:
    UpdateCheck();
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // The menu item: a check of the program's stored addresses with the waits of 15 and 20
    // seconds, comparing with the caption of `mainWindow`. Does nothing while a check runs.
    void Checkforupdate1Click(HWND mainWindow);
    // Starts a check with `options`; false (and nothing done) while one runs. Window thread.
    bool Start(UpdateCheckOptions options);

    // UpdateRunning: a check is under way; cleared by its thread at the end of its work.
    bool Running() const { return running_; }
    // The main window is closing: the running check ends at once, showing no answer.
    void RequestStop();

private:
    // Joins the thread of a check that has ended its work and frees it.
    void UpdateTerminated();

    std::atomic<bool> running_{false};
    std::unique_ptr<TDovelUpdate> current_;  // CurrentUpdate
    std::thread thread_;
};

}  // namespace tarnel::win32
