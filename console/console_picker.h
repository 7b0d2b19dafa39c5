// Picking lines on a terminal, the console's file picker: the lines are listed with numbers,
// then one selection line is read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verify/picker_items.h"

namespace tarnel::console {

// Reads a selection of items 1 to `count`: numbers and ranges separated by commas or blanks
// ("1-3,5", "2 4"). One flag per item, true for the chosen ones; nullopt with `problem` set
// when the text is not such a selection (an unknown word, a number out of range, a range
// running backwards). Cost: linear in the text and `count`.
std::optional<std::vector<bool>> ParseSelection(std::string_view text, size_t count, std::string* problem);

// The picker over a text of lines (each ending in CR LF or LF): writes the lines numbered to
// `out` (each as `shows` says),
// then reads a selection line from `in`. An empty line keeps every line; "q" or the end of the
// input (or a read error) cancels; a line that is not a selection is reported and asked for
// again. `beforeRead`, when given, runs before each read and cancels by returning false: the
// console waits there for a line or a Ctrl-C. Returns the chosen lines unchanged, in input
// order, each followed by CR LF, or an empty text on cancel. An empty input gives an empty text
// and reads nothing.
std::string PickLinesOnConsole(const std::string& lines, PickerItems shows, std::FILE* in, std::FILE* out,
                               const std::function<bool()>& beforeRead = {});

}  // namespace tarnel::console
