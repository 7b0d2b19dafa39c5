#include "core/file_crc32.h"

#include <chrono>
#include <deque>
#include <memory>

#include "core/crc32/crc32.h"
#include "core/paired_reader.h"
#include "platform/file_system.h"

namespace tarnel {

namespace {

constexpr size_t kWideBlock = 65536;
constexpr size_t kHalvesBlock = 65535;
// Files longer than this many blocks are read and checksummed on two threads; shorter ones are
// not worth starting the second for.
constexpr int kBlocksBeforePairing = 16;
// Pairing pays only while both threads get a processor. Every this many blocks its speed is
// compared with the single thread's over the first blocks; when it is slower (a busy machine),
// the rest of the file is read by the calling thread alone.
constexpr int kPairingReviewBlocks = 64;

using Clock = std::chrono::steady_clock;

// Joins a block's own register (computed from 0) onto the register of the bytes before it.
uint32_t JoinBlock(uint32_t reg, const PairedReader::Block& block, size_t blockSize,
                   uint32_t fullBlockShift) {
    if (!block.size || *block.size == 0) return reg;
    const uint32_t shift = *block.size == blockSize ? fullBlockShift : Crc32ShiftFactor(*block.size);
    return Crc32ShiftBy(reg, shift) ^ block.reg;
}

// The shared read loop: `buffer` holds at least `blockSize` bytes.
FileCrcResult ReadAndSum(OpenFile& file, uint8_t* buffer, size_t blockSize, bool countBytes, RunState& run,
                         const BlockHook& betweenBlocks) {
    const Crc32Kernel kernel = FastestCrc32Kernel();
    FileCrcResult result;
    uint32_t reg = 0xFFFFFFFFu;
    std::optional<PairedReader> paired;
    std::deque<PairedReader::Block> carried;  // read ahead when pairing stopped
    uint32_t fullBlockShift = 0;  // worked out when pairing starts: most files never need it
    const Clock::time_point start = Clock::now();
    Clock::duration singleTime{};  // the first blocks, read by this thread alone
    Clock::time_point reviewStart;
    for (;;) {
        IoError error;
        std::optional<size_t> got;
        if (paired || !carried.empty()) {
            PairedReader::Block block = paired ? paired->Next() : std::move(carried.front());
            if (!paired) carried.pop_front();
            got = block.size;
            error = block.error;
            reg = JoinBlock(reg, block, blockSize, fullBlockShift);
        } else {
            got = file.Read(buffer, blockSize, &error);
            if (got && *got > 0) reg = kernel(reg, buffer, *got);
        }
        ++result.reads;
        if (!got) {
            result.outcome = CrcOutcome::ReadError;
            result.errorText = error.text;
            return result;
        }
        const size_t n = *got;
        result.bytesRead += n;
        if (countBytes) run.BytesDone += n;
        if (betweenBlocks) betweenBlocks();
        run.WaitWhilePaused();
        if (n == 0) break;
        if (run.HaltFlag.load()) {
            result.outcome = CrcOutcome::Halted;
            result.value = ~reg;
            return result;
        }
        if (result.reads == kBlocksBeforePairing) {
            singleTime = Clock::now() - start;
            reviewStart = Clock::now();
            fullBlockShift = Crc32ShiftFactor(blockSize);
            paired.emplace(file, blockSize, buffer, kernel);
        } else if (paired && (result.reads - kBlocksBeforePairing) % kPairingReviewBlocks == 0) {
            const Clock::time_point now = Clock::now();
            // The same number of blocks should take at most the single thread's time.
            if ((now - reviewStart) / kPairingReviewBlocks > singleTime / kBlocksBeforePairing) {
                for (PairedReader::Block& block : paired->Finish()) carried.push_back(std::move(block));
                paired.reset();
            }
            reviewStart = now;
        }
    }
    result.outcome = CrcOutcome::Complete;
    result.value = ~reg;
    return result;
}

}  // namespace

FileCrcResult FileCrc32(const std::string& path, bool countBytes, CrcVariant variant, RunState& run,
                        const BlockHook& betweenBlocks) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) {
        FileCrcResult notOpened;
        notOpened.errorText = error.text;
        return notOpened;
    }

    FileCrcResult result;
    if (variant == CrcVariant::Wide) {
        alignas(64) uint8_t buffer[kWideBlock];
        result = ReadAndSum(*file, buffer, kWideBlock, countBytes, run, betweenBlocks);
    } else {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[kHalvesBlock]);
        result = ReadAndSum(*file, buffer.get(), kHalvesBlock, countBytes, run, betweenBlocks);
    }
    if (!file->Close(&error) && result.outcome == CrcOutcome::Complete) {
        result.outcome = CrcOutcome::ReadError;
        result.errorText = error.text;
    }
    return result;
}

}  // namespace tarnel
