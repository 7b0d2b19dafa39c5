// The lines of an entry list as strings, for comparing what a reader kept with the lines meant.
#pragma once

#include <string>
#include <vector>

#include "core/entry_list.h"

namespace tarnel::test {

inline std::vector<std::string> LinesOf(const EntryList& list) { return {list.begin(), list.end()}; }

}  // namespace tarnel::test
