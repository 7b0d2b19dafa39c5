#include "core/file_crc32.h"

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

// The shared read loop: `buffer` holds at least `blockSize` bytes.
FileCrcResult ReadAndSum(OpenFile& file, uint8_t* buffer, size_t blockSize, bool countBytes, RunState& run,
                         const BlockHook& betweenBlocks) {
    const Crc32Kernel kernel = FastestCrc32Kernel();
    FileCrcResult result;
    uint32_t reg = 0xFFFFFFFFu;
    std::optional<PairedReader> paired;
    const uint32_t fullBlockShift = Crc32ShiftFactor(blockSize);
    for (;;) {
        IoError error;
        std::optional<size_t> got;
        if (paired) {
            PairedReader::Block block = paired->Next();
            got = block.size;
            error = block.error;
            if (got && *got > 0) {
                const uint32_t shift = *got == blockSize ? fullBlockShift : Crc32ShiftFactor(*got);
                reg = Crc32ShiftBy(reg, shift) ^ block.reg;
            }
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
        if (!paired && result.reads == kBlocksBeforePairing) paired.emplace(file, blockSize, buffer, kernel);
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
