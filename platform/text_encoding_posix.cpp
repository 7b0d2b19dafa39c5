// POSIX names are bytes as the file system stores them: text is never converted.
#include "platform/text_encoding.h"

namespace tarnel {

std::optional<std::string> CodePageTextFromEngine(std::string_view text) { return std::string(text); }

std::string EngineTextFromCodePage(std::string_view bytes) { return std::string(bytes); }

bool UnicodeTextCarries(std::string_view /*text*/) { return true; }

bool BomlessTextUsesAnsiCodePage() { return false; }

bool IsValidAnsiText(std::string_view /*bytes*/) { return true; }

}  // namespace tarnel
