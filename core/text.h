// Byte-string helpers shared by every part of the engine. Text is UTF-8 on both builds (on POSIX
// the bytes of the names as the file system stores them), so a byte below 0x80 is always that
// ASCII character, never part of another; casing touches the ASCII letters only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// The text with its ASCII letters in lower case: the form for comparing texts without regard to
// case.
std::string CaseFolded(std::string_view text);

// Whole-string comparison without regard to letter case, as CaseFolded compares.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

// The form in which names compare as the file system compares them: case-folded where names that
// differ only in letter case name one file, the text itself where they name two.
std::string FileNameComparisonForm(std::string_view text);

// Index of the last backslash (or, with `orColon`, backslash or a colon that ends an element in
// the platform's syntax: any colon on Windows, the mapped drive's on POSIX) of a path; npos when
// there is none.
size_t LastSeparator(std::string_view path, bool orColon = false);

// The path up to and including its last backslash (empty when it has none).
std::string FolderOf(std::string_view path);
// The text after the last backslash or element-ending colon.
std::string LastElement(std::string_view path);

// The one line splitter of the SFV and picker texts, as a string list takes a text: a line ends
// at CR LF, LF or a lone CR; a line break at the very end does not start another line; empty
// lines inside count. "" gives no line, "\r\n" one empty line.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines handed to `take` one by one, without a copy of the text, until it returns false.
void ForEachLine(std::string_view text, const std::function<bool(std::string_view)>& take);
// Lines joined into one text, each followed by CR LF: SplitLines gives them back when none holds
// a CR or LF.
std::string JoinLines(const std::vector<std::string>& lines);

// "%8.8X": eight upper-case hexadecimal digits with leading zeros.
std::string Hex8(uint32_t value);

}  // namespace tarnel
