// Windows only: the engine's text (UTF-8, with the form of platform/wtf8.h for a lone surrogate)
// to and from UTF-16, the ANSI code page at the edges of the formats that keep it, and the form of
// a path that the wide file functions take at any length.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// Engine text to UTF-16: every name EngineFromWide gave comes back as it was; a byte that begins
// no sequence becomes U+FFFD.
std::wstring WideFromEngine(std::string_view text);
// UTF-16 to engine text; nothing is lost, a lone surrogate included.
std::string EngineFromWide(std::wstring_view wide);

// Text in the ANSI code page to UTF-16.
std::wstring WideFromAnsi(std::string_view ansi);
// UTF-16 in the ANSI code page, or nullopt when a character has no exact form there (no
// "best fit" stand-in is taken: the text must read back as itself).
std::optional<std::string> AnsiFromWide(std::wstring_view wide);

// The system's words for an error code (FormatMessageW) in engine text, without the line break
// and blanks at their end; empty when the system has none.
std::string SystemErrorWords(unsigned long code);

// A path the wide file functions open at any length. A path shorter than the classic limit is
// handed on as it is. A longer absolute one (a drive path or \\server\share\...) is first made
// full the way the file functions do it for short paths ('/' becomes '\', "." elements go,
// blanks and dots at element ends are dropped) and then written in the \\?\ form, which skips
// the limit; a relative one is handed on as it is.
std::wstring LongPathForm(const std::wstring& path);

// The \\?\ (or \\?\UNC\) prefix taken off again, for paths handed back to callers.
std::wstring WithoutLongPathPrefix(const std::wstring& path);

// Engine path to the form the wide file functions take.
inline std::wstring WidePath(const std::string& path) { return LongPathForm(WideFromEngine(path)); }

}  // namespace tarnel
