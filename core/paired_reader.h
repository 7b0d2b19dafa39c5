// Reads a file and checksums its blocks on two threads, keeping the reads in file order.
//
// The calling thread takes the even blocks and a helper thread the odd ones; each thread reads
// its block (the two take turns, so the reads on the one handle are the same sequence a single
// reader would make), then computes the CRC-32 register of that block alone while the other
// thread reads the next. Every byte is checksummed on the core that copied it, and copying out of
// the page cache, the slower half of the work, runs back to back. The caller gets the blocks in
// file order and joins their registers with `Crc32Shift`.
//
// Each thread reads at most one block beyond the one the caller last asked for.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/crc32/crc32.h"
#include "core/waitable_counter.h"
#include "platform/file_system.h"

namespace tarnel {

class PairedReader {
public:
    struct Block {
        std::optional<size_t> size;  // nullopt: the read failed with `error`
        IoError error;
        uint32_t reg = 0;  // raw CRC-32 register of this block alone, started from 0
    };

    // `ownBuffer` holds at least `blockSize` bytes and is used by the calling thread.
    PairedReader(OpenFile& file, size_t blockSize, uint8_t* ownBuffer, Crc32Kernel kernel);
    ~PairedReader();  // stops the helper after the read it is in, if any
    PairedReader(const PairedReader&) = delete;
    PairedReader& operator=(const PairedReader&) = delete;

    // The next block in file order. Not to be called again after a block of size 0 or a failed
    // read, nor after Finish.
    Block Next();

    // Stops the helper and returns, in file order, the blocks already read but not yet
    // returned by Next; the caller goes on reading the file itself after them.
    std::vector<Block> Finish();

private:
    // Reads block `index` into `buffer` once it is this thread's turn; false when the file has
    // ended or the reader is stopping.
    bool ReadInTurn(uint32_t index, uint8_t* buffer, Block& block);
    void Checksum(const uint8_t* buffer, Block& block) const;
    void HelperLoop();

    OpenFile& file_;
    const size_t blockSize_;
    uint8_t* const ownBuffer_;
    const Crc32Kernel kernel_;
    std::unique_ptr<uint8_t[]> helperBuffer_;

    uint32_t next_ = 0;               // the caller's next block
    uint32_t takenOdd_ = 0;           // odd blocks Next has returned
    WaitableCounter turn_{0};         // the block whose read may start
    std::atomic<bool> ended_{false};  // a read returned 0 bytes or failed
    std::atomic<bool> stop_{false};
    std::optional<Block> pending_;   // the caller's even block, read ahead of the odd one
    Block helperBlock_;              // the helper's latest odd block
    WaitableCounter helperDone_{0};  // odd blocks the helper has finished
    WaitableCounter taken_{0};       // odd blocks the caller has taken
    std::thread helper_;
};

}  // namespace tarnel
