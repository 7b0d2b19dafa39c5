// Message boxes where the eye is: centred over their owner window, or on its screen's work area
// when there is none (or it is hidden or minimised). The system would centre every box on the
// screen, far from a small window that asked the question.
#pragma once

#include <windows.h>

namespace tarnel::win32 {

// MessageBoxW of the engine's texts, with the box centred over `owner` (or the screen) and kept
// on the work area.
int CentredMessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace tarnel::win32
