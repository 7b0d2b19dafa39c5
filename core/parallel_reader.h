// Reads a long file's blocks ahead on the calling thread and a helper thread at once.
//
// Block i is the `blockSize` bytes from `start + i * blockSize`. Whichever thread is free claims
// the next block, reads it with ReadAt into a buffer of its own and computes that block's CRC-32
// register (from 0) on the core that copied it: both threads copy out of the page cache at the
// same time and no file data passes between them. Each result goes into a slot of a window; the
// caller takes the results in file order and joins them with `Crc32ShiftBy`. Claims stay within
// the window, so reading runs at most `kWindow` blocks ahead of what the caller has taken. While
// the run is paused no block is claimed ahead: the helper sleeps until the pause ends (or the
// reader stops), and a caller waiting for its next block reads only that block.
//
// The caller never sleeps while it waits: it reads blocks ahead itself, and when the block it
// needs next has been held by the helper for a while (its processor was taken away), it reads that
// block itself and the helper's late result is dropped. So the caller is never much slower than
// reading alone, however the helper fares.
//
// Only full blocks come out. The first block that is not full (the end of the file, a read
// error) ends the reading ahead: Next returns nullopt and NextOffset says where the caller's own
// plain reads go on, so the caller meets the end of the file and any read error itself.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/crc32/crc32.h"
#include "core/run_state.h"
#include "platform/file_system.h"

namespace tarnel {

class ParallelReader {
public:
    static constexpr uint32_t kWindow = 256;

    // `ownBuffer` holds at least `blockSize` bytes and is used by the calling thread; `run` says
    // when the run is paused.
    ParallelReader(OpenFile& file, uint64_t start, size_t blockSize, uint8_t* ownBuffer, Crc32Kernel kernel,
                   const RunState& run);
    ~ParallelReader();  // stops the helper after the block it is reading, if any
    ParallelReader(const ParallelReader&) = delete;
    ParallelReader& operator=(const ParallelReader&) = delete;

    // The register of the next block when it is a full one; nullopt otherwise (and from then on).
    std::optional<uint32_t> Next();
    // The offset of the first block Next has not returned.
    uint64_t NextOffset() const { return start_ + taken_.load() * blockSize_; }

private:
    // A slot's state: the index of the block it is for, times four, plus its stage.
    enum Stage : uint64_t { kClaimed, kWriting, kPublished, kTakenBack };
    static uint64_t StateOf(uint64_t index, Stage stage) { return index * 4 + stage; }

    struct Slot {
        std::atomic<uint64_t> state{~uint64_t{0}};
        uint32_t reg = 0;
        bool full = false;
    };
    struct Result {
        uint32_t reg = 0;
        bool full = false;
    };

    // Claims the next block when its index is below `end`, reads and checksums it and publishes
    // the result; false when no block may be claimed now (the window is full, reading has ended
    // or is stopping).
    bool WorkOneBlock(uint8_t* buffer, uint64_t end);
    Result ReadBlock(uint64_t index, uint8_t* buffer);
    // The caller's wait for block `index`, working meanwhile; the block's result.
    Result AwaitBlock(uint64_t index);
    void WakeHelperIfDue(uint64_t taken);
    void HelperLoop();
    void AwaitRoom();

    OpenFile& file_;
    const uint64_t start_;
    const size_t blockSize_;
    uint8_t* const ownBuffer_;
    const Crc32Kernel kernel_;
    const RunState& run_;
    std::unique_ptr<uint8_t[]> helperBuffer_;
    std::array<Slot, kWindow> slots_;

    std::atomic<uint64_t> next_{0};   // the next block to claim
    std::atomic<uint64_t> taken_{0};  // blocks the caller has taken
    std::atomic<bool> ended_{false};  // a block that is not full was read: claim no further
    std::atomic<bool> stop_{false};
    bool finished_ = false;  // Next has returned nullopt
    std::atomic<bool> helperWaiting_{false};
    std::atomic<uint64_t> wakeHelperAt_{0};  // the taken count that wakes the waiting helper
    std::mutex mutex_;
    std::condition_variable helperWake_;
    std::thread helper_;
};

}  // namespace tarnel
