// Windows only: the engine's text (the ANSI code page) to and from UTF-16, and the form of a path
// that the wide file functions take at any length.
#pragma once

#include <string>
#include <string_view>

namespace tarnel {

// Engine text to UTF-16 (empty text gives an empty result).
std::wstring WideFromEngine(std::string_view text);
// UTF-16 to engine text; a character with no form in the code page becomes '?'.
std::string EngineFromWide(std::wstring_view wide);
// UTF-8 to UTF-16; an ill-formed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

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
