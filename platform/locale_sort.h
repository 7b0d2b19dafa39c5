// Sorting texts the way the user's locale orders them, without regard to letter case.
//
// Windows: CompareStringW of the user's default locale with NORM_IGNORECASE. POSIX: the texts
// (UTF-8, the code page there; a byte that is not part of a valid sequence stands for itself)
// are lower-cased and compared by the LC_COLLATE locale the environment names. Texts that compare
// equal keep their order, so the result does not depend on the sorting algorithm.
#pragma once

#include <string>
#include <vector>

namespace tarnel {

void SortIgnoreCaseByLocale(std::vector<std::string>& texts);

}  // namespace tarnel
