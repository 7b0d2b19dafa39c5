// Text that came from names (SFV lines, folder listings, the command line, typed answers) as the
// console writes it: no control character reaches the terminal or a script reading the rows raw,
// and nothing that could move, forge or reverse what a row shows.
//
// The form, for readable rows, --tsv fields and standard error alike: each byte of these is
// written as "\xHH" (two upper-case hexadecimal digits):
//   - the C0 controls (bytes below 0x20) and DEL (0x7F): a tab is \x09, a line feed \x0A, ESC \x1B;
//   - the C1 controls U+0080 to U+009F, each byte of their UTF-8 form (U+009B is \xC2\x9B), and a
//     byte from 0x80 to 0x9F that is not part of a valid UTF-8 sequence (a raw 0x9B is \x9B), which
//     a terminal in an 8-bit code page takes as a C1 control;
//   - the bidirectional embeddings, overrides and isolates U+202A to U+202E and U+2066 to U+2069,
//     each byte of their UTF-8 form (U+202E is \xE2\x80\xAE).
// A backslash that "x" and two hexadecimal digits follow is written as "\x5C", so the text reads
// back unambiguously: every "\xHH" is the byte HH, every other byte is itself. Names without
// these characters (the ordinary ones) come out unchanged, backslashes included.
#pragma once

#include <string>
#include <string_view>

namespace tarnel::console {

std::string SafeText(std::string_view text);

}  // namespace tarnel::console
