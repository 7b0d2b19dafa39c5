// UTF-8 sequences, read and written in one place for every text form of the program: the engine's
// text, the Windows names' 8-bit form (platform/wtf8), sort keys and the console's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel {

struct Utf8Sequence {
    uint32_t codePoint = 0;  // when valid
    size_t length = 1;       // bytes taken: the sequence, or its maximal ill-formed part
    bool valid = false;
};

// The sequence that starts at text[at] (at < text.size()). A well-formed one (no overlong form,
// nothing past U+10FFFF) gives its code point and length; the three-byte form of a surrogate
// value counts as well-formed here, so each caller says whether it takes it (IsSurrogate). An
// ill-formed one gives the length of its maximal ill-formed part, at least 1.
Utf8Sequence ReadUtf8Sequence(std::string_view text, size_t at);

inline bool IsSurrogate(uint32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// Appends the UTF-8 bytes of a code point up to U+10FFFF (a surrogate value in its three-byte
// form).
void AppendUtf8Bytes(uint32_t codePoint, std::string& out);

}  // namespace tarnel
