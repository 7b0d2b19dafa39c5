// What the windows of the program all ask of the system: their font, the program's path and
// folder, the platform family, and the one place where the engine's text meets the wide Win32
// calls (window texts, list view items, the open dialog; message boxes open through
// win32/centred_box.h). Every window of the program is a Unicode window; a text crosses into it
// through WideFromEngine and comes back through EngineFromWide, never through the ANSI calls.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::win32 {

// The SimSun ("宋体") font in the GB2312 character set, `height` pixels high; the caller deletes it.
HFONT SongTiFont(int height, int weight);

// The executable's full path in the engine's text, which keeps every character of it (empty
// when it cannot be found).
std::string ProgramPath();
// The folder of the running executable in the engine's text, ending in a backslash (empty when
// it cannot be found).
std::string ExecutableFolder();

// The program's arguments (the program itself left out) from a wide command line, split as
// SplitCommandLine splits, each in the engine's text.
std::vector<std::string> CommandLineArguments(std::wstring_view commandLine);

// True on the NT family, and when the version cannot be asked.
bool PlatformIsNt();

// ---- Engine text in and out of windows

void SetWindowTextEngine(HWND window, std::string_view text);
std::string WindowTextEngine(HWND window);
// CreateWindowExW with the window text in the engine's form.
HWND CreateWindowEngine(DWORD exStyle, const wchar_t* className, std::string_view text, DWORD style, int left,
                        int top, int width, int height, HWND parent, HMENU menu, void* param);

// List view items: the text of one cell, and a new item (its text, and its lParam when
// `withParam`) at `index`; the index it got, or -1.
void SetListItemText(HWND list, int index, int subItem, std::string_view text);
int InsertListItem(HWND list, int index, std::string_view text, LPARAM param, bool withParam);

// ---- The open dialog

struct OpenDialogRequest {
    HWND owner = nullptr;
    // Pairs of display text and pattern, each ended by a zero, the list ended by one more
    // (the whole literal, its last zero included); empty: no filter.
    std::string_view filter;
    // Without "*.", as the dialog wants it; empty: none.
    std::string_view defaultExtension;
    // Where the dialog starts; empty: where it started last.
    std::string initialFolder;
};

// The file chosen (it must exist), in the engine's text; nullopt after a cancel. Takes paths of
// any length the dialog gives.
std::optional<std::string> RunOpenDialog(const OpenDialogRequest& request);

}  // namespace tarnel::win32
