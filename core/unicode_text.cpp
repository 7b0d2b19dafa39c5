#include "core/unicode_text.h"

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
        if (head.size() < mark.size() && mark.substr(0, head.size()) == head) return true;
    }
    return false;
}

}  // namespace

void AppendUtf8(uint32_t c, std::string& out) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t more = 0;
        uint32_t c = 0;
        uint32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i <= more) return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += more + 1;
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
    if (!decided_) Decide(out);
    if (oddByte_ >= 0) AppendUtf8(kReplacement, out);
    if (highSurrogate_ != 0) AppendUtf8(kReplacement, out);
    oddByte_ = -1;
    highSurrogate_ = 0;
}

void TextDecoder::Decide(std::string& out) {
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
            AppendUtf8(0x10000 + ((static_cast<uint32_t>(high - 0xD800) << 10) | (unit - 0xDC00u)), out);
            return;
        }
        AppendUtf8(kReplacement, out);
    }
    if (IsHigh(unit)) {
        highSurrogate_ = unit;
    } else {
        AppendUtf8(unit, out);  // a lone low surrogate becomes U+FFFD there
    }
}

}  // namespace tarnel
