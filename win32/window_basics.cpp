/*
 * Wraps Win32 calls so that callers pass and receive the engine's text while the system sees
 * UTF-16. Text going in is converted to a local wide string that outlives the call using it; text
 * coming out is read into a buffer and cut to its real length before it is converted back. The
 * functions keep no state between calls, and the folder lookup builds on the path lookup.
 */
#include "win32/window_basics.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "app/start_role.h"
#include "core/text.h"
#include "platform/wide_text_win32.h"

namespace tarnel::win32 {

namespace {

// The open dialog's buffer, in characters: room for any path the dialog can give.
constexpr size_t kOpenDialogBuffer = 32768;

}  // namespace

HFONT SongTiFont(int height, int weight) {
    // The minus sign asks for character height rather than cell height: 12 is passed as -12, and
    // the font's internal leading is not counted in it.
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
}

std::string ProgramPath() {
    std::vector<wchar_t> path(MAX_PATH, L'\0');
    // Doubling from MAX_PATH (260), the eighth attempt has 33280 characters, more than the longest
    // path Windows handles.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        // A path that was cut short reports the buffer size itself, so only a smaller length
        // proves it whole: 260 in a 260-character buffer means another try with 520.
        if (length < path.size()) return EngineFromWide(std::wstring_view(path.data(), length));
        path.assign(path.size() * 2, L'\0');  // cut short: try a larger buffer
    }
    return std::string();
}

std::string ExecutableFolder() {
    const std::string path = ProgramPath();
    return path.empty() ? std::string() : FolderOf(path);
}

std::vector<std::string> CommandLineArguments(std::wstring_view commandLine) {
    // In the engine's text no byte of a character past ASCII is a blank or a quote, so the split
    // finds the arguments the line itself holds.
    return SplitCommandLine(EngineFromWide(commandLine));
}

bool PlatformIsNt() {
    OSVERSIONINFOW info{};
    // The call fails unless the size is filled in first.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) return true;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// ---- Engine text in and out of windows

void SetWindowTextEngine(HWND window, std::string_view text) {
    SetWindowTextW(window, WideFromEngine(text).c_str());
}

std::string WindowTextEngine(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::string();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // The length asked for earlier may be larger than the text, so the count really copied decides
    // where it ends.
    return EngineFromWide(std::wstring_view(text.data(), static_cast<size_t>(std::max(copied, 0))));
}

HWND CreateWindowEngine(DWORD exStyle, const wchar_t* className, std::string_view text, DWORD style, int left,
                        int top, int width, int height, HWND parent, HMENU menu, void* param) {
    return CreateWindowExW(exStyle, className, WideFromEngine(text).c_str(), style, left, top, width, height,
                           parent, menu, GetModuleHandleW(nullptr), param);
}

void SetListItemText(HWND list, int index, int subItem, std::string_view text) {
    std::wstring wide = WideFromEngine(text);
    LVITEMW item{};
    // The row travels in wParam; the structure only has to name the column and the text.
    item.iSubItem = subItem;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int InsertListItem(HWND list, int index, std::string_view text, LPARAM param, bool withParam) {
    std::wstring wide = WideFromEngine(text);
    LVITEMW item{};
    // Without LVIF_PARAM the list ignores lParam, although it is filled in below either way.
    item.mask = LVIF_TEXT | (withParam ? LVIF_PARAM : 0u);
    item.iItem = index;
    item.pszText = wide.data();
    item.lParam = param;
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// ---- The open dialog

std::optional<std::string> RunOpenDialog(const OpenDialogRequest& request) {
    const std::wstring filter = WideFromEngine(request.filter);
    const std::wstring extension = WideFromEngine(request.defaultExtension);
    const std::wstring folder = WideFromEngine(request.initialFolder);
    // The dialog reads this buffer as the initial file name, so the zeros make it start with none.
    std::vector<wchar_t> file(kOpenDialogBuffer, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request.owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    // The view ends at the first zero, leaving out the unused rest of the buffer.
    return EngineFromWide(std::wstring_view(file.data()));
}

}  // namespace tarnel::win32
