// The file picker window, TChkLBoxForm: a modal, always-on-top, sizeable tool window with a
// check list (multi-selection) and six buttons. Shared by the main window (entries of an SFV
// file, checksums hidden) and the creation window (names of a folder's files).
#pragma once

#include <windows.h>

#include <string>

#include "create/create_settings.h"  // PickerBounds
#include "verify/picker_items.h"

namespace tarnel::win32 {

// The window class, so that a test driver can find the open picker.
extern const wchar_t* const kPickerWindowClass;  // "TChkLBoxForm"

// Control ids inside the picker.
constexpr int kPickerListId = 1000;
constexpr int kPickerButtonCsId = 1001;  // check the selected items
constexpr int kPickerButtonUsId = 1002;  // uncheck the selected items
constexpr int kPickerButtonCaId = 1003;  // check all
constexpr int kPickerButtonUaId = 1004;  // uncheck all
constexpr int kPickerButtonOkId = 1005;
constexpr int kPickerButtonCcId = 1006;  // cancel

// Shows the picker over the lines of `lines` (CR LF, LF or CR separated), every item checked,
// and returns when it closes: the lines left checked, unchanged and in input order, each
// followed by CR LF, after OK; an empty text after Cancel, Escape or the close box. `items`
// says what each item shows of its line. The window opens where `bounds` says (centred at its minimum size
// when they are unset or too small) and leaves its final position and size there. `owner` (may be null) is
// disabled while the picker shows. Window thread only.
std::string RunPickerDialog(HWND owner, const std::string& lines, PickerItems items, PickerBounds& bounds);

// Cancels the open picker of the calling thread whose owner is `owner`, as its Cancel button
// does: RunPickerDialog then returns an empty text, once the message being handled (the modal
// loop's current one) returns. Nothing happens when no such picker shows. Window thread only.
void CancelPicker(HWND owner);

}  // namespace tarnel::win32
