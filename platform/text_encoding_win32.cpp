// Windows: the engine holds text as UTF-8; the ANSI code page is reached through UTF-16.
#include <windows.h>

#include <climits>

#include "platform/text_encoding.h"
#include "platform/wide_text_win32.h"
#include "platform/wtf8.h"

namespace tarnel {

bool UnicodeTextCarries(std::string_view text) { return !HoldsLoneSurrogate(text); }

std::optional<std::string> CodePageTextFromEngine(std::string_view text) {
    // A lone surrogate has no exact form in the code page, so such text is refused before any
    // conversion.
    if (!UnicodeTextCarries(text)) return std::nullopt;
    return AnsiFromWide(WideFromEngine(text));
}

std::string EngineTextFromCodePage(std::string_view bytes) { return EngineFromWide(WideFromAnsi(bytes)); }

bool BomlessTextUsesAnsiCodePage() { return true; }

bool IsValidAnsiText(std::string_view bytes) {
    // MultiByteToWideChar fails on a length of 0, so empty text is accepted beforehand.
    if (bytes.empty()) return true;
    if (bytes.size() > INT_MAX) return false;
    // Without an output buffer the call only counts; MB_ERR_INVALID_CHARS makes it return 0 for
    // invalid bytes.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                               nullptr, 0) > 0;
}

}  // namespace tarnel
