// Reading ahead of the verifier: while it checks entry n of an SFV file, helper threads look up
// the files of the next entries and read those the check will read, checksumming each whole file,
// so a cold disk serves many files at the speed it serves many requests at once. The verifier
// takes a checksum computed ahead only when the file its own lookup finds is the file the helper
// read (the same stamp: on POSIX device, inode, size, last-write and change time, on Windows
// volume, file index, size and last-write time) and does everything else itself, in order: rows, counts, markers, renames,
// sounds and progress (the file's bytes are counted when the verifier takes its entry) are what
// they would be without it. A file a helper could not read to its end is read by the verifier.
//
// Bounds (ReadAhead): at most kItemsAhead entries past the verifier's, at most kBytesAhead bytes
// read and not yet reached, only files of at most kLargestFileAhead bytes (larger ones are only
// looked up), and one block buffer per helper. Nothing is begun while paused or after a halt, stop
// or skip, and a read ahead ends at its next block then; a file being read when the verifier
// reaches its entry is left to the verifier after the block in hand. The verifier begins reading
// ahead only once its entries come slowly (SlowStart): on a warm cache it costs more than it saves.
//
// A helper may be held in a read that never returns (a device that has stopped answering) for an
// entry the check will not reach once it is stopped or skipped. End does not wait for it: the
// check goes on, and the prefetch is kept until its helpers have ended.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

#include "core/read_ahead.h"
#include "core/run_state.h"
#include "platform/digest.h"
#include "platform/file_system.h"

namespace tarnel {

class EntryPrefetch {
public:
    static constexpr size_t kItemsAhead = 64;
    // Room for about a dozen files of 20 MiB at once: with 128 MiB a cold check of 100 of them
    // took 0.66 s against 0.61 s, 16 cats at once 0.56 s.
    static constexpr uint64_t kBytesAhead = uint64_t{256} << 20;
    static constexpr uint64_t kLargestFileAhead = uint64_t{32} << 20;
    // Files up to this size are also announced to the system before they are read
    // (FileSystem::Prefetch), so that its reading of them starts at once.
    static constexpr uint64_t kLargestFileAnnounced = uint64_t{1} << 20;

    // The path entry i is looked up by; empty for an entry the check never looks up.
    using PathOf = std::function<std::string(size_t index)>;
    // Whether the check reads the file a lookup found for entry i (not one it knows to be good).
    using WillRead = std::function<bool(size_t index, const DirEntry& found)>;
    // The digest entry i expects; empty for CRC-32 (and when no function is given).
    using DigestOf = std::function<std::optional<DigestKind>(size_t index)>;

    // The functions are called on the helper threads, for entries first + 1 to count - 1; the
    // verifier is at entry `first`. `threads` helpers read ahead (none: only the bounds are kept).
    EntryPrefetch(size_t count, PathOf pathOf, WillRead willRead, const RunState& run, size_t first = 0,
                  int threads = ReadAheadThreads(), DigestOf digestOf = {});

    // The verifier is about to check entry `index`.
    void Reach(size_t index) { ahead_.Reach(index); }

    // After Reach(index): the checksum of entry `index`'s file when a helper read it whole and
    // `now` (the stamp of the verifier's own lookup) is the stamp of the file the helper read.
    std::optional<uint32_t> TakeCrc(size_t index, const FileStamp& now);
    // The same for an entry that expects a digest: its lower-case digits.
    std::optional<std::string> TakeDigest(size_t index, const FileStamp& now);

    // Ends reading ahead: the two functions are not called again, and the helpers end after the
    // step each is in. A prefetch whose helpers have not all ended within kHelperGrace is kept
    // (never destroyed while one runs) and freed by a later End once they have, so a helper held
    // in a read that does not return keeps neither the check nor the program's end waiting.
    static void End(std::unique_ptr<EntryPrefetch> prefetch);
    static constexpr std::chrono::milliseconds kHelperGrace{250};

private:
    // A file read whole, for entry `index`. Written by the helper during its fetch and read by
    // the verifier after Reach(index), which orders the two; the slot of entry i is i modulo
    // the number of slots, and no two entries of one slot are ever within the bounds at once.
    struct ReadFile {
        size_t index = ~size_t{0};
        FileStamp stamp;  // of the file read, from its open handle
        uint32_t crc = 0;
        std::string digest;  // for an entry that expects one
    };

    void Fetch(size_t index, const ReadAhead::Grant& grant);
    const ReadFile* ReadFor(size_t index, const FileStamp& now) const;

    const PathOf pathOf_;
    const WillRead willRead_;
    const DigestOf digestOf_;
    // Held shared around each call of the two functions; End sets ownerGone_ under it.
    std::shared_mutex owner_;
    bool ownerGone_ = false;
    std::array<ReadFile, kItemsAhead + 1> read_;
    ReadAhead ahead_;  // last: its helpers use the members above
};

}  // namespace tarnel
