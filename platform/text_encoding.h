// How text from files reaches the engine's own form of names.
//
// The engine holds text as UTF-8: on Windows converted from and to UTF-16 at the system's edge
// (platform/wtf8.h), on POSIX the bytes the file system uses (UTF-8 on every usual system). Text
// files without a byte-order mark are text in a code page of their own: on Windows the ANSI code
// page (GBK under code page 936), converted here; on POSIX the bytes, kept as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// Engine text in the code page of text files without a byte-order mark (Windows: the ANSI code
// page, GBK under code page 936), or nullopt when a character has no exact form there. POSIX:
// the bytes unchanged, always.
std::optional<std::string> CodePageTextFromEngine(std::string_view text);

// Text in that code page in the engine's form. POSIX: the bytes unchanged.
std::string EngineTextFromCodePage(std::string_view bytes);

// False when engine text holds what no Unicode text can carry: on Windows the form of a lone
// surrogate that a file name may hold (platform/wtf8.h). Always true on POSIX, where text files
// carry the bytes of names as they are.
bool UnicodeTextCarries(std::string_view text);

// True where text without a byte-order mark is read in an 8-bit code page of its own (Windows:
// the ANSI code page), so that UTF-8 without a mark has to be told apart from it.
bool BomlessTextUsesAnsiCodePage();

// True when `bytes` is valid text in the ANSI code page (every double-byte character whole and
// defined). Always true where BomlessTextUsesAnsiCodePage() is false.
bool IsValidAnsiText(std::string_view bytes);

}  // namespace tarnel
