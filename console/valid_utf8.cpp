/*
 * Copies valid UTF-8 sequences whole and re-encodes each remaining byte as a two-byte character,
 * so the result can be longer than the input.
 */
#include "console/valid_utf8.h"

#include "platform/utf8.h"

namespace tarnel::console {

namespace {

// The length of the valid UTF-8 sequence at text[at], 0 when none starts there.
size_t SequenceLength(const std::string& text, size_t at) {
    const Utf8Sequence sequence = ReadUtf8Sequence(text, at);
    // An encoded surrogate counts as invalid, so its bytes are converted one by one.
    return sequence.valid && !IsSurrogate(sequence.codePoint) ? sequence.length : 0;
}

}  // namespace

std::string ValidUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        if (length > 0) {
            valid.append(text, at, length);
            at += length;
            continue;
        }
        // Only one byte is consumed, so a valid sequence right after it is still found. For
        // example, 0xE9 becomes 0xC3 0xA9.
        const auto byte = static_cast<unsigned char>(text[at++]);
        valid += static_cast<char>(0xC0 | (byte >> 6));
        valid += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return valid;
}

}  // namespace tarnel::console
