// Windows: the engine holds names in the ANSI code page; Unicode text goes through UTF-16.
#include <windows.h>

#include <climits>

#include "platform/text_encoding.h"
#include "platform/wide_text_win32.h"
#include "platform/wtf8.h"

namespace tarnel {

std::string EngineTextFromUtf8(std::string_view utf8) { return EngineFromWide(WideFromUtf8(utf8)); }

// The engine's text is the ANSI code page itself.
std::optional<std::string> CodePageTextFromEngine(std::string_view text) { return std::string(text); }

std::string EngineTextFromCodePage(std::string_view bytes) { return std::string(bytes); }

bool UnicodeTextCarries(std::string_view text) { return !HoldsLoneSurrogate(text); }

bool BomlessTextUsesAnsiCodePage() { return true; }

bool IsValidAnsiText(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (bytes.size() > INT_MAX) return false;
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                               nullptr, 0) > 0;
}

}  // namespace tarnel
