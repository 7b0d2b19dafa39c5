// The form in which the program's own text files hold engine text: the known-good records, the
// values of the settings file and the path a second start forwards (and, with its included text
// kept apart, a created SFV file: create/sfv_text.h).
//
// Text whose every character has a form in the code page of unmarked text (Windows: the ANSI code
// page) is written in it, byte for byte as a build that knew only the code page wrote it; other
// text is written as UTF-8 after a UTF-8 byte-order mark, which such a build reads as text that
// names nothing it knows. On POSIX the code page is the bytes themselves, so text is written as it
// is. Reading takes both forms (and UTF-16 after its mark).
#pragma once

#include <string>
#include <string_view>

namespace tarnel {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Engine text as a text file holds it (above).
std::string TextFileBytes(std::string_view engineText);

// The bytes of a text file (or value) in the engine's form: after a byte-order mark as that
// Unicode form, otherwise as text in the code page.
std::string EngineTextOfTextFile(std::string_view bytes);

}  // namespace tarnel
