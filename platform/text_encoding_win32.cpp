// Windows: the engine holds names in the ANSI code page; Unicode text goes through UTF-16.
#include <windows.h>

#include <climits>

#include "platform/text_encoding.h"

namespace tarnel {

namespace {

std::wstring WideFrom(UINT codePage, DWORD flags, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

std::string AnsiFrom(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

std::string EngineTextFromUtf8(std::string_view utf8) { return AnsiFrom(WideFrom(CP_UTF8, 0, utf8)); }

bool BomlessTextUsesAnsiCodePage() { return true; }

bool IsValidAnsiText(std::string_view bytes) {
    return bytes.empty() || !WideFrom(CP_ACP, MB_ERR_INVALID_CHARS, bytes).empty();
}

}  // namespace tarnel
