// ShowTextWindow: a modal window that shows a text (the disclaimer, the about text) with an "OK"
// button, made at run time each time it is shown.
//
// The window has a dialog frame (no resizing) and the given title and is centred on the screen.
// Its font, shared by the label and the button: the face "MS Sherif" (the system's substitute
// where no face has that name), 12 pixels high, bold, black. The label, at 5, 10 in the client
// area, takes the size its text needs, centred line by line; the window is the label plus 15
// wide and plus 70 high, frame included; the button, 50 x 20, sits at half the window's width
// minus 25, 53 pixels above its lower edge. Enter and the button close it, and so does the close
// box of its frame.
//
// Modal: while it shows, the thread's other windows take no input; their messages (a check
// worker's hand-offs, timers) are still handled. Runs on the window thread.
#pragma once

#include <windows.h>

#include <string>

namespace tarnel::win32 {

// The window's class name, and its label's control id (the button is IDOK), for tests.
inline constexpr wchar_t kTextWindowClass[] = L"TTextWindow";
inline constexpr int kTextLabelId = 100;

// Shows `text` (lines separated by CR LF) under `title`, owned by `owner` (the application's
// window; may be null), and returns once the user has closed it.
void ShowTextWindow(HWND owner, const std::string& text, const std::string& title);

}  // namespace tarnel::win32
