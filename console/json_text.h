// Text as a JSON string for the --json rows: the bytes of valid UTF-8 as their characters, and a
// byte that is not part of valid UTF-8 (a POSIX name need not be UTF-8) as the lone surrogate
// \udcXX of that byte XX, the form Python's "surrogateescape" gives and takes: a reader gets the
// exact bytes back (os.fsencode, or .encode("utf-8", "surrogateescape")). Quotes, backslashes,
// control characters, C1 controls and the bidirectional controls are written as JSON escapes, so
// a line is one line and shows nothing on a terminal that it does not hold.
#pragma once

#include <string>
#include <string_view>

namespace tarnel::console {

std::string JsonString(std::string_view bytes);

}  // namespace tarnel::console
