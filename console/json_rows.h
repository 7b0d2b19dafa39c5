// The --json rows: one JSON object per line (JSON Lines), in the order of the check.
//
//   {"type":"file","name":N,"folder":F,"status":S,"size":B,"expected":E,"found":X,"reason":R}
//       a listed file. status: "good", "bad", "missing", "unreadable" (bad without a checksum:
//       no file, or not opened or read to its end; "reason" says why), "unlisted" (a file no
//       list names), "unfinished" (a halt cut its read short). size: bytes, null when missing;
//       expected: the checksum the line gives; found: the one the file's bytes gave, null when
//       they were not read (missing, unreadable, vouched for by the known-good record); reason:
//       null unless unreadable. name: as the list writes it; folder: the native folder, with its
//       slash. The files' objects come before their list's.
//   {"type":"list","path":P,"status":"complete"|"incomplete","total":n,"good":n,"bad":n,
//    "missing":n,"not_entries":n}
//       an SFV file's counts, and how many of its lines were neither comments nor entries.
//   {"type":"list","path":P,"status":"error","reason":R}
//       an SFV file that could not be read (R in the system's words).
//   {"type":"message","text":T}
//       a message of the program (a stopped run, a folder left out, a record not written).
//   {"type":"total","lists":n,"errors":n,"total":n,"good":n,"bad":n,"missing":n}
//       the last line: the SFV files counted, those that could not be read, and the sums.
// Every text is a JSON string as console/json_text.h writes it (non-UTF-8 bytes round-trip).
#pragma once

#include <cstdint>
#include <string>

#include "verify/check_host.h"

namespace tarnel::console {

// What the count and error rows of a command add up to.
struct RowTotals {
    uint64_t lists = 0;   // count rows
    uint64_t errors = 0;  // error rows
    uint64_t total = 0;
    uint64_t good = 0;
    uint64_t bad = 0;
    uint64_t missing = 0;

    void Add(const SfvRow& row);
};

// The object of a file or message row; empty for the row that ends an SFV file's rows.
std::string JsonFileRow(const FileRow& row);
// The object of a count row (with `notEntries`), of an error row (with `reason`) or a message.
std::string JsonSfvRow(const SfvRow& row, const std::string& reason, uint64_t notEntries);
std::string JsonTotal(const RowTotals& totals);

}  // namespace tarnel::console
