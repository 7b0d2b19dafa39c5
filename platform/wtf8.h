// UTF-16 and the engine's 8-bit form of it, without the system's help, on every platform.
//
// The 8-bit form is UTF-8 widened the one way Windows names need: a UTF-16 code unit of a
// surrogate without its pair (which a Windows file name may hold) is written as the three bytes
// UTF-8 would give its value (ED A0 80 to ED BF BF), and read back as that unit. So every name a
// folder listing gives comes back to the same name, and a name with such a unit is still checked,
// listed, marked and renamed; text files that must be valid UTF-8 leave such names out (the SFV
// writer reports them). Surrogate pairs are always written as the four bytes of their character.
#pragma once

#include <string>
#include <string_view>

namespace tarnel {

// UTF-16 to the 8-bit form above.
std::string Wtf8FromUtf16(std::u16string_view utf16);

// The 8-bit form (UTF-8 or the surrogate form above) to UTF-16. A byte that begins no valid
// sequence, or a sequence cut short, becomes U+FFFD (one for each maximal ill-formed part).
std::u16string Utf16FromWtf8(std::string_view text);

// True when `text` holds the three-byte form of a lone surrogate.
bool HoldsLoneSurrogate(std::string_view text);

}  // namespace tarnel
