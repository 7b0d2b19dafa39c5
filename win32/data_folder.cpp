#include "win32/data_folder.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "platform/file_system.h"
#include "platform/wide_text_win32.h"
#include "settings/settings.h"
#include "win32/window_basics.h"

namespace tarnel::win32 {

namespace {

// Whether a new file can be made in `folder`: a probe created new and deleted on its close.
bool FolderCanBeWritten(const std::string& folder) {
    const std::wstring probe =
        WidePath(folder + "~tarnel-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp");
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(file);
    return true;
}

// "%APPDATA%\Tarnel\", made when missing; empty when the user has no such folder.
std::string UserDataFolder() {
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        return std::string();
    }
    const std::wstring folder = std::wstring(appData) + L"\\Tarnel";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
    return EngineFromWide(folder) + "\\";
}

}  // namespace

DataFolder FindDataFolder() {
    const std::string beside = ExecutableFolder();
    if (FileExists(beside + kSettingsFileName) || FolderCanBeWritten(beside)) return {true, beside};
    const std::string user = UserDataFolder();
    if (user.empty()) return {true, beside};
    return {false, user};
}

}  // namespace tarnel::win32
