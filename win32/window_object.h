// The edge of a window procedure whose window belongs to an object: the object arrives with
// WM_NCCREATE (the creation parameter of CreateWindowEx) and is kept in GWLP_USERDATA.
#pragma once

#include <windows.h>

#include <exception>

#include "win32/centred_box.h"

namespace tarnel::win32 {

// The object of `window`, stored from the creation parameter when `message` is WM_NCCREATE;
// null before that message and once the window has cleared it.
template <typename Object>
Object* WindowObject(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Runs `handle`, which answers the message. No exception leaves a window procedure: one thrown
// by `handle` is shown in an error box over `window` with the caption `caption` (its text, or
// "Error" for one that is no std::exception), and the message counts as handled.
template <typename Handle>
LRESULT AtProcedureEdge(HWND window, const char* caption, Handle&& handle) {
    try {
        return handle();
    } catch (const std::exception& error) {
        CentredMessageBox(window, error.what(), caption, MB_OK | MB_ICONERROR);
    } catch (...) {
        CentredMessageBox(window, "Error", caption, MB_OK | MB_ICONERROR);
    }
    return 0;
}

}  // namespace tarnel::win32
