/*
 * Converts engine text, UTF-16 and ANSI text into one another and rewrites long paths for the wide
 * file functions. Engine text goes through the conversions of platform/wtf8, while ANSI text goes
 * through the system's converters, called once for the length and once for the data. AnsiFromWide
 * checks its result by sending it back through WideFromAnsi. The functions share no state.
 */
#include "platform/wide_text_win32.h"

#include <windows.h>

#include <climits>

#include "platform/wtf8.h"

namespace tarnel {

namespace {

// Paths of this length and more go through the \\?\ form (CreateDirectoryW's own limit is
// MAX_PATH less room for an 8.3 name).
constexpr size_t kLongPath = MAX_PATH - 12;

// The system call counts in int and treats a zero length as an error, so empty and oversized input
// return early. Because the size is passed explicitly, no terminator is counted or written. A
// failed conversion also gives an empty string.
std::wstring WideFrom(UINT codePage, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

bool StartsWith(const std::wstring& text, std::wstring_view start) {
    return text.compare(0, start.size(), start) == 0;
}

// The separator is required: "C:name" is relative to the drive's current folder, so it does not
// count here.
bool IsDrivePath(const std::wstring& path) {
    return path.size() >= 3 &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
           path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

bool IsUncPath(const std::wstring& path) {
    return path.size() >= 3 && (path[0] == L'\\' || path[0] == L'/') &&
           (path[1] == L'\\' || path[1] == L'/') && path[2] != L'?' && path[2] != L'.';
}

std::wstring FullPath(const std::wstring& path) {
    DWORD size = static_cast<DWORD>(path.size() + MAX_PATH);
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::wstring full(size, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        if (length == 0) return path;
        // On success the returned length leaves out the terminator, so it is below `size`;
        // otherwise it is the size needed for the next attempt.
        if (length < size) {
            full.resize(length);
            return full;
        }
        size = length;  // too small: `length` includes the terminator
    }
    return path;
}

}  // namespace

// wchar_t is a UTF-16 code unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideFromEngine(std::string_view text) {
    const std::u16string utf16 = Utf16FromWtf8(text);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string EngineFromWide(std::wstring_view wide) {
    return Wtf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

std::wstring WideFromAnsi(std::string_view ansi) { return WideFrom(CP_ACP, ansi); }

std::optional<std::string> AnsiFromWide(std::wstring_view wide) {
    // Handled first because a length of 0 from the system call means failure below, while empty
    // text is a valid result.
    if (wide.empty()) return std::string();
    if (wide.size() > INT_MAX) return std::nullopt;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    // Exact only when it reads back as the same characters: a character without a form became '?'
    // or a look-alike.
    if (WideFromAnsi(text) != wide) return std::nullopt;
    return text;
}

std::string SystemErrorWords(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores its own buffer's address through the cast pointer.
    // IGNORE_INSERTS is needed because no arguments are passed for placeholders such as %1.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string words =
        length != 0 && buffer != nullptr ? EngineFromWide(std::wstring_view(buffer, length)) : "";
    if (buffer != nullptr) LocalFree(buffer);
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == ' ')) {
        words.pop_back();
    }
    return words;
}

std::wstring LongPathForm(const std::wstring& path) {
    if (path.size() < kLongPath) return path;
    if (IsDrivePath(path)) return L"\\\\?\\" + FullPath(path);
    // The two leading backslashes are dropped, so \\server\share becomes \\?\UNC\server\share.
    if (IsUncPath(path)) return L"\\\\?\\UNC\\" + FullPath(path).substr(2);
    return path;
}

std::wstring WithoutLongPathPrefix(const std::wstring& path) {
    // Tested before the shorter prefix, which would leave "UNC\server\share". The prefix has 8
    // characters; keeping its last backslash and adding one restores \\server\share.
    if (StartsWith(path, L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
    if (StartsWith(path, L"\\\\?\\")) return path.substr(4);
    return path;
}

}  // namespace tarnel
