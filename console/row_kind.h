// What a result row is, told from the texts the verifier gives it: the verdict of a listed file
// (the status word), a message of the program, the end of an SFV file's rows, and for the SFV
// rows a count, an error row or a message. The console colours, filters and names rows by it.
#pragma once

#include "verify/check_host.h"

namespace tarnel::console {

enum class FileRowKind {
    Good,
    Bad,         // read, and its checksum differs
    Unreadable,  // bad without a checksum: no file, or not opened or read to its end
    Missing,
    Unlisted,    // a file of the folder tree that no list names (never counted)
    Unfinished,  // a read a halt cut short: no verdict
    Message,     // a text of the program (a left-out folder, a stop)
    End,         // the empty row after an SFV file's rows
};

enum class SfvRowKind {
    Counts,   // total, good, bad and missing as numbers
    Error,    // the SFV file could not be read (or was in use)
    Message,  // a text of the program (a record that could not be written)
};

FileRowKind KindOf(const FileRow& row);
SfvRowKind KindOf(const SfvRow& row);

}  // namespace tarnel::console
