// Unicode forms of text files: the byte-order marks, UTF-16 decoded to UTF-8, UTF-8 validity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel {

// How a text file is encoded, as its first bytes tell.
enum class TextForm {
    Unmarked,  // no byte-order mark: the platform's own form (see platform/text_encoding.h)
    Utf8,      // EF BB BF
    Utf16Le,   // FF FE
    Utf16Be,   // FE FF
};

// Turns the bytes of a text file, fed in blocks of any size, into its text: UTF-8 for a file with
// a byte-order mark (the mark left out), the bytes as they are for a file without one. A UTF-16
// code unit or surrogate pair may straddle blocks; an unpaired surrogate or a last odd byte
// becomes U+FFFD.
class TextDecoder {
public:
    // Appends the text of `bytes` to `out`.
    void Feed(std::string_view bytes, std::string& out);
    // At the end of the file: appends what was held back.
    void Finish(std::string& out);
    // Known once three bytes (or the whole file) were fed.
    TextForm form() const { return form_; }

private:
    void Decide(std::string& out);
    void FeedUtf16(std::string_view bytes, std::string& out);
    void PutUnit(uint16_t unit, std::string& out);

    bool decided_ = false;
    TextForm form_ = TextForm::Unmarked;
    std::string head_;            // the first bytes, until the form is known
    int oddByte_ = -1;            // the first byte of a UTF-16 unit cut by a block end
    uint16_t highSurrogate_ = 0;  // a high surrogate waiting for its low half
};

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or one above U+10FFFF).
void AppendUtf8(uint32_t codePoint, std::string& out);

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// True when `bytes` holds a byte of 0x80 or more.
bool HasNonAscii(std::string_view bytes);

}  // namespace tarnel
