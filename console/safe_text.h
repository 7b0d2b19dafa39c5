// Text that came from names (SFV lines, folder listings, the command line, typed answers) as the
// console writes it: no control character reaches the terminal or a script reading the rows raw.
//
// The form, for readable rows, --tsv fields and standard error alike: each byte below 0x20 and
// the byte 0x7F is written as "\xHH" (two upper-case hexadecimal digits: a tab is \x09, a line
// feed \x0A, ESC \x1B); a backslash that "x" and two hexadecimal digits follow is written as
// "\x5C", so the text reads back unambiguously; every other byte is written as it is. Names
// without control characters (the ordinary ones) come out unchanged, backslashes included.
#pragma once

#include <string>
#include <string_view>

namespace tarnel::console {

std::string SafeText(std::string_view text);

}  // namespace tarnel::console
