/*
 * Formats an unsigned number as decimal text with grouped digits.
 */
#include "verify/entry_text.h"

namespace tarnel {

std::string FormatThousands(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Without i > 0, 123 would become .123.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace tarnel
