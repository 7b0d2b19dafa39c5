#include "create/digest_list_text.h"

#include "core/checksum_list.h"
#include "core/text.h"

namespace tarnel {

std::string DigestListLine(const std::string& name, const std::string& hexDigits) {
    if (!NeedsEscape(name)) return AsciiLower(hexDigits) + "  " + name;
    return "\\" + AsciiLower(hexDigits) + "  " + EscapedListName(name);
}

std::string WithListExtension(const std::string& name, DigestKind kind) {
    if (name.empty()) return name;
    const std::string extension = DigestListExtension(kind);
    std::string base = name;
    const std::string lower = AsciiLower(base);
    if (lower.size() > extension.size() && lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
        return base;
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".sfv") == 0) base.resize(base.size() - 4);
    return base + extension;
}

std::optional<DigestKind> ListTypeKind(const std::string& word, bool* known) {
    const std::string lower = AsciiLower(word);
    if (known) *known = lower == "sfv";
    for (const DigestKind kind : kDigestKinds) {
        if (lower == AsciiLower(DigestTag(kind))) {
            if (known) *known = true;
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace tarnel
