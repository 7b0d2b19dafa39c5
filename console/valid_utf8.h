// The program's own texts on a UTF-8 terminal.
#pragma once

#include <string>

namespace tarnel::console {

// `text` with every byte that is not part of a valid UTF-8 sequence taken as a character of the
// Western code page (ISO 8859-1) and written in UTF-8: the engine's message rows carry such
// bytes (the acute accents 0xB4 around a name in the known-good store's error rows).
std::string ValidUtf8(const std::string& text);

}  // namespace tarnel::console
