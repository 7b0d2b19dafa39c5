/*
 * Sorts UTF-8 texts by precomputed collation keys. Each text is decoded to wide characters,
 * lower-cased and transformed once, so that a plain comparison of two keys gives the locale's
 * order. The sort moves indices, and the texts follow at the end.
 */
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <numeric>

#include "platform/locale_sort.h"
#include "platform/utf8.h"

namespace tarnel {

namespace {

locale_t UserCollateLocale() {
    static const locale_t locale = [] {
        // LC_CTYPE is needed beside LC_COLLATE because towlower_l takes its case rules from it. If
        // the first newlocale gives null, the "C" locale is used; the result is kept for the whole
        // process.
        constexpr int kMask = LC_COLLATE_MASK | LC_CTYPE_MASK;
        locale_t fromEnvironment = newlocale(kMask, "", static_cast<locale_t>(0));
        return fromEnvironment ? fromEnvironment : newlocale(kMask, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

// Private-use code points stand for bytes that are not valid UTF-8, so every text has a key.
constexpr wchar_t kStrayByteBase = 0xF700;

std::wstring DecodeUtf8(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = ReadUtf8Sequence(text, i);
        // ReadUtf8Sequence accepts encoded surrogates, so they are ruled out here. A stray byte
        // 0xE9 becomes 0xF7E9, and reading resumes at the very next byte.
        if (sequence.valid && !IsSurrogate(sequence.codePoint)) {
            wide.push_back(static_cast<wchar_t>(sequence.codePoint));
            i += sequence.length;
        } else {
            wide.push_back(static_cast<wchar_t>(kStrayByteBase + static_cast<unsigned char>(text[i])));
            ++i;
        }
    }
    return wide;
}

std::wstring SortKey(const std::string& text, locale_t locale) {
    std::wstring folded = DecodeUtf8(text);
    for (wchar_t& c : folded) c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
    // NUL ends a C string; it sorts before everything anyway.
    std::replace(folded.begin(), folded.end(), L'\0', L'\1');
    // The first call only measures; its count leaves out the terminator, hence the extra element
    // that is cut off again below.
    const size_t needed = wcsxfrm_l(nullptr, folded.c_str(), 0, locale);
    std::wstring key(needed + 1, L'\0');
    wcsxfrm_l(key.data(), folded.c_str(), key.size(), locale);
    key.resize(needed);
    return key;
}

}  // namespace

void SortIgnoreCaseByLocale(std::vector<std::string>& texts) {
    const locale_t locale = UserCollateLocale();
    std::vector<std::wstring> keys;
    keys.reserve(texts.size());
    for (const std::string& text : texts) keys.push_back(SortKey(text, locale));
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Equal keys keep their input order: "B", "a", "b" becomes "a", "B", "b".
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (const size_t index : order) sorted.push_back(std::move(texts[index]));
    texts = std::move(sorted);
}

}  // namespace tarnel
