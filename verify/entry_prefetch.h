// Reading ahead of the verifier: while it checks entry n of an SFV file, helper threads look up
// the files of the next entries and read those the check will read, checksumming each whole file,
// so a cold disk serves many files at the speed it serves many requests at once. The verifier
// takes a checksum computed ahead only when the file its own lookup finds is the file the helper
// read (the same stamp: on POSIX device, inode, size, last-write and change time, on Windows
// volume, file index, size and last-write time) and does everything else itself, in order: rows,
// counts, markers, renames, sounds and progress (the file's bytes are counted when the verifier
// takes its entry) are what they would be without it. A file a helper could not read to its end
// is read by the verifier.
//
// The helpers work from a plan fixed when the prefetch is made (Plan: the entries, their folder,
// the file system, the known-good keys as loaded), which they share with it and never change; what
// they read goes into slots of a state they share too, each by its own reference. The plan's
// known-good keys only say which files are worth reading: every verdict rests on the verifier's
// own lookup and record. Only a check that has helpers makes a prefetch.
//
// Bounds (ReadAhead): at most kItemsAhead entries past the verifier's, at most kBytesAhead bytes
// read and not yet reached, only files of at most kLargestFileAhead bytes (larger ones are only
// looked up), and one block buffer per helper. Nothing is begun while paused or after a halt, stop
// or skip, and a read ahead ends at its next block then; a file being read when the verifier
// reaches its entry is left to the verifier after the block in hand. Sizing needs no bounds: the
// helpers size the entries, in order and a batch at a time, whenever they have nothing to read.
//
// A helper may be held in a read that never returns (a device that has stopped answering) for an
// entry the check will not reach once it is stopped or skipped. Destroying the prefetch does not
// wait for it longer than ReadAhead::kHelperGrace: the check goes on, and the helper keeps only
// the shared plan and state alive until its read returns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/entry_list.h"
#include "core/read_ahead.h"
#include "core/run_state.h"
#include "platform/file_system.h"
#include "verify/known_good_keys.h"

namespace tarnel {

class EntryPrefetch {
public:
    static constexpr size_t kItemsAhead = 64;
    // Room for about a dozen files of 20 MiB at once (docs/architecture.md has the figures).
    static constexpr uint64_t kBytesAhead = uint64_t{256} << 20;
    static constexpr uint64_t kLargestFileAhead = uint64_t{32} << 20;
    // Files up to this size are also announced to the system before they are read
    // (FileSystem::Prefetch), so that its reading of them starts at once.
    static constexpr uint64_t kLargestFileAnnounced = uint64_t{1} << 20;

    // What the helpers work from: fixed once made.
    struct Plan {
        FileSystem& fs;                            // every look and read of the helpers goes through it
        std::string folder;                        // the SFV file's, ending in a backslash
        std::shared_ptr<const EntryList> entries;  // the entry lines checked, in order
        // With a known-good record: its keys as the check began, so that files it vouches for
        // are not read ahead. A hint only: the verifier decides by its own record.
        std::optional<KnownGoodKeys> knownGood;
    };

    enum class Start {
        Reading,  // read ahead at once
        // Size every entry's file first, into the run's BytesTotal (ListedSize, one lookup each,
        // the progress total the check would otherwise look up before its first entry), and read
        // ahead only from ReadFrom on.
        Sizing,
    };

    // `threads` helpers (at least one) work on the entries past `first`, the verifier's.
    EntryPrefetch(std::shared_ptr<const Plan> plan, RunState& run, size_t first, int threads, Start start);

    // The verifier is about to check entry `index`.
    void Reach(size_t index) { ahead_.Reach(index); }
    // Reading ahead begins with the entries past `index`, the verifier's (after Start::Sizing).
    void ReadFrom(size_t index) { ahead_.FetchFrom(index); }

    // After Reach(index): the checksum of entry `index`'s file when a helper read it whole and
    // `now` (the stamp of the verifier's own lookup) is the stamp of the file the helper read.
    std::optional<uint32_t> TakeCrc(size_t index, const FileStamp& now) const;
    // The same for an entry that expects a digest: its lower-case digits.
    std::optional<std::string> TakeDigest(size_t index, const FileStamp& now) const;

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
    // The plan and the slots, shared by the helpers.
    struct Shared {
        std::shared_ptr<const Plan> plan;
        std::array<ReadFile, kItemsAhead + 1> read;
    };

    static void Fetch(Shared& shared, size_t index, const ReadAhead::Grant& grant);
    static ReadAhead::SurveyInto SizingOf(Start start, const std::shared_ptr<const Plan>& plan,
                                          RunState& run);
    const ReadFile* ReadFor(size_t index, const FileStamp& now) const;

    const std::shared_ptr<Shared> shared_;
    ReadAhead ahead_;  // last: stops its helpers first when the prefetch goes
};

}  // namespace tarnel
