#include <windows.h>

#include <algorithm>

#include "platform/locale_sort.h"

namespace tarnel {

void SortIgnoreCaseByLocale(std::vector<std::string>& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                              b.data(), static_cast<int>(b.size())) == CSTR_LESS_THAN;
    });
}

}  // namespace tarnel
