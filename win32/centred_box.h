// Message boxes where the eye is: centred over their owner window, or on its screen's work area
// when there is none (or it is hidden or minimised). The system would centre every box on the
// screen, far from a small window that asked the question.
#pragma once

#include <windows.h>

#include <string_view>

namespace tarnel::win32 {

// MessageBoxW of the engine's texts, with the box centred over `owner` (or the screen) and kept
// on the work area. Every message box of the program opens through here.
int CentredMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

}  // namespace tarnel::win32
