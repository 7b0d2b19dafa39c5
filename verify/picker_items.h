// What each item of a picker shows of its line; the check host's picker and both front ends' pickers
// take it.
#pragma once

namespace tarnel {

// The whole line (the file names of a creation run), or the entry's name alone: the line without
// its last nine characters (a blank and the checksum).
enum class PickerItems { WholeLines, EntryNames };

}  // namespace tarnel
