#include "core/file_crc32.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "core/crc32/crc32.h"
#include "core/parallel_reader.h"
#include "platform/file_system.h"

namespace tarnel {

namespace {

constexpr size_t k65536Block = 65536;
constexpr size_t k65535Block = 65535;
// Past this many blocks a file is read ahead on two threads (ParallelReader), where the platform
// gains by it; shorter files are not worth starting the second for.
constexpr int kBlocksBeforeParallel = 16;
// Starting the helper thread costs about as much as reading some megabytes faster saves: only a
// file with at least this many blocks still to read gets one.
constexpr uint64_t kMinBlocksAhead = 128;

bool WorthReadingAhead(const std::string& path, uint64_t done, size_t blockSize) {
    const std::optional<DirEntry> entry = Fs().FindEntry(path);
    return entry && entry->size >= done + kMinBlocksAhead * blockSize;
}

// The shared read loop: `buffer` holds at least `blockSize` bytes.
FileCrcResult ReadAndSum(const std::string& path, OpenFile& file, uint8_t* buffer, size_t blockSize,
                         Progress progress, RunState& run, const BlockHook& betweenBlocks) {
    const Crc32Kernel kernel = FastestCrc32Kernel();
    FileCrcResult result;
    uint32_t reg = 0xFFFFFFFFu;
    std::optional<ParallelReader> parallel;
    uint32_t fullBlockShift = 0;  // worked out when reading ahead starts: most files never need it
    // Ends reading ahead: this thread's own reads go on after the last block taken.
    const auto endParallel = [&](IoError& error) {
        const uint64_t offset = parallel->NextOffset();
        parallel.reset();
        return file.Seek(offset, &error);
    };
    for (;;) {
        IoError error;
        std::optional<size_t> got;
        std::optional<uint32_t> blockReg;
        if (parallel) blockReg = parallel->Next();
        if (blockReg) {
            reg = Crc32ShiftBy(reg, fullBlockShift) ^ *blockReg;
            got = blockSize;
        } else if (!parallel || endParallel(error)) {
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
        if (progress == Progress::BytesDone) run.BytesDone += n;
        if (betweenBlocks) betweenBlocks();
        run.WaitWhilePaused();
        if (n == 0) break;
        if (run.HaltFlag.load()) {
            result.outcome = CrcOutcome::Halted;
            result.value = ~reg;
            return result;
        }
        if (result.reads == kBlocksBeforeParallel && ParallelReadsPay() &&
            WorthReadingAhead(path, result.bytesRead, blockSize)) {
            fullBlockShift = Crc32ShiftFactor(blockSize);
            try {
                parallel.emplace(file, result.bytesRead, blockSize, buffer, kernel, run);
            } catch (const std::system_error&) {
                // No thread to be had: this one reads on alone.
            }
        }
    }
    result.outcome = CrcOutcome::Complete;
    result.value = ~reg;
    return result;
}

}  // namespace

std::optional<uint32_t> FileCrc32Ahead(FileSystem& fs, const std::string& path, uint64_t size,
                                       const std::function<bool()>& goOn, FileStamp* readFrom) {
    const Crc32Kernel kernel = FastestCrc32Kernel();
    uint32_t reg = 0xFFFFFFFFu;
    const std::optional<FileStamp> stamp = ReadWholeFileAhead(
        fs, path, size, goOn, [&](const uint8_t* bytes, size_t count) { reg = kernel(reg, bytes, count); });
    if (!stamp) return std::nullopt;
    if (readFrom) *readFrom = *stamp;
    return ~reg;
}

std::optional<FileStamp> ReadWholeFileAhead(
    FileSystem& fs, const std::string& path, uint64_t size, const std::function<bool()>& goOn,
    const std::function<void(const uint8_t* bytes, size_t count)>& consume) {
    // Larger blocks than the check's own: fewer calls for the same bytes, and the helper's buffer
    // is the only memory a file read ahead takes.
    constexpr size_t kAheadBlock = 256 * 1024;
    if (!goOn()) return std::nullopt;
    IoError error;
    std::unique_ptr<OpenFile> file =
        fs.Open(path, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) return std::nullopt;
    const std::optional<FileStamp> opened = file->Stamp(&error);
    if (!opened || opened->size != size) return std::nullopt;
    // One byte more than the file holds, so that a file grown since its lookup shows.
    const size_t bufferSize = static_cast<size_t>(std::min<uint64_t>(size + 1, kAheadBlock));
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bufferSize]);
    uint64_t done = 0;
    for (;;) {
        const std::optional<size_t> got = file->Read(buffer.get(), bufferSize, &error);
        if (!got || done + *got > size) return std::nullopt;
        consume(buffer.get(), *got);
        done += *got;
        if (*got < bufferSize) break;  // the end of the file
        if (!goOn()) return std::nullopt;
    }
    if (done != size || file->Stamp(&error) != opened) return std::nullopt;
    return opened;
}

FileCrcResult FileCrc32(const std::string& path, Progress progress, CrcVariant variant, RunState& run,
                        const BlockHook& betweenBlocks) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) {
        FileCrcResult notOpened;
        notOpened.errorText = error.text;
        return notOpened;
    }
    return FileCrc32(*file, path, progress, variant, run, betweenBlocks);
}

FileCrcResult FileCrc32(OpenFile& file, const std::string& path, Progress progress, CrcVariant variant,
                        RunState& run, const BlockHook& betweenBlocks) {
    FileCrcResult result;
    if (variant == CrcVariant::Blocks65536) {
        alignas(64) uint8_t buffer[k65536Block];
        result = ReadAndSum(path, file, buffer, k65536Block, progress, run, betweenBlocks);
    } else {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[k65535Block]);
        result = ReadAndSum(path, file, buffer.get(), k65535Block, progress, run, betweenBlocks);
    }
    IoError error;
    if (!file.Close(&error) && result.outcome == CrcOutcome::Complete) {
        result.outcome = CrcOutcome::ReadError;
        result.errorText = error.text;
    }
    return result;
}

}  // namespace tarnel
