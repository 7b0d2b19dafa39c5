/*
 * Turns marked text files into UTF-8 and checks or appends UTF-8. TextDecoder::Feed gathers bytes
 * in head_ until no mark can still match, then Decide fixes the form and sends the bytes behind
 * the mark through Feed again. UTF-16 goes on through FeedUtf16, which pairs bytes, and PutUnit,
 * which pairs surrogates; both keep an unfinished half in a member between calls. Finish must come
 * last, since it settles whatever is still held.
 */
#include "core/unicode_text.h"

#include "platform/utf8.h"

namespace tarnel {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsHigh(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

TextForm FormOf(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") return TextForm::Utf8;
    if (head.substr(0, 2) == "\xFF\xFE") return TextForm::Utf16Le;
    if (head.substr(0, 2) == "\xFE\xFF") return TextForm::Utf16Be;
    return TextForm::Unmarked;
}

size_t MarkSize(TextForm form) {
    switch (form) {
        case TextForm::Utf8:
            return 3;
        case TextForm::Utf16Le:
        case TextForm::Utf16Be:
            return 2;
        case TextForm::Unmarked:
            break;
    }
    return 0;
}

// True while `head` could still grow into a byte-order mark.
bool CouldBeMark(std::string_view head) {
    const std::string_view marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (const std::string_view mark : marks) {
        // A whole mark no longer counts, as nothing more is needed to decide; an empty head does,
        // so feeding no bytes decides nothing.
        if (head.size() < mark.size() && mark.substr(0, head.size()) == head) return true;
    }
    return false;
}

}  // namespace

void AppendUtf8(uint32_t c, std::string& out) {
    AppendUtf8Bytes(IsSurrogate(c) || c > 0x10FFFF ? kReplacement : c, out);
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = ReadUtf8Sequence(bytes, at);
        if (!sequence.valid || IsSurrogate(sequence.codePoint)) return false;
        at += sequence.length;
    }
    return true;
}

bool HasNonAscii(std::string_view bytes) {
    for (const char b : bytes) {
        if (static_cast<uint8_t>(b) >= 0x80) return true;
    }
    return false;
}

void TextDecoder::Feed(std::string_view bytes, std::string& out) {
    if (!decided_) {
        head_.append(bytes);
        if (CouldBeMark(head_)) return;
        Decide(out);
        return;
    }
    if (form_ == TextForm::Utf16Le || form_ == TextForm::Utf16Be) {
        FeedUtf16(bytes, out);
    } else {
        out.append(bytes);
    }
}

void TextDecoder::Finish(std::string& out) {
    // A file that ends inside a possible mark, such as the single byte EF, is settled here and
    // comes out as unmarked bytes.
    if (!decided_) Decide(out);
    if (oddByte_ >= 0) AppendUtf8(kReplacement, out);
    if (highSurrogate_ != 0) AppendUtf8(kReplacement, out);
    oddByte_ = -1;
    highSurrogate_ = 0;
}

void TextDecoder::Decide(std::string& out) {
    // Set before the Feed below, which would otherwise gather the bytes again and call Decide
    // without end.
    decided_ = true;
    form_ = FormOf(head_);
    std::string rest = head_.substr(MarkSize(form_));
    head_.clear();
    Feed(rest, out);
}

void TextDecoder::FeedUtf16(std::string_view bytes, std::string& out) {
    for (const char b : bytes) {
        const auto byte = static_cast<uint8_t>(b);
        if (oddByte_ < 0) {
            oddByte_ = byte;
            continue;
        }
        const auto first = static_cast<uint16_t>(oddByte_);
        oddByte_ = -1;
        PutUnit(form_ == TextForm::Utf16Le ? static_cast<uint16_t>(first | (byte << 8))
                                           : static_cast<uint16_t>((first << 8) | byte),
                out);
    }
}

void TextDecoder::PutUnit(uint16_t unit, std::string& out) {
    if (highSurrogate_ != 0) {
        const uint16_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (IsLow(unit)) {
            // For D83D DE00 the halves give 0x3D << 10 = 0xF400 and 0x200, so the result is
            // 0x10000 + 0xF600 = U+1F600.
            AppendUtf8(0x10000 + ((static_cast<uint32_t>(high - 0xD800) << 10) | (unit - 0xDC00u)), out);
            return;
        }
        // The unit that failed to complete the pair is not lost: it is handled below and may
        // itself be a high surrogate that starts a new pair.
        AppendUtf8(kReplacement, out);
    }
    if (IsHigh(unit)) {
        highSurrogate_ = unit;
    } else {
        AppendUtf8(unit, out);  // a lone low surrogate becomes U+FFFD there
    }
}

}  // namespace tarnel
