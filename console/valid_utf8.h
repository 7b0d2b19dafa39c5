// The program's own texts on a UTF-8 terminal.
#pragma once

#include <string>

namespace tarnel::console {

// `text` with every byte that is not part of a valid UTF-8 sequence taken as a character of the
// Western code page (ISO 8859-1) and written in UTF-8: a name on a POSIX file system is bytes,
// which need not be UTF-8, and the rows and messages that carry it reach the terminal this way.
std::string ValidUtf8(const std::string& text);

}  // namespace tarnel::console
