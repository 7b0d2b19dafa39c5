// Reading ahead of the verifier: while it checks entry n of an SFV file, helper threads look up
// the files of the next entries and ask the system to read those the check will read, so a cold
// disk serves many small files at the speed it serves many requests at once. The verifier still
// looks up, opens and reads every file itself, in order: rows, counts, markers, renames, sounds
// and progress are what they would be without it.
//
// Bounds (ReadAhead): at most kItemsAhead entries past the verifier's, at most kBytesAhead bytes
// asked for and not yet reached, only files of at most kLargestFileAhead bytes (larger ones are
// only looked up). Nothing is begun while paused or after a halt, stop or skip. The verifier
// begins reading ahead only once its entries come slowly (SlowStart): on a warm cache it costs
// more than it saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/read_ahead.h"
#include "core/run_state.h"
#include "platform/file_system.h"

namespace tarnel {

class EntryPrefetch {
public:
    static constexpr size_t kItemsAhead = 64;
    static constexpr uint64_t kBytesAhead = uint64_t{128} << 20;
    // Larger files are left to the system's own reading ahead, which the verifier's reading in
    // order starts: asking for them ahead made a cold check of 100 files of 20 MiB slower (the
    // requests for the next files compete with the current file's).
    static constexpr uint64_t kLargestFileAhead = uint64_t{1} << 20;

    // The path entry i is looked up by; empty for an entry the check never looks up.
    using PathOf = std::function<std::string(size_t index)>;
    // Whether the check reads the file it found for entry i (not one it knows to be good).
    using WillRead = std::function<bool(size_t index, const DirEntry& found)>;

    // Both functions are called on the helper threads, for entries first + 1 to count - 1; the
    // verifier is at entry `first`.
    EntryPrefetch(size_t count, PathOf pathOf, WillRead willRead, const RunState& run, size_t first = 0);

    // The verifier is about to check entry `index`.
    void Reach(size_t index) { ahead_.Reach(index); }

private:
    void Fetch(size_t index, const ReadAhead::Grant& grant) const;

    const PathOf pathOf_;
    const WillRead willRead_;
    ReadAhead ahead_;  // last: its helpers use the members above
};

}  // namespace tarnel
