/*
 * Sorts texts by the user's locale through an index list: the UTF-16 forms stay in place while the
 * indices are ordered, and the original texts are then moved into that order.
 */
#include <windows.h>

#include <algorithm>
#include <numeric>

#include "platform/locale_sort.h"
#include "platform/wide_text_win32.h"

namespace tarnel {

void SortIgnoreCaseByLocale(std::vector<std::string>& texts) {
    // Each text is turned into UTF-16 once, not at every comparison.
    std::vector<std::wstring> wide;
    wide.reserve(texts.size());
    for (const std::string& text : texts) wide.push_back(WideFromEngine(text));
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Only CSTR_LESS_THAN counts as smaller; equal texts compare false both ways, and the stable
    // sort keeps their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wide[a].data(),
                              static_cast<int>(wide[a].size()), wide[b].data(),
                              static_cast<int>(wide[b].size())) == CSTR_LESS_THAN;
    });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (const size_t index : order) sorted.push_back(std::move(texts[index]));
    texts = std::move(sorted);
}

}  // namespace tarnel
