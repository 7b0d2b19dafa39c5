// How text from files reaches the engine's own form of names.
//
// The engine holds names in the platform's native byte form: on Windows the ANSI code page, on
// POSIX the bytes the file system uses (UTF-8 on every usual system). Text that a file marks as
// Unicode (a UTF-8 or UTF-16 byte-order mark) is turned into that form here; text without a mark
// is taken as the platform takes it today.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// UTF-8 text in the engine's form. On Windows each character that has no form in the ANSI code
// page becomes '?' (a name holding it then matches no file); on POSIX the bytes stay as they are.
std::string EngineTextFromUtf8(std::string_view utf8);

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
