// The main window's private messages. The worker's hand-offs (the progress notifications among
// them) and the posted end of a run come as kMsgSyncCall / kMsgPostedCall.
#pragma once

#include <windows.h>

namespace tarnel::win32 {

// The main window's class name: a second start finds the running window by it.
inline constexpr const wchar_t* kMainWindowClass = L"DIderive";

// lParam: a WindowCalls call to run now; the sender waits (SendMessage).
constexpr UINT kMsgSyncCall = WM_APP + 1;
// lParam: a heap-allocated call to run and free (PostMessage).
constexpr UINT kMsgPostedCall = WM_APP + 2;
// wParam: the control id of a list whose header was dragged; its new order is read now.
constexpr UINT kMsgColumnDragged = WM_APP + 3;

// The copy-data code of dropped paths handed in by the end-to-end tests. Only the test build of
// the program (TARNEL_TEST_DROP_HOOK, target Tarnel_e2e) takes it; the shipped program ignores
// it as it ignores every code outside 64 to 67. The payload is a list of zero-terminated UTF-16
// paths ended by one more zero character; the window turns it into its own dropped-file list and
// runs the drop handler on it, since a dropped-file list cannot be handed to another process.
constexpr ULONG_PTR kTestDropCode = 0x54440001;

}  // namespace tarnel::win32
